#pragma once
// The transactions table: the wallet's local transaction history per own
// address, chain and asset ("coin" is the native coin). Status -1 submitted,
// 0 confirmed, 1 failed, 2 waiting for confirmations.
#include "wallet/core/TranBean.h"
#include "wallet/data/db/DaoBase.h"

#include <optional>

class TransactionDao : public DaoBase {
public:
    using DaoBase::DaoBase;
    const TableMeta& transactions() const { return attachedDatabase.transactions(); }
    const TableMeta& accountAddress() const { return attachedDatabase.accountAddress(); }

    static constexpr int kHistoryLimit = 50;

    QCoro::Task<QList<Transaction>> getTransactionsList(qint64 aaId, qint64 cId, QString contractAddress);
    QCoro::Task<std::optional<Transaction>> getLastTransactionsHistory(qint64 aaId, qint64 cId);
    QCoro::Task<QList<Transaction>> getTransactionsListByAccountId(qint64 accountId);
    QCoro::Task<QList<qint64>> insertTransactionList(QList<TransactionsCompanion> companions);
    QCoro::Task<void> insertTransactionListBatch(QList<TranBean> beans, QString ownAddress);
    // Completes once the address lookup is done; the write runs afterwards and
    // a failure of it is logged, not reported.
    QCoro::Task<void> fromBean(TranBean bean, qint64 cId, QString ownAddress);
    QCoro::Task<qint64> insertTransaction(qint64 aaId, QString amount, std::optional<QString> approve, qint64 cId,
        QString contractAddress, QString fee, QString fromAddress, QString gasPrice, int status, qint64 time,
        QString toAddress, QString txId, QString ownAddress = {}, QString block = {}, QString blockNum = {},
        int type = 0);
    QCoro::Task<qint64> deleteAllTransactionsByAddress(qint64 aaId);

    struct SingleRow {
        qint64 aaId = 0;
        QString amount;
        std::optional<QString> approve;
        qint64 cId = 0;
        QString contractAddress, fee, fromAddress, gasPrice;
        int status = 0;
        qint64 time = 0;
        QString toAddress, txId, ownAddress, block, blockNum;
        int type = 0;
    };
    static qint64 insertTransactionOn(Connection& c, const SingleRow& row);
    static QString approveText(const std::optional<QVariantList>& approveList);
};
