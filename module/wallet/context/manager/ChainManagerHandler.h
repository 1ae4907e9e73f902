#pragma once
// The network list: the chain catalogue ordered by c_id. UI thread only.
#include "wallet/model/state/ChainManager.h"
#include "wallet/service/feature/BrindleStore.h"

#include <memory>

class ChainService;

using ChainManagerStore = brindle::Store<ChainManager, ChainManagerAction>;

class ChainManagerHandler {
public:
    ChainManagerHandler(std::shared_ptr<ChainManagerStore> store, ChainService& chainService);
    static std::shared_ptr<ChainManagerStore> makeStore(brindle::RebuildScheduler* scheduler = nullptr);

    const ChainManager& state() { return store_->state(); }
    void refreshChainList();

private:
    std::shared_ptr<ChainManagerStore> store_;
    ChainService& chainService_;
};
