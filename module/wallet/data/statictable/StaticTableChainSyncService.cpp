#include "wallet/data/statictable/StaticTableChainSyncService.h"

#include "os/Log.h"
#include "wallet/data/db/DaoManager.h"

bool StaticTableChainSyncService::isKnownFamily(qint64 family)
{
    return family == 0 || family == 60 || family == 195 || family == 501 || family == 784;
}

QCoro::Task<void> StaticTableChainSyncService::upsertChain(StaticTableChain chain)
{
    if (!chain.chainID || !chain.networkId)
        co_return;
    const qint64 family = ChainDao::safeParseInt(*chain.chainID);
    // One unknown family must not make every later wallet creation fail.
    if (!isKnownFamily(family)) {
        Log::warn(QStringLiteral("static chain skipped, unknown coin type %1: %2")
                .arg(*chain.chainID, chain.name.value_or(QString())));
        co_return;
    }
    const ServiceLife::Watch alive = life_.watch();
    const std::optional<Chain> found = co_await daoManager_.chainDao().searchChainsByChainId(family, *chain.networkId);
    alive.check();
    if (found)
        co_await daoManager_.chainDao().updateChainFromStatic(found->cId(), chain);
    else
        co_await daoManager_.chainDao().insertChain(chain);
}

QCoro::Task<void> StaticTableChainSyncService::syncChains(QList<StaticTableChain> chains)
{
    const ServiceLife::Watch alive = life_.watch();
    for (const StaticTableChain& chain : chains) {
        co_await upsertChain(chain);
        alive.check();
    }
    if (refresher_)
        co_await refresher_->refreshRuntime();
}
