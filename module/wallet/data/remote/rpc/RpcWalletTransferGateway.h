#pragma once
// The fee estimate the transfer screen needs.
#include "RpcService.h"

class RpcWalletTransferGateway {
public:
    explicit RpcWalletTransferGateway(RpcService& rpcService)
        : rpcService_(rpcService)
    {
    }

    QCoro::Task<Pair<BigInt, BigInt>> getTransferGas(
        qint64 cId, QString sender, BigInt amount, std::optional<QString> contract)
    {
        co_return co_await rpcService_.getTransferGas(cId, sender, amount, contract);
    }

private:
    RpcService& rpcService_;
};
