#pragma once
// The account_address table: a wallet's address on one chain with its private
// key (protected). "Not removed" means status is not -1.
#include "wallet/data/db/DaoBase.h"

#include <optional>

class AccountAddressDao : public DaoBase {
public:
    using DaoBase::DaoBase;
    const TableMeta& accountAddress() const { return attachedDatabase.accountAddress(); }

    QCoro::Task<QList<AccountAddressData>> getAAByAccountId(qint64 accountId);
    QCoro::Task<std::optional<AccountAddressData>> getAAByAddress(QString address, qint64 cId);
    QCoro::Task<std::optional<AccountAddressData>> getAAById(qint64 aaId);
    QCoro::Task<QList<AccountAddressData>> getAAByChainId(qint64 cId);
    QCoro::Task<QList<AccountAddressData>> getUnregisteredAddresses();
    QCoro::Task<qint64> markAddressesAsRegistered(QList<qint64> aaIds);
    QCoro::Task<qint64> insert(qint64 accountId, QString address, qint64 cId, QString keySource, QString path,
        QString privateKey, QString publicKey);
    // All or nothing: one transaction.
    QCoro::Task<void> insertAAList(QList<AccountAddressCompanion> companions);
    QCoro::Task<qint64> deleteAllByAccount(qint64 accountId);

    // Worker-side statements other DAOs run inside their own work.
    static qint64 deleteAllByAccountOn(Connection& c, qint64 accountId);
    // The aa_id of every row whose column ("account_id" or "c_id") holds the
    // value, removed rows included unless skipRemoved.
    static QList<qint64> aaIdsOn(Connection& c, const char* column, qint64 value, bool skipRemoved = false);
    static std::optional<AccountAddressData> getAAByAddressOn(Connection& c, const QString& address, qint64 cId);
};
