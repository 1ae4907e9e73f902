#include "ChainManagerHandler.h"

#include "wallet/context/FeatureStore.h"
#include "wallet/service/ChainService.h"

#include <algorithm>

ChainManagerHandler::ChainManagerHandler(std::shared_ptr<ChainManagerStore> store, ChainService& chainService)
    : store_(std::move(store))
    , chainService_(chainService)
{
}

std::shared_ptr<ChainManagerStore> ChainManagerHandler::makeStore(brindle::RebuildScheduler* scheduler)
{
    return makeFeatureStore<ChainManager, ChainManagerAction>(ChainManagerInit(), scheduler);
}

void ChainManagerHandler::refreshChainList()
{
    QList<std::shared_ptr<ChainBean>> chains = chainService_.ChainList();
    std::stable_sort(chains.begin(), chains.end(), [](const auto& a, const auto& b) { return a->cId < b->cId; });
    store_->dispatch(UpdateChainList { chains });
}
