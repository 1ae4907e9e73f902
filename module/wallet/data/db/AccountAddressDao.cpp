#include "wallet/data/db/AccountAddressDao.h"

#include "wallet/data/db/DaoSupport.h"

using namespace daosupport;

QCoro::Task<QList<AccountAddressData>> AccountAddressDao::getAAByAccountId(qint64 accountId)
{
    co_return co_await attachedDatabase.run<QList<AccountAddressData>>([accountId](Connection& c) {
        return select<AccountAddressData>(
            c, QStringLiteral("WHERE NOT (status = -1) AND account_id = ?"), { qlonglong(accountId) });
    });
}

std::optional<AccountAddressData> AccountAddressDao::getAAByAddressOn(Connection& c, const QString& address, qint64 cId)
{
    return singleOrNone<AccountAddressData>(
        c, QStringLiteral("WHERE NOT (status = -1) AND address = ? AND c_id = ?"), { address, qlonglong(cId) });
}

QCoro::Task<std::optional<AccountAddressData>> AccountAddressDao::getAAByAddress(QString address, qint64 cId)
{
    co_return co_await attachedDatabase.run<std::optional<AccountAddressData>>(
        [address, cId](Connection& c) { return getAAByAddressOn(c, address, cId); });
}

QCoro::Task<std::optional<AccountAddressData>> AccountAddressDao::getAAById(qint64 aaId)
{
    co_return co_await attachedDatabase.run<std::optional<AccountAddressData>>([aaId](Connection& c) {
        return singleOrNone<AccountAddressData>(c, QStringLiteral("WHERE aa_id = ?"), { qlonglong(aaId) });
    });
}

QCoro::Task<QList<AccountAddressData>> AccountAddressDao::getAAByChainId(qint64 cId)
{
    co_return co_await attachedDatabase.run<QList<AccountAddressData>>([cId](Connection& c) {
        return select<AccountAddressData>(
            c, QStringLiteral("WHERE NOT (status = -1) AND c_id = ?"), { qlonglong(cId) });
    });
}

QCoro::Task<QList<AccountAddressData>> AccountAddressDao::getUnregisteredAddresses()
{
    co_return co_await attachedDatabase.run<QList<AccountAddressData>>([](Connection& c) {
        return select<AccountAddressData>(c, QStringLiteral("WHERE register_api = 0 AND NOT (status = -1)"));
    });
}

QCoro::Task<qint64> AccountAddressDao::markAddressesAsRegistered(QList<qint64> aaIds)
{
    if (aaIds.isEmpty())
        co_return 0;
    co_return co_await attachedDatabase.run<qint64>([aaIds](Connection& c) {
        return c.execute(
            QStringLiteral("UPDATE account_address SET register_api = 1 WHERE aa_id IN (%1)").arg(marks(aaIds.size())),
            idParams(aaIds));
    });
}

QCoro::Task<qint64> AccountAddressDao::insert(qint64 accountId, QString address, qint64 cId, QString keySource,
    QString path, QString privateKey, QString publicKey)
{
    AccountAddressCompanion values;
    values.setPrivateKey(protect(privateKey))
        .setPublicKey(publicKey)
        .setAddress(address)
        .setAccountId(accountId)
        .setCId(cId)
        .setPath(path)
        .setKeyRef(std::nullopt)
        .setKeySource(keySource)
        .setMpcMetadata(std::nullopt)
        .setRegisterApi(1);
    co_return co_await attachedDatabase.run<qint64>([values](Connection& c) { return daosupport::insert(c, values); });
}

QCoro::Task<void> AccountAddressDao::insertAAList(QList<AccountAddressCompanion> companions)
{
    const int keyColumn = AccountAddressData::meta().indexOfField("privateKey");
    for (AccountAddressCompanion& companion : companions) {
        companion.verifyForInsert(); // refused before any SQL runs
        if (companion.isPresent(keyColumn))
            companion.setPrivateKey(protect(companion.value(keyColumn).toString()));
    }
    co_await attachedDatabase.run<void>([companions](Connection& c) {
        c.transaction([&] {
            for (const AccountAddressCompanion& companion : companions)
                daosupport::insert(c, companion);
        });
    });
}

QList<qint64> AccountAddressDao::aaIdsOn(Connection& c, const char* column, qint64 value, bool skipRemoved)
{
    QList<qint64> ids;
    const QString sql
        = QStringLiteral("SELECT aa_id FROM account_address WHERE %1 = ?%2")
              .arg(QLatin1String(column), skipRemoved ? QStringLiteral(" AND NOT (status = -1)") : QString());
    for (const QVariantList& row : c.select(sql, { qlonglong(value) }))
        ids << row.value(0).toLongLong();
    return ids;
}

qint64 AccountAddressDao::deleteAllByAccountOn(Connection& c, qint64 accountId)
{
    return c.execute(QStringLiteral("DELETE FROM account_address WHERE account_id = ?"), { qlonglong(accountId) });
}

QCoro::Task<qint64> AccountAddressDao::deleteAllByAccount(qint64 accountId)
{
    co_return co_await attachedDatabase.run<qint64>(
        [accountId](Connection& c) { return deleteAllByAccountOn(c, accountId); });
}
