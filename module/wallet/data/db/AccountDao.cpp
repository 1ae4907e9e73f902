#include "wallet/data/db/AccountDao.h"

#include "wallet/core/PasswordHashCodec.h"
#include "wallet/data/db/AccountAddressDao.h"
#include "wallet/data/db/DaoSupport.h"

using namespace daosupport;

QCoro::Task<qint64> AccountDao::addAccount(
    QString accountName, QString content, QString password, int type, QString walletType)
{
    AccountsCompanion values;
    values.setAccountName(accountName)
        .setContent(protect(content))
        .setType(type)
        .setWalletType(walletType)
        .setMpcKeyId(std::nullopt);
    // The check value is slow to make on purpose: it is made on the worker, never on the UI thread.
    co_return co_await attachedDatabase.run<qint64>([values, password](Connection& c) mutable {
        values.setPwd(PasswordHashCodec::hashForStorage(password));
        return insert(c, values);
    });
}

QCoro::Task<bool> AccountDao::updateAccount(qint64 accountId, AccountsCompanion companion)
{
    co_return co_await attachedDatabase.run<bool>([accountId, companion](Connection& c) {
        return update(c, companion, QStringLiteral("WHERE account_id = ?"), { qlonglong(accountId) }) > 0;
    });
}

QCoro::Task<bool> AccountDao::deleteAccount(qint64 accountId)
{
    co_return co_await attachedDatabase.run<bool>([accountId](Connection& c) {
        return c.transaction([&] {
            const qint64 removed
                = c.execute(QStringLiteral("DELETE FROM accounts WHERE account_id = ?"), { qlonglong(accountId) });
            AccountAddressDao::deleteAllByAccountOn(c, accountId);
            return removed > 0;
        });
    });
}

QCoro::Task<std::optional<Account>> AccountDao::getAccountByContent(QString content)
{
    const QString protectedContent = protect(content);
    co_return co_await attachedDatabase.run<std::optional<Account>>([content, protectedContent](Connection& c) {
        return singleOrNone<Account>(
            c, QStringLiteral("WHERE content = ? OR content = ?"), { content, protectedContent });
    });
}

QCoro::Task<std::optional<Account>> AccountDao::getAccountByName(QString accountName)
{
    co_return co_await attachedDatabase.run<std::optional<Account>>([accountName](Connection& c) {
        return singleOrNone<Account>(c, QStringLiteral("WHERE account_name = ?"), { accountName });
    });
}

QCoro::Task<QList<Account>> AccountDao::getAccountList()
{
    co_return co_await attachedDatabase.run<QList<Account>>([](Connection& c) { return select<Account>(c); });
}
