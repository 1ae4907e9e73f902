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
    auto work = attachedDatabase.run<qint64>([values, password](Connection& c) mutable {
        values.setPwd(PasswordHashCodec::hashForStorage(password));
        return insert(c, values);
    });
    co_return co_await std::move(work);
}

QCoro::Task<bool> AccountDao::updateAccount(qint64 accountId, AccountsCompanion companion)
{
    auto work = attachedDatabase.run<bool>([accountId, companion](Connection& c) {
        return update(c, companion, QStringLiteral("WHERE account_id = ?"), { qlonglong(accountId) }) > 0;
    });
    co_return co_await std::move(work);
}

QCoro::Task<bool> AccountDao::deleteAccount(qint64 accountId)
{
    auto work = attachedDatabase.run<bool>([accountId](Connection& c) {
        return c.transaction([&] {
            const qint64 removed
                = c.execute(QStringLiteral("DELETE FROM accounts WHERE account_id = ?"), { qlonglong(accountId) });
            AccountAddressDao::deleteAllByAccountOn(c, accountId);
            return removed > 0;
        });
    });
    co_return co_await std::move(work);
}

QCoro::Task<std::optional<Account>> AccountDao::getAccountByContent(QString content)
{
    const QString protectedContent = protect(content);
    auto work = attachedDatabase.run<std::optional<Account>>([content, protectedContent](Connection& c) {
        return singleOrNone<Account>(
            c, QStringLiteral("WHERE content = ? OR content = ?"), { content, protectedContent });
    });
    co_return co_await std::move(work);
}

QCoro::Task<std::optional<Account>> AccountDao::getAccountByName(QString accountName)
{
    auto work = attachedDatabase.run<std::optional<Account>>([accountName](Connection& c) {
        return singleOrNone<Account>(c, QStringLiteral("WHERE account_name = ?"), { accountName });
    });
    co_return co_await std::move(work);
}

QCoro::Task<QList<Account>> AccountDao::getAccountList()
{
    auto work = attachedDatabase.run<QList<Account>>([](Connection& c) { return select<Account>(c); });
    co_return co_await std::move(work);
}
