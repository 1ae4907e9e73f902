#pragma once
// Block heights for the chain catalogue, always from the engine's registry.
#include "RpcService.h"

class RpcChainBlockHeightGateway {
public:
    QCoro::Task<qint64> getBlockNumber(qint64 cId) { co_return co_await RpcService::shared().getBlockNumber(cId); }
};
