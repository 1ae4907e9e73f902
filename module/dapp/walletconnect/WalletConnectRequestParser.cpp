#include "WalletConnectRequestParser.h"

#include "dapp/dialogs/DappRequestCheck.h"
#include "wallet/model/AccountBean.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QVariantList listOf(const QVariant& params)
{
    return params.typeId() == QMetaType::QVariantList || params.typeId() == QMetaType::QStringList ? params.toList()
                                                                                                   : QVariantList();
}

bool isMap(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantMap;
}

} // namespace

std::optional<QString> WalletConnectRequestParser::_toContent(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (isMap(value))
        return QString::fromUtf8(
            QJsonDocument(QJsonObject::fromVariantMap(value.toMap())).toJson(QJsonDocument::Compact));
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList)
        return QString::fromUtf8(
            QJsonDocument(QJsonArray::fromVariantList(value.toList())).toJson(QJsonDocument::Compact));
    if (value.typeId() == QMetaType::Double) {
        if (const std::optional<qint64> whole = DappRequestCheck::wholeNumber(value.toDouble()))
            return QString::number(*whole);
    }
    return value.toString();
}

std::optional<qint64> WalletConnectRequestParser::extractSwitchChainId(const QVariant& params)
{
    const QVariantList list = listOf(params);
    if (list.isEmpty() || !isMap(list.first()))
        return std::nullopt;
    // The chain id is a "0x" hex text, nothing else (a number or a bare text is refused).
    const QVariant chainId = list.first().toMap().value(QStringLiteral("chainId"));
    if (chainId.typeId() != QMetaType::QString || !chainId.toString().startsWith(QLatin1String("0x")))
        return std::nullopt;
    return DappRequestCheck::chainIdOf(chainId);
}

std::optional<QString> WalletConnectRequestParser::extractSignContent(const QString& method, const QVariant& params)
{
    const QVariantList list = listOf(params);
    if (list.isEmpty())
        return std::nullopt;
    const QString m = method.trimmed();
    if (m == QLatin1String("personal_sign"))
        return _toContent(list.first());
    if (m == QLatin1String("eth_sign") || m == QLatin1String("eth_signTypedData")
        || m == QLatin1String("eth_signTypedData_v4"))
        return list.size() >= 2 ? _toContent(list.at(1)) : std::nullopt;
    return _toContent(list.first());
}

std::optional<QVariantMap> WalletConnectRequestParser::extractTransactionParams(const QVariant& params)
{
    const QVariantList list = listOf(params);
    if (list.isEmpty() || !isMap(list.first()))
        return std::nullopt;
    const QVariantMap tx = list.first().toMap();
    const std::optional<QString> to = _toContent(tx.value(QStringLiteral("to")));
    if (!to || to->isEmpty())
        return std::nullopt;
    return tx;
}

bool supportsWalletConnectAccount(const AccountBean& account)
{
    return account.walletType.value_or(QString()).toLower() != QLatin1String("multisig");
}
