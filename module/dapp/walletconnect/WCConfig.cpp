#include "WCConfig.h"

#include <QHash>
#include <QUrl>
#include <QUuid>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const char* why)
{
    throw std::invalid_argument(why);
}

} // namespace

WCConfig WCConfig::fromUrl(const QString& url)
{
    WCConfig config;
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    if (colon < 0)
        fail("WalletConnect uri has no scheme");
    const qsizetype at = url.indexOf(QLatin1Char('@'), colon);
    const qsizetype question = url.indexOf(QLatin1Char('?'));
    if (at < 0)
        fail("WalletConnect uri has no version");
    if (question < 0 || question < at)
        fail("WalletConnect uri has no parameters");
    config.handshakeTopic = url.mid(colon + 1, at - colon - 1);
    bool ok = false;
    config.version = url.mid(at + 1, question - at - 1).toLongLong(&ok, 10);
    if (!ok)
        fail("WalletConnect uri version is not a number");
    QHash<QString, QString> parameters;
    for (const QString& piece : url.mid(question + 1).split(QLatin1Char('&'))) {
        const QStringList parts = piece.split(QLatin1Char('='));
        if (parts.size() < 2)
            fail("WalletConnect uri parameter without a value");
        parameters.insert(parts[0], QUrl::fromPercentEncoding(parts[1].toUtf8()));
    }
    if (!parameters.contains(QStringLiteral("bridge")))
        fail("WalletConnect uri has no bridge");
    if (!parameters.contains(QStringLiteral("key")))
        fail("WalletConnect uri has no key");
    QString bridge = parameters.value(QStringLiteral("bridge"));
    if (const qsizetype i = bridge.indexOf(QLatin1String("https://")); i >= 0)
        bridge.replace(i, 8, QStringLiteral("wss://"));
    if (const qsizetype i = bridge.indexOf(QLatin1String("http://")); i >= 0)
        bridge.replace(i, 7, QStringLiteral("ws://"));
    config.bridge = bridge;
    config.key = parameters.value(QStringLiteral("key"));
    config.peerId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return config;
}

QString WCConfig::toString() const
{
    return QStringLiteral("WCConfig(handshakeTopic: %1, bridge: %2, version: %3)")
        .arg(handshakeTopic, bridge)
        .arg(version);
}
