#include "wallet/data/db/BalanceDao.h"

#include "os/Log.h"
#include "wallet/data/db/AccountAddressDao.h"
#include "wallet/data/db/DaoSupport.h"
#include "wallet/data/db/TokenDao.h"

using namespace daosupport;

namespace {

const QString kNow = QStringLiteral("CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)");

} // namespace

namespace {

QList<Balance> balancesOfAccountOn(Connection& c, qint64 accountId)
{
    const QList<qint64> ids = AccountAddressDao::aaIdsOn(c, "account_id", accountId);
    if (ids.isEmpty())
        return QList<Balance>();
    return select<Balance>(
        c, QStringLiteral("WHERE NOT (status = -1) AND aa_id IN (%1)").arg(marks(ids.size())), idParams(ids));
}

} // namespace

QCoro::Task<QList<Balance>> BalanceDao::getBalanceListByAccountId(qint64 accountId)
{
    co_return co_await attachedDatabase.run<QList<Balance>>(
        [accountId](Connection& c) { return balancesOfAccountOn(c, accountId); });
}

QCoro::Task<BalancesWithTokens> BalanceDao::getBalanceListWithTokensByAccountId(qint64 accountId)
{
    co_return co_await attachedDatabase.run<BalancesWithTokens>([accountId](Connection& c) {
        BalancesWithTokens out;
        out.balances = balancesOfAccountOn(c, accountId);
        QList<qint64> tokenIds;
        for (const Balance& row : std::as_const(out.balances))
            if (row.tokenId() != -1)
                tokenIds << row.tokenId();
        out.tokens = TokenDao::getTokenListByIdOn(c, tokenIds);
        return out;
    });
}

QCoro::Task<QList<Balance>> BalanceDao::getTokenBalanceListByAccountId(qint64 accountId)
{
    co_return co_await attachedDatabase.run<QList<Balance>>([accountId](Connection& c) {
        const QList<qint64> ids = AccountAddressDao::aaIdsOn(c, "account_id", accountId);
        if (ids.isEmpty())
            return QList<Balance>();
        return select<Balance>(
            c, QStringLiteral("WHERE NOT (token_id = -1) AND aa_id IN (%1)").arg(marks(ids.size())), idParams(ids));
    });
}

QCoro::Task<QList<Balance>> BalanceDao::getTokenBalanceList(qint64 aaId)
{
    co_return co_await attachedDatabase.run<QList<Balance>>([aaId](Connection& c) {
        return select<Balance>(c, QStringLiteral("WHERE NOT (token_id = -1) AND aa_id = ?"), { qlonglong(aaId) });
    });
}

QCoro::Task<QList<Balance>> BalanceDao::getActivityBalanceList(qint64 aaId)
{
    co_return co_await attachedDatabase.run<QList<Balance>>([aaId](Connection& c) {
        return select<Balance>(c, QStringLiteral("WHERE aa_id = ? AND status = 1"), { qlonglong(aaId) });
    });
}

QCoro::Task<QList<Balance>> BalanceDao::getBalanceListByCId(qint64 aaId, qint64 cId)
{
    co_return co_await attachedDatabase.run<QList<Balance>>([aaId, cId](Connection& c) {
        return select<Balance>(c, QStringLiteral("WHERE aa_id = ? AND c_id = ?"), { qlonglong(aaId), qlonglong(cId) });
    });
}

QCoro::Task<Balance> BalanceDao::getBalanceCoinByCId(qint64 aaId, qint64 cId)
{
    co_return co_await attachedDatabase.run<Balance>([aaId, cId](Connection& c) {
        const auto row = singleOrNone<Balance>(
            c, QStringLiteral("WHERE token_id = -1 AND aa_id = ? AND c_id = ?"), { qlonglong(aaId), qlonglong(cId) });
        if (!row)
            throw DbError(DbError::Kind::NotFound,
                QStringLiteral("no native-coin balance for address %1 on chain %2").arg(aaId).arg(cId));
        return *row;
    });
}

QCoro::Task<qint64> BalanceDao::insertOrUpdateBalance(
    qint64 aaId, QString balance, qint64 cId, int status, qint64 tokenId)
{
    co_return co_await attachedDatabase.run<qint64>([=](Connection& c) -> qint64 {
        const auto existing = firstOrNone<Balance>(
            c, QStringLiteral("WHERE aa_id = ? AND token_id = ?"), { qlonglong(aaId), qlonglong(tokenId) });
        if (!existing) {
            if (tokenId != -1)
                TokenDao::getTokenOn(c, tokenId); // the token must exist
            BalancesCompanion values;
            values.setAaId(aaId).setTokenId(tokenId).setBalance(balance).setCId(cId).setStatus(1);
            return insert(c, values);
        }
        c.execute(QStringLiteral("UPDATE balances SET balance = ?, status = ?, updated_at = %1 WHERE balance_id = ?")
                      .arg(kNow),
            { balance, status, qlonglong(existing->balanceId()) });
        return existing->balanceId();
    });
}

QCoro::Task<bool> BalanceDao::updateBalanceStatus(qint64 balanceId, int status)
{
    co_return co_await attachedDatabase.run<bool>([balanceId, status](Connection& c) {
        return c.execute(
                   QStringLiteral("UPDATE balances SET status = ?, updated_at = %1 WHERE balance_id = ?").arg(kNow),
                   { status, qlonglong(balanceId) })
            > 0;
    });
}

QCoro::Task<void> BalanceDao::insertNewBalance(qint64 tokenId, qint64 cId)
{
    co_await attachedDatabase.run<void>([tokenId, cId](Connection& c) {
        for (qint64 aaId : AccountAddressDao::aaIdsOn(c, "c_id", cId, true)) {
            BalancesCompanion values;
            values.setAaId(aaId).setTokenId(tokenId).setCId(cId).setBalance(QStringLiteral("0")).setStatus(1);
            insert(c, values, QStringLiteral("INSERT OR IGNORE"));
            const QList<Balance> rows
                = select<Balance>(c, QStringLiteral("WHERE aa_id = ? AND token_id = ? ORDER BY balance_id ASC"),
                    { qlonglong(aaId), qlonglong(tokenId) });
            if (rows.isEmpty())
                continue;
            c.execute(QStringLiteral("UPDATE balances SET c_id = ?, status = 1, updated_at = %1 WHERE balance_id = ?")
                          .arg(kNow),
                { qlonglong(cId), qlonglong(rows.first().balanceId()) });
            for (qsizetype i = 1; i < rows.size(); ++i)
                c.execute(
                    QStringLiteral("UPDATE balances SET status = -1, updated_at = %1 WHERE balance_id = ?").arg(kNow),
                    { qlonglong(rows.at(i).balanceId()) });
        }
    });
}

QCoro::Task<void> BalanceDao::insertBalanceList(QList<BalancesCompanion> companions)
{
    for (const BalancesCompanion& companion : companions)
        companion.verifyForInsert();
    co_await attachedDatabase.run<void>([companions](Connection& c) {
        c.transaction([&] {
            for (const BalancesCompanion& companion : companions)
                insert(c, companion);
        });
    });
}

QCoro::Task<qint64> BalanceDao::updateTrashCoinStatus(QList<qint64> tokenIds)
{
    if (tokenIds.isEmpty()) {
        Log::warn(QStringLiteral("[WalletDb] updateTrashCoinStatus with an empty catalogue: nothing hidden"));
        co_return 0;
    }
    co_return co_await attachedDatabase.run<qint64>([tokenIds](Connection& c) {
        return c.execute(
            QStringLiteral("UPDATE balances SET status = 0 WHERE token_id NOT IN (-1, %1)").arg(marks(tokenIds.size())),
            idParams(tokenIds));
    });
}

void BalanceDao::updateTokenIdOn(Connection& c, qint64 newTokenId, qint64 oldTokenId)
{
    c.execute(QStringLiteral("UPDATE balances SET token_id = ? WHERE token_id = ?"),
        { qlonglong(newTokenId), qlonglong(oldTokenId) });
}

void BalanceDao::mergeTokenIdOn(Connection& c, qint64 newTokenId, qint64 oldTokenId)
{
    // One row per address and token: an address that holds both keeps its row
    // of the new token, and the old one's goes.
    c.execute(QStringLiteral("DELETE FROM balances WHERE token_id = ? AND aa_id IN "
                             "(SELECT aa_id FROM balances WHERE token_id = ?)"),
        { qlonglong(oldTokenId), qlonglong(newTokenId) });
    c.execute(QStringLiteral("UPDATE balances SET token_id = ? WHERE token_id = ?"),
        { qlonglong(newTokenId), qlonglong(oldTokenId) });
}

QCoro::Task<void> BalanceDao::updateTokenId(qint64 newTokenId, qint64 oldTokenId)
{
    co_await attachedDatabase.run<void>(
        [newTokenId, oldTokenId](Connection& c) { updateTokenIdOn(c, newTokenId, oldTokenId); });
}

QCoro::Task<qint64> BalanceDao::deleteAllByAccount(qint64 accountId)
{
    co_return co_await attachedDatabase.run<qint64>([accountId](Connection& c) -> qint64 {
        const QList<qint64> ids = AccountAddressDao::aaIdsOn(c, "account_id", accountId);
        if (ids.isEmpty())
            return 0;
        return c.execute(
            QStringLiteral("DELETE FROM balances WHERE aa_id IN (%1)").arg(marks(ids.size())), idParams(ids));
    });
}

QCoro::Task<qint64> BalanceDao::deleteAllByChain(qint64 cId)
{
    co_return co_await attachedDatabase.run<qint64>([cId](Connection& c) -> qint64 {
        const QList<qint64> ids = AccountAddressDao::aaIdsOn(c, "c_id", cId);
        if (ids.isEmpty())
            return 0;
        return c.execute(
            QStringLiteral("DELETE FROM balances WHERE aa_id IN (%1)").arg(marks(ids.size())), idParams(ids));
    });
}
