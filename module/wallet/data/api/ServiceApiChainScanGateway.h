#pragma once
// The back end's transaction list of an EVM address, for the chain service.
// Holds nothing of its own; the chain service makes one on first use.
#include "wallet/data/api/ServiceAPi.h"

class ServiceApiChainScanGateway {
public:
    explicit ServiceApiChainScanGateway(ServiceAPi& api)
        : api_(api)
    {
    }
    QCoro::Task<QList<SymbolTranResult>> getTxList(
        qint64 networkId, QString address, qint64 startBlock, int chainFamily = 60)
    {
        return api_.getTxList(networkId, std::move(address), startBlock, chainFamily);
    }

private:
    ServiceAPi& api_;
};
