#pragma once
// Writes the back end's chain table into the chains table (insert or update
// by family and network id), then reloads the wallet's chain runtime.
#include "wallet/core/ServiceLife.h"
#include "wallet/core/StaticTableChain.h"
#include "wallet/data/statictable/StaticTablePorts.h"

#include <QCoroTask>
#include <QList>

class DaoManager;

class StaticTableChainSyncService {
public:
    StaticTableChainSyncService(DaoManager& daoManager, StaticTableRuntimeRefresher* refresher)
        : daoManager_(daoManager)
        , refresher_(refresher)
    {
    }

    QCoro::Task<void> syncChains(QList<StaticTableChain> chains);
    // The coin types the key library derives for; rows of another family are skipped.
    static bool isKnownFamily(qint64 family);

private:
    QCoro::Task<void> upsertChain(StaticTableChain chain);

    DaoManager& daoManager_;
    StaticTableRuntimeRefresher* refresher_;
    ServiceLife life_; // last: it ends first
};
