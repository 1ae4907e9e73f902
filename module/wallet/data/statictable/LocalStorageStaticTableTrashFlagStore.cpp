#include "wallet/data/statictable/LocalStorageStaticTableTrashFlagStore.h"

#include "wallet/utils/SpUtil.h"

QCoro::Task<bool> LocalStorageStaticTableTrashFlagStore::isDone()
{
    const std::optional<QString> flag = co_await getStringFromLocalStorage(QStringLiteral("trashCoinFlag"));
    co_return flag == QStringLiteral("1");
}

QCoro::Task<void> LocalStorageStaticTableTrashFlagStore::markDone()
{
    co_await putStringToLocalStorage(QStringLiteral("trashCoinFlag"), QStringLiteral("1"));
}
