#include "AccountManagerHandler.h"

#include "PasswordAttempts.h"
#include "wallet/context/FeatureStore.h"
#include "wallet/core/PasswordHashCodec.h"
#include "wallet/service/AccountService.h"
#include "wallet/service/sdk/EngineScope.h"

#include <QRegularExpression>

AccountManagerHandler::AccountManagerHandler(
    std::shared_ptr<AccountManagerStore> store, AccountService& accountService, HandlerToast toast)
    : store_(std::move(store))
    , accountService_(accountService)
    , toast_(std::move(toast))
{
    if (veneer::EngineContext* engine = veneer::EngineContext::current())
        engine_ = engine->weak_from_this();
}

std::shared_ptr<AccountManagerStore> AccountManagerHandler::makeStore(brindle::RebuildScheduler* scheduler)
{
    return makeFeatureStore<AccountManager, AccountManagerAction>(AccountManagerInit(), scheduler);
}

void AccountManagerHandler::updateAccount(const AccountBean& account)
{
    store_->dispatch(UpdateAccount { account });
    store_->dispatch(UpdateAccountName { account.accountName });
}

QCoro::Task<bool> AccountManagerHandler::checkPwd(QString password)
{
    const qint64 accountId = state().accountBean.value().accountId;
    co_return co_await PasswordAttempts::checkPwd(engine_, accountService_, accountId, std::move(password), toast_);
}

QCoro::Task<bool> AccountManagerHandler::changeName(QString name)
{
    const std::shared_ptr<AccountManagerHandler> keep = shared_from_this();
    static const QRegularExpression allowed(QStringLiteral("[a-zA-Z]|[\\x{4E00}-\\x{9FA5}]|[0-9]"));
    if (!allowed.match(name).hasMatch()) {
        // text-check: allow (the wallet catalogue's source key)
        toast_(QStringLiteral("备注只能输入中英文或数字"));
        co_return false;
    }
    std::shared_ptr<AccountManagerStore> store = store_;
    const qint64 accountId = store->state().accountBean.value().accountId;
    store->dispatch(UpdateAccountName { name });
    co_await walletengine::within(engine_, [&] { return accountService_.rename(accountId, name); });
    followStoredRow(accountId);
    // text-check: allow (the wallet catalogue's source key)
    toast_(QStringLiteral("修改成功"));
    co_return true;
}

QCoro::Task<bool> AccountManagerHandler::changePWD(QString current, QString next, QString repeated)
{
    const std::shared_ptr<AccountManagerHandler> keep = shared_from_this();
    if (next.size() < 6) {
        // text-check: allow (the wallet catalogue's source key)
        toast_(QStringLiteral("密码需必须为6-20位数字、字母或符号"));
        co_return false;
    }
    if (repeated != next) {
        // text-check: allow (the wallet catalogue's source key)
        toast_(QStringLiteral("两次输入的密码不一致"));
        co_return false;
    }
    const bool right = co_await checkPwd(current);
    if (!right)
        co_return false;
    std::shared_ptr<AccountManagerStore> store = store_;
    const QString pwd
        = co_await walletengine::within(engine_, [&] { return PasswordHashCodec::hashForStorageAsync(next); });
    AccountBean held = store->state().accountBean.value();
    held.accountPwd = pwd;
    store->dispatch(UpdateAccount { held });
    co_await walletengine::within(engine_, [&] { return accountService_.changePassword(held.accountId, pwd); });
    followStoredRow(held.accountId);
    // text-check: allow (the wallet catalogue's source key)
    toast_(QStringLiteral("修改成功"));
    co_return true;
}

void AccountManagerHandler::followStoredRow(qint64 accountId)
{
    if (const std::optional<AccountBean> stored = accountService_.accountOf(accountId))
        store_->dispatch(UpdateAccount { *stored });
}

QCoro::Task<bool> AccountManagerHandler::deleteAccount(QString password)
{
    const std::shared_ptr<AccountManagerHandler> keep = shared_from_this();
    // Checked here, not only on the screen: deleting is what the password guards.
    const bool right = co_await checkPwd(password);
    if (!right)
        co_return false;
    const AccountBean account = state().accountBean.value();
    co_await walletengine::within(engine_, [&] { return accountService_.deleteAccount(account); });
    co_await walletengine::within(engine_, [&] { return accountService_.refreshAccount(); });
    co_return true;
}
