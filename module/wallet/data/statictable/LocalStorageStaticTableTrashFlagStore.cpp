#include "wallet/data/statictable/LocalStorageStaticTableTrashFlagStore.h"

#include "veneer/EngineContext.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/utils/SpUtil.h"

namespace {

std::shared_ptr<veneer::EngineContext> live(const std::weak_ptr<veneer::EngineContext>& engine)
{
    auto alive = engine.lock();
    if (!alive)
        throw WalletCoreError(QStringLiteral("the trash flag's engine has ended"));
    return alive;
}

} // namespace

LocalStorageStaticTableTrashFlagStore::LocalStorageStaticTableTrashFlagStore()
{
    if (veneer::EngineContext* engine = veneer::EngineContext::current())
        engine_ = engine->weak_from_this();
}

QCoro::Task<bool> LocalStorageStaticTableTrashFlagStore::isDone()
{
    const auto engine = live(engine_);
    const std::optional<QString> flag
        = co_await getStringFromLocalStorage(QStringLiteral("trashCoinFlag"), engine.get());
    co_return flag == QStringLiteral("1");
}

QCoro::Task<void> LocalStorageStaticTableTrashFlagStore::markDone()
{
    const auto engine = live(engine_);
    co_await putStringToLocalStorage(QStringLiteral("trashCoinFlag"), QStringLiteral("1"), engine.get());
}
