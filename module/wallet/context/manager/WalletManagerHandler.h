#pragma once
// The wallet list: every wallet with its valuation. Made with the account
// service's current list; refreshes itself once when made. UI thread only.
#include "wallet/model/state/WalletManager.h"
#include "wallet/service/feature/BrindleStore.h"

#include <QCoroTask>
#include <memory>
#include <optional>

class AccountService;
class MarketService;
namespace veneer {
class EngineContext;
}

using WalletManagerStore = brindle::Store<WalletManager, WalletManagerAction>;

class WalletManagerHandler {
public:
    WalletManagerHandler(
        std::shared_ptr<WalletManagerStore> store, AccountService& accountService, MarketService& marketService);
    static std::shared_ptr<WalletManagerStore> makeStore(
        const AccountService& accountService, brindle::RebuildScheduler* scheduler = nullptr);

    const WalletManager& state() { return store_->state(); }
    QCoro::Task<void> refreshAccountList();
    // Multi-signature wallets are listed only while that feature is on; it is off.
    QCoro::Task<void> refreshMultiSignAccountList();
    QCoro::Task<void> refreshAllAccountList();
    // Refreshes still running (the one the handler starts itself runs on its own).
    int refreshesRunning() const { return *running_; }

    // The wallet the screens work on: the route's, later a new or imported one.
    std::optional<AccountBean> currentAccount;

private:
    std::shared_ptr<WalletManagerStore> store_;
    AccountService& accountService_;
    MarketService& marketService_;
    std::weak_ptr<veneer::EngineContext> engine_;
    std::shared_ptr<int> running_ = std::make_shared<int>(0);
};
