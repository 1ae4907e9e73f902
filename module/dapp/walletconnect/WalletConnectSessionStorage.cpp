#include "WalletConnectSessionStorage.h"

#include "os/Log.h"
#include "veneer/EngineContext.h"
#include "wallet/core/SensitiveDataCodec.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/service/sdk/WalletEngine.h"
#include "wallet/utils/SpUtil.h"

#include <QJsonDocument>
#include <QJsonObject>

bool WalletConnectSessionStorage::isValidWalletConnectUri(const QString& text)
{
    const QString t = text.trimmed();
    return !t.isEmpty() && t.startsWith(QLatin1String("wc:")) && t.contains(QLatin1Char('@'));
}

std::optional<qint64> WalletConnectSessionStorage::parseWalletConnectVersion(const QString& text)
{
    if (!isValidWalletConnectUri(text))
        return std::nullopt;
    const QString t = text.trimmed();
    const qsizetype at = t.indexOf(QLatin1Char('@'));
    const qsizetype question = t.indexOf(QLatin1Char('?'));
    if (at < 0 || question < 0 || question < at)
        return std::nullopt;
    bool ok = false;
    const qint64 version = t.mid(at + 1, question - at - 1).toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(version) : std::nullopt;
}

bool WalletConnectSessionStorage::isWalletConnectV2Uri(const QString& text)
{
    return parseWalletConnectVersion(text) == 2;
}

QCoro::Task<std::optional<QString>> WalletConnectSessionStorage::loadSessionUri()
{
    // The engine is current only up to the first await.
    const SensitiveDataCodec& codec = WalletEngine::current().codec();
    const std::optional<QString> stored = co_await getStringFromLocalStorage(kUriKey);
    if (!stored)
        co_return std::nullopt;
    try {
        co_return codec.unprotectOrOriginal(*stored);
    } catch (const WalletCoreError& e) {
        // A session stored under a key that is gone is no session to resume.
        Log::warn(QStringLiteral("[WalletConnect] the stored session is not resumed: %1").arg(e.message()));
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QVariantMap>> WalletConnectSessionStorage::loadPeerMeta()
{
    const std::optional<QString> stored = co_await getStringFromLocalStorage(kPeerMetaKey);
    if (!stored)
        co_return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        co_return std::nullopt;
    co_return doc.object().toVariantMap();
}

QCoro::Task<void> WalletConnectSessionStorage::saveSession(QVariantMap peerMeta, QString uri)
{
    veneer::EngineContext* engine = veneer::EngineContext::current();
    const QString protectedUri = WalletEngine::current().codec().protectIfNeeded(uri);
    co_await putStringToLocalStorage(kUriKey, protectedUri, engine);
    co_await putStringToLocalStorage(kPeerMetaKey,
        QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(peerMeta)).toJson(QJsonDocument::Compact)), engine);
}

QCoro::Task<void> WalletConnectSessionStorage::saveV2State(QVariantMap state)
{
    co_await putStringToLocalStorage(kV2StateKey,
        QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(state)).toJson(QJsonDocument::Compact)));
}

QCoro::Task<void> WalletConnectSessionStorage::clearSession()
{
    veneer::EngineContext* engine = veneer::EngineContext::current();
    co_await putStringToLocalStorage(kUriKey, QString(), engine);
    co_await putStringToLocalStorage(kPeerMetaKey, QString(), engine);
    co_await putStringToLocalStorage(kV2StateKey, QString(), engine);
}
