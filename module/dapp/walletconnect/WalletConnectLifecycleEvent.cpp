#include "WalletConnectLifecycleEvent.h"

#include <QDateTime>

QString toString(WalletConnectLifecycleType type)
{
    static const char* const names[] = { "connecting", "connected", "disconnected", "error", "sessionApproved",
        "sessionRejected", "requestRejected" };
    return QStringLiteral("WalletConnectLifecycleType.") + QString::fromLatin1(names[int(type)]);
}

WalletConnectLifecycleEvent WalletConnectLifecycleEvent::now(WalletConnectLifecycleType type,
    std::optional<QString> message, std::optional<QString> topic, std::optional<qint64> errorCode)
{
    return { type, std::move(message), std::move(topic), errorCode, QDateTime::currentMSecsSinceEpoch() };
}
