#pragma once
// The balance reads the chain catalogue needs, and nothing else of the
// registry. A node failure of the native balance is none, not 0, so that a
// refresh keeps the balance it stored.
#include "RpcService.h"

class RpcChainBalanceGateway {
public:
    explicit RpcChainBalanceGateway(RpcService& rpcService)
        : rpcService_(rpcService)
    {
    }

    QCoro::Task<std::optional<BigInt>> getBalance(qint64 cId, QString address)
    {
        co_return co_await rpcService_.tryGetBalance(cId, address);
    }
    QCoro::Task<BigInt> getTokenBalance(qint64 cId, QString owner, QString contract)
    {
        co_return co_await rpcService_.getTokenBalance(cId, owner, contract);
    }
    QCoro::Task<QList<AssetBean>> getTrackedTokenBalances(
        qint64 cId, QString address, qint64 aaId, QStringList contracts)
    {
        co_return co_await rpcService_.getTrackedTokenBalances(cId, address, aaId, contracts);
    }

private:
    RpcService& rpcService_;
};
