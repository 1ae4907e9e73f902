#pragma once
// What a WalletConnect client reports about its connection and session.
// Version 1 events never carry a topic or an error code.
#include <QMetaType>
#include <QString>
#include <optional>

enum class WalletConnectLifecycleType {
    connecting,
    connected,
    disconnected,
    error,
    sessionApproved,
    sessionRejected,
    requestRejected,
};

// "WalletConnectLifecycleType." and the value's name.
QString toString(WalletConnectLifecycleType type);

struct WalletConnectLifecycleEvent {
    WalletConnectLifecycleType type = WalletConnectLifecycleType::connecting;
    std::optional<QString> message;
    std::optional<QString> topic;
    std::optional<qint64> errorCode;
    qint64 timestamp = 0; // milliseconds since the epoch

    // Stamped with the current time.
    static WalletConnectLifecycleEvent now(WalletConnectLifecycleType type,
        std::optional<QString> message = std::nullopt, std::optional<QString> topic = std::nullopt,
        std::optional<qint64> errorCode = std::nullopt);
};

Q_DECLARE_METATYPE(WalletConnectLifecycleEvent)
