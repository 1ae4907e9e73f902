#include "WalletConnectV1Client.h"

WalletConnectV1Client::WalletConnectV1Client(WalletConnectWs* ws, QObject* parent)
    : WalletConnectClient(parent)
    , ws_(ws)
{
    ws_->setParent(this);
    connect(ws_, &WalletConnectWs::message, this, &WalletConnectClient::message);
    connect(ws_, &WalletConnectWs::lifecycle, this, &WalletConnectClient::lifecycle);
}

QCoro::Task<void> WalletConnectV1Client::approveSession(bool approved, QStringList accounts, qint64 chainId)
{
    ws_->approveSession(approved, accounts, chainId);
    co_return;
}

QCoro::Task<void> WalletConnectV1Client::request(QString result, RequestId id)
{
    ws_->request(result, id);
    co_return;
}

QCoro::Task<void> WalletConnectV1Client::requestDynamic(QJsonValue, RequestId id)
{
    ws_->requestDynamic(id);
    co_return;
}

QCoro::Task<void> WalletConnectV1Client::rejectRequest(std::optional<QString> message, RequestId id, int)
{
    ws_->rejectRequest(message, id);
    co_return;
}

QCoro::Task<void> WalletConnectV1Client::killSession()
{
    ws_->killSession();
    co_return;
}

QCoro::Task<void> WalletConnectV1Client::disconnect()
{
    ws_->disconnect();
    co_return;
}
