#include "wallet/data/db/TransactionDao.h"

#include "wallet/data/db/AccountAddressDao.h"
#include "wallet/data/db/DaoSupport.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

using namespace daosupport;

namespace {

QString dedupeKey(qint64 cId, const QString& txId, const QString& contract)
{
    return QStringLiteral("%1:%2:%3").arg(cId).arg(txId.trimmed().toLower(), contract.toLower());
}

// The values a scanned bean gives a stored row (tx_id, c_id, aa_id and ps stay).
TransactionsCompanion scannedValues(const TranBean& bean, const QString& ownAddress)
{
    TransactionsCompanion values;
    values.setFromAddress(bean.from)
        .setToAddress(bean.to)
        .setAccountAddress(ownAddress)
        .setAmount(bean.amountText())
        .setFee(bean.fee)
        .setGasPrice(bean.gasPrice)
        .setStatus(bean.status)
        .setTime(bean.time)
        .setBlock(bean.block)
        .setBlockNum(bean.blockNum)
        .setType(bean.type)
        .setContractAddress(bean.contract)
        .setApprove(TransactionDao::approveText(bean.approveList));
    return values;
}

} // namespace

QString TransactionDao::approveText(const std::optional<QVariantList>& approveList)
{
    if (!approveList)
        return QString();
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(*approveList)).toJson(QJsonDocument::Compact));
}

QCoro::Task<QList<Transaction>> TransactionDao::getTransactionsList(qint64 aaId, qint64 cId, QString contractAddress)
{
    co_return co_await attachedDatabase.run<QList<Transaction>>([aaId, cId, contractAddress](Connection& c) {
        QVariantList params { qlonglong(aaId), qlonglong(cId) };
        QString where = QStringLiteral("WHERE aa_id = ? AND c_id = ?");
        if (!contractAddress.isEmpty()) {
            where += QStringLiteral(" AND contract_address = ?");
            params << contractAddress;
        }
        return select<Transaction>(
            c, where + QStringLiteral(" ORDER BY time DESC LIMIT %1").arg(kHistoryLimit), params);
    });
}

QCoro::Task<std::optional<Transaction>> TransactionDao::getLastTransactionsHistory(qint64 aaId, qint64 cId)
{
    co_return co_await attachedDatabase.run<std::optional<Transaction>>([aaId, cId](Connection& c) {
        return firstOrNone<Transaction>(c,
            QStringLiteral("WHERE aa_id = ? AND c_id = ? AND status = 0 ORDER BY time DESC"),
            { qlonglong(aaId), qlonglong(cId) });
    });
}

QCoro::Task<QList<Transaction>> TransactionDao::getTransactionsListByAccountId(qint64 accountId)
{
    co_return co_await attachedDatabase.run<QList<Transaction>>([accountId](Connection& c) {
        const QList<qint64> ids = AccountAddressDao::aaIdsOn(c, "account_id", accountId);
        if (ids.isEmpty())
            return QList<Transaction>();
        return select<Transaction>(c, QStringLiteral("WHERE aa_id IN (%1)").arg(marks(ids.size())), idParams(ids));
    });
}

QCoro::Task<QList<qint64>> TransactionDao::insertTransactionList(QList<TransactionsCompanion> companions)
{
    co_return co_await attachedDatabase.run<QList<qint64>>([companions](Connection& c) {
        QList<qint64> ids;
        for (const TransactionsCompanion& values : companions)
            ids << insert(c, values);
        return ids;
    });
}

QCoro::Task<void> TransactionDao::insertTransactionListBatch(QList<TranBean> beans, QString ownAddress)
{
    if (beans.isEmpty())
        co_return;
    co_await attachedDatabase.run<void>([beans, ownAddress](Connection& c) {
        QList<TranBean> toInsert = beans;
        QStringList hashes;
        for (const TranBean& bean : beans)
            if (!hashes.contains(bean.txId))
                hashes << bean.txId;
        QVariantList params = { qlonglong(beans.first().aaId), qlonglong(beans.first().cId) };
        for (const QString& h : hashes)
            params << h;
        const QList<Transaction> stored = select<Transaction>(
            c, QStringLiteral("WHERE aa_id = ? AND c_id = ? AND tx_id IN (%1)").arg(marks(hashes.size())), params);
        QHash<QString, qint64> byKey;
        for (const Transaction& row : stored)
            byKey.insert(dedupeKey(row.cId(), row.txId(), row.contractAddress()), row.transactionId());

        QList<QPair<qint64, TransactionsCompanion>> updates;
        for (qsizetype i = 0; i < toInsert.size();) {
            const TranBean& bean = toInsert.at(i);
            const auto found = byKey.constFind(dedupeKey(bean.cId, bean.txId, bean.contract));
            if (found == byKey.cend()) {
                ++i;
                continue;
            }
            updates.append({ *found, scannedValues(bean, ownAddress) });
            toInsert.removeAt(i);
        }
        if (updates.isEmpty() && toInsert.isEmpty())
            return;
        c.transaction([&] {
            for (const auto& [id, values] : updates)
                update(c, values, QStringLiteral("WHERE transaction_id = ?"), { qlonglong(id) });
            for (const TranBean& bean : toInsert) {
                TransactionsCompanion values = scannedValues(bean, ownAddress);
                values.setTxId(bean.txId).setCId(bean.cId).setAaId(bean.aaId).setPs(QString());
                insert(c, values);
            }
        });
    });
}

qint64 TransactionDao::insertTransactionOn(Connection& c, const SingleRow& r)
{
    const auto existing = firstOrNone<Transaction>(c,
        QStringLiteral(
            "WHERE tx_id = ? AND aa_id = ? AND c_id = ? AND contract_address = ? ORDER BY transaction_id ASC"),
        { r.txId, qlonglong(r.aaId), qlonglong(r.cId), r.contractAddress });
    TransactionsCompanion values;
    values.setFromAddress(r.fromAddress)
        .setToAddress(r.toAddress)
        .setTxId(r.txId)
        .setAmount(r.amount)
        .setFee(r.fee)
        .setGasPrice(r.gasPrice)
        .setStatus(r.status)
        .setTime(r.time)
        .setCId(r.cId)
        .setContractAddress(r.contractAddress)
        .setApprove(r.approve.value_or(QString()))
        .setAaId(r.aaId)
        .setPs(QString());
    if (existing)
        return update(c, values, QStringLiteral("WHERE transaction_id = ?"), { qlonglong(existing->transactionId()) });
    values.setAccountAddress(r.ownAddress).setBlock(r.block).setBlockNum(r.blockNum).setType(r.type);
    return insert(c, values);
}

QCoro::Task<qint64> TransactionDao::insertTransaction(qint64 aaId, QString amount, std::optional<QString> approve,
    qint64 cId, QString contractAddress, QString fee, QString fromAddress, QString gasPrice, int status, qint64 time,
    QString toAddress, QString txId, QString ownAddress, QString block, QString blockNum, int type)
{
    const SingleRow row { aaId, amount, approve, cId, contractAddress, fee, fromAddress, gasPrice, status, time,
        toAddress, txId, ownAddress, block, blockNum, type };
    co_return co_await attachedDatabase.run<qint64>([row](Connection& c) { return insertTransactionOn(c, row); });
}

QCoro::Task<void> TransactionDao::fromBean(TranBean bean, qint64 cId, QString ownAddress)
{
    if (bean.transactionsId) {
        const qint64 id = *bean.transactionsId;
        attachedDatabase.post(
            [id, bean](Connection& c) {
                // The block too: a record opened again counts its confirmations from it.
                c.execute(QStringLiteral("UPDATE transactions SET fee = ?, gas_price = ?, status = ?, block = ?, "
                                         "block_num = ? WHERE transaction_id = ?"),
                    { bean.fee, bean.gasPrice, bean.status, bean.block, bean.blockNum, qlonglong(id) });
            },
            QStringLiteral("storing transaction %1").arg(id));
        co_return;
    }
    const ServiceLife::Watch alive = life_.watch();
    const auto address = co_await attachedDatabase.run<std::optional<AccountAddressData>>(
        [ownAddress, cId](Connection& c) { return AccountAddressDao::getAAByAddressOn(c, ownAddress, cId); });
    alive.check();
    const SingleRow row { address ? address->aaId() : -1, bean.amountText(),
        bean.approveList ? std::optional<QString>(approveText(bean.approveList)) : std::nullopt, cId, bean.contract,
        bean.fee, bean.from, bean.gasPrice, bean.status, bean.time, bean.to, bean.txId, ownAddress, bean.block,
        bean.blockNum, bean.type };
    attachedDatabase.post(
        [row](Connection& c) { insertTransactionOn(c, row); }, QStringLiteral("storing transaction %1").arg(row.txId));
}

QCoro::Task<qint64> TransactionDao::deleteAllTransactionsByAddress(qint64 aaId)
{
    co_return co_await attachedDatabase.run<qint64>([aaId](Connection& c) {
        return c.execute(QStringLiteral("DELETE FROM transactions WHERE aa_id = ?"), { qlonglong(aaId) });
    });
}
