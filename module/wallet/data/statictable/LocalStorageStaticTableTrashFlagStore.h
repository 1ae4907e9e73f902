#pragma once
// The once-only trash flag in the wallet's hashed local storage ("trashCoinFlag" = "1").
#include "wallet/data/statictable/StaticTablePorts.h"

class LocalStorageStaticTableTrashFlagStore : public StaticTableTrashFlagStore {
public:
    QCoro::Task<bool> isDone() override;
    QCoro::Task<void> markDone() override;
};
