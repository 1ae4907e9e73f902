#include "wallet/data/statictable/StaticTableService.h"

#include "wallet/core/WalletCoreError.h"

#include <QJsonDocument>
#include <algorithm>

namespace {

// The entries of a table by key. The parsed reply keeps its keys sorted as
// texts; ids that are all numbers go in numeric order ("2" before "10"), the
// order the back end numbers its rows in.
template <class T> QList<QPair<QString, T>> readTable(const QJsonValue& table)
{
    QList<QPair<QString, T>> out;
    if (!table.isObject())
        return out;
    const QJsonObject object = table.toObject();
    QStringList keys = object.keys();
    const bool numeric = std::all_of(keys.cbegin(), keys.cend(), [](const QString& k) {
        bool ok = false;
        k.toLongLong(&ok);
        return ok;
    });
    if (numeric)
        std::stable_sort(keys.begin(), keys.end(),
            [](const QString& a, const QString& b) { return a.toLongLong() < b.toLongLong(); });
    for (const QString& key : keys) {
        const QJsonValue entry = object.value(key);
        if (!entry.isObject())
            throw WalletCoreError(QStringLiteral("static table entry %1 is not an object").arg(key));
        out << qMakePair(key, T::fromJson(entry.toObject()));
    }
    return out;
}

} // namespace

StaticTableService::StaticTableService(DaoManager& daoManager, Parts parts)
    : parts_(parts)
    , chainSync_(daoManager, parts.refresher)
    , coinSync_(daoManager, parts.catalog, parts.resolver, parts.trashFlag)
    , registration_(daoManager, parts.gateway)
{
}

QList<StaticTableChain> StaticTableService::chainList() const
{
    QList<StaticTableChain> out;
    for (const auto& entry : chains_)
        out << entry.second;
    return out;
}

QList<StaticTableCoin> StaticTableService::coinCatalog() const
{
    QList<StaticTableCoin> out;
    for (const auto& entry : coins_)
        out << entry.second;
    return out;
}

QCoro::Task<void> StaticTableService::init()
{
    if (!chains_.isEmpty())
        co_return;
    const ServiceLife::Watch alive = life_.watch();
    const QJsonObject tables = co_await parts_.gateway.getStaticTable();
    alive.check();
    chains_ = readTable<StaticTableChain>(tables.value(QStringLiteral("2")));
    co_await refreshChainDB();
    alive.check();
    coins_ = readTable<StaticTableCoin>(tables.value(QStringLiteral("1")));
    associations_ = readTable<StaticTableAssociation>(tables.value(QStringLiteral("3")));
    currencies_ = readTable<StaticTableCurrency>(tables.value(QStringLiteral("4")));
    co_await refreshCoinDB();
}

QCoro::Task<void> StaticTableService::refreshChainDB()
{
    co_await chainSync_.syncChains(chainList());
}

QCoro::Task<void> StaticTableService::refreshCoinDB()
{
    const ServiceLife::Watch alive = life_.watch();
    co_await coinSync_.syncCoins(associations_, chains_, coins_);
    alive.check();
    co_await registration_.registerPendingAddresses();
}
