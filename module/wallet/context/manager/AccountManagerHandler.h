#pragma once
// One wallet: rename it, change its password, check its password before
// sensitive actions, and delete it (only with its password). UI thread only.
#include "wallet/context/HandlerToast.h"
#include "wallet/model/state/AccountManager.h"
#include "wallet/service/feature/BrindleStore.h"

#include <QCoroTask>
#include <memory>

class AccountService;
namespace veneer {
class EngineContext;
}

using AccountManagerStore = brindle::Store<AccountManager, AccountManagerAction>;

class AccountManagerHandler : public std::enable_shared_from_this<AccountManagerHandler> {
public:
    AccountManagerHandler(
        std::shared_ptr<AccountManagerStore> store, AccountService& accountService, HandlerToast toast);
    static std::shared_ptr<AccountManagerStore> makeStore(brindle::RebuildScheduler* scheduler = nullptr);

    const AccountManager& state() { return store_->state(); }
    void updateAccount(const AccountBean& account);
    // Wrong passwords are counted per wallet (PasswordAttempts): past the
    // free tries each one makes the next check wait, then the wallet locks
    // for a while; a refused check shows "请稍后再试" and reads no password.
    QCoro::Task<bool> checkPwd(QString password);
    QCoro::Task<bool> changeName(QString name);
    QCoro::Task<bool> changePWD(QString current, QString next, QString repeated);
    // Deletes the wallet when the password is right; false (with the wrong
    // password's toast) otherwise.
    QCoro::Task<bool> deleteAccount(QString password);

private:
    // The state's wallet becomes its row as written, so that the next change
    // starts from what is stored.
    void followStoredRow(qint64 accountId);

    std::shared_ptr<AccountManagerStore> store_;
    AccountService& accountService_;
    HandlerToast toast_;
    std::weak_ptr<veneer::EngineContext> engine_;
};
