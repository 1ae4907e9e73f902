#include "wallet/service/DaoAccountServiceDataSource.h"

#include "wallet/core/PasswordHashCodec.h"
#include "wallet/core/SensitiveDataCodec.h"
#include "wallet/data/db/DaoManager.h"

QCoro::Task<QList<AccountBean>> DaoAccountServiceDataSource::loadAccounts()
{
    DaoManager& daos = *daoManager_;
    const QList<Account> rows = co_await daos.accountDao().getAccountList();
    const SensitiveDataCodec& codec = daos.database().codec();
    QList<AccountBean> out;
    for (const Account& row : rows) {
        const QList<AccountAddressData> addressRows
            = co_await daos.accountAddressDao().getAAByAccountId(row.accountId());
        auto addresses = std::make_shared<QList<std::shared_ptr<AddressBean>>>();
        for (const AccountAddressData& a : addressRows)
            addresses->append(AddressBean::fromTable(a.copyWithPrivateKey(QString()), codec)); // keys on demand only
        // Kept protected: decoded only when asked for.
        AccountBean bean = AccountBean::fromTable(row.copyWithContent(QString()), addresses, codec);
        bean.accountContent = codec.protectIfNeeded(row.content());
        out << bean;
    }
    co_return out;
}

QCoro::Task<bool> DaoAccountServiceDataSource::verifyPassword(QString password, QString stored)
{
    return PasswordHashCodec::verifyAsync(std::move(password), std::move(stored));
}

QCoro::Task<void> DaoAccountServiceDataSource::persistPasswordHashUpgrade(qint64 accountId, QString pwd)
{
    AccountsCompanion values;
    values.setPwd(pwd);
    co_await daoManager_->accountDao().updateAccount(accountId, values);
}

QCoro::Task<void> DaoAccountServiceDataSource::updateAccount(AccountBean account)
{
    AccountsCompanion values;
    values.setAccountName(account.accountName).setPwd(account.accountPwd);
    co_await daoManager_->accountDao().updateAccount(account.accountId, values);
}

QCoro::Task<void> DaoAccountServiceDataSource::updateAccountName(qint64 accountId, QString name)
{
    AccountsCompanion values;
    values.setAccountName(name);
    co_await daoManager_->accountDao().updateAccount(accountId, values);
}

QCoro::Task<void> DaoAccountServiceDataSource::deleteAccount(qint64 accountId)
{
    co_await daoManager_->accountDao().deleteAccount(accountId);
}

QCoro::Task<void> DaoAccountServiceDataSource::deleteMultiSignAccountsByOwner(qint64 accountId)
{
    co_await daoManager_->multiSignContractDao().deleteMultiSignAccountsByOwner(accountId);
}
