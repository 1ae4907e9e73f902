#pragma once
// The once-only trash flag in the wallet's hashed local storage ("trashCoinFlag" = "1").
#include "wallet/data/statictable/StaticTablePorts.h"

#include <memory>

namespace veneer {
class EngineContext;
}

// Made inside its engine, whose preferences it keeps using later.
class LocalStorageStaticTableTrashFlagStore : public StaticTableTrashFlagStore {
public:
    LocalStorageStaticTableTrashFlagStore();
    QCoro::Task<bool> isDone() override;
    QCoro::Task<void> markDone() override;

private:
    std::weak_ptr<veneer::EngineContext> engine_;
};
