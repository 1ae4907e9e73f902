#pragma once
// What the account service reads and writes of the wallet database: the
// wallets with their addresses (secret material left protected, keys out),
// the password check, and the account rows it changes. Cheap to copy: it
// holds the engine's database manager.
#include "wallet/model/AccountBean.h"

#include <QCoroTask>
#include <QList>

class DaoManager;

class DaoAccountServiceDataSource {
public:
    explicit DaoAccountServiceDataSource(DaoManager& daoManager)
        : daoManager_(&daoManager)
    {
    }

    // Every accounts row with its address rows.
    QCoro::Task<QList<AccountBean>> loadAccounts();
    static QCoro::Task<bool> verifyPassword(QString password, QString stored);
    // Writes only the check value of one accounts row.
    QCoro::Task<void> persistPasswordHashUpgrade(qint64 accountId, QString pwd);
    // Writes only the name and the check value of the account's row.
    QCoro::Task<void> updateAccount(AccountBean account);
    // Writes only the name of one accounts row.
    QCoro::Task<void> updateAccountName(qint64 accountId, QString name);
    QCoro::Task<void> deleteAccount(qint64 accountId);
    QCoro::Task<void> deleteMultiSignAccountsByOwner(qint64 accountId);

private:
    DaoManager* daoManager_;
};
