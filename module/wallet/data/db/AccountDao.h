#pragma once
// The accounts table: one row per wallet, its secret material protected and its
// password stored as a check value. Operations are awaited on the UI thread.
#include "wallet/data/db/DaoBase.h"

#include <optional>

class AccountDao : public DaoBase {
public:
    using DaoBase::DaoBase;
    const TableMeta& accounts() const { return attachedDatabase.accounts(); }

    // Hashes the password and protects content before the insert; throws
    // DbError(Codec) when the column key is not loaded.
    QCoro::Task<qint64> addAccount(
        QString accountName, QString content, QString password, int type, QString walletType);
    QCoro::Task<bool> updateAccount(qint64 accountId, AccountsCompanion companion);
    // Deletes the account and all its address rows (which hold its private
    // keys) in one transaction.
    QCoro::Task<bool> deleteAccount(qint64 accountId);
    QCoro::Task<std::optional<Account>> getAccountByContent(QString content);
    QCoro::Task<std::optional<Account>> getAccountByName(QString accountName);
    QCoro::Task<QList<Account>> getAccountList();
};
