#pragma once
// The connection the WalletConnect page holds with one dapp, whichever the
// protocol version. Incoming requests come as `message` (one map each, with at
// least "method" and "params"; "id" when the request has one), events as
// `lifecycle`. Each answer takes the id of the request it answers, so that a
// reply never goes to another request; without one it answers the latest.
// Main thread only.
#include "dapp/walletconnect/WalletConnectLifecycleEvent.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class WalletConnectClient : public QObject {
    Q_OBJECT
public:
    using RequestId = std::optional<qint64>;

    using QObject::QObject;
    ~WalletConnectClient() override = default;

    virtual QCoro::Task<void> approveSession(bool approved, QStringList accounts, qint64 chainId) = 0;
    virtual QCoro::Task<void> request(QString result, RequestId id = std::nullopt) = 0;
    virtual QCoro::Task<void> requestDynamic(QJsonValue result, RequestId id = std::nullopt) = 0;
    // `code` is the provider error code: 4001 when the person refused.
    virtual QCoro::Task<void> rejectRequest(
        std::optional<QString> message, RequestId id = std::nullopt, int code = 4001)
        = 0;
    virtual QCoro::Task<void> killSession() = 0;
    // Releases the connection; no signal comes after it.
    virtual QCoro::Task<void> disconnect() = 0;

signals:
    void message(const QVariantMap& message);
    void lifecycle(const WalletConnectLifecycleEvent& event);
};
