#include "wallet/data/statictable/StaticTableAddressRegistrationService.h"

#include "os/Log.h"
#include "wallet/data/db/DaoManager.h"

QCoro::Task<void> StaticTableAddressRegistrationService::registerPendingAddresses()
{
    const ServiceLife::Watch alive = life_.watch();
    const QList<AccountAddressData> rows = co_await daoManager_.accountAddressDao().getUnregisteredAddresses();
    alive.check();
    if (rows.isEmpty())
        co_return;
    QList<QPair<qint64, QString>> byChain; // c_id order of first appearance, last address wins
    QList<qint64> ids;
    for (const AccountAddressData& row : rows) {
        ids << row.aaId();
        auto same
            = std::find_if(byChain.begin(), byChain.end(), [&row](const auto& p) { return p.first == row.cId(); });
        if (same != byChain.end())
            same->second = row.address();
        else
            byChain << qMakePair(row.cId(), row.address());
    }
    const bool accepted = co_await gateway_.registerAddress(byChain);
    alive.check();
    if (!accepted) {
        Log::warn(QStringLiteral("address registration not accepted; %1 addresses stay pending").arg(ids.size()));
        co_return;
    }
    co_await daoManager_.accountAddressDao().markAddressesAsRegistered(ids);
}
