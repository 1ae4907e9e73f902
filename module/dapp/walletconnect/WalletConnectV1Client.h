#pragma once
// The version 1 client: the page's contract over one bridge connection.
// requestDynamic always answers null, whatever it is given.
#include "dapp/walletconnect/WalletConnectClient.h"
#include "dapp/walletconnect/WalletConnectWs.h"

class WalletConnectV1Client : public WalletConnectClient {
    Q_OBJECT
public:
    // Owns the connection.
    explicit WalletConnectV1Client(WalletConnectWs* ws, QObject* parent = nullptr);

    WalletConnectWs& ws() { return *ws_; }

    QCoro::Task<void> approveSession(bool approved, QStringList accounts, qint64 chainId) override;
    QCoro::Task<void> request(QString result, RequestId id = std::nullopt) override;
    QCoro::Task<void> requestDynamic(QJsonValue result, RequestId id = std::nullopt) override;
    // The first protocol answers every refusal with its own code (-32000).
    QCoro::Task<void> rejectRequest(
        std::optional<QString> message, RequestId id = std::nullopt, int code = 4001) override;
    QCoro::Task<void> killSession() override;
    QCoro::Task<void> disconnect() override;

private:
    WalletConnectWs* ws_;
};
