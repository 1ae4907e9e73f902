#include "WalletManagerHandler.h"

#include "wallet/context/FeatureStore.h"
#include "wallet/service/AccountService.h"
#include "wallet/service/WhenAll.h"
#include "wallet/service/sdk/EngineScope.h"

WalletManagerHandler::WalletManagerHandler(
    std::shared_ptr<WalletManagerStore> store, AccountService& accountService, MarketService& marketService)
    : store_(std::move(store))
    , accountService_(accountService)
    , marketService_(marketService)
{
    if (veneer::EngineContext* engine = veneer::EngineContext::current())
        engine_ = engine->weak_from_this();
    // Not awaited: the list refreshes itself once the handler exists.
    [[maybe_unused]] QCoro::Task<void> first = refreshAccountList();
}

std::shared_ptr<WalletManagerStore> WalletManagerHandler::makeStore(
    const AccountService& accountService, brindle::RebuildScheduler* scheduler)
{
    return makeFeatureStore<WalletManager, WalletManagerAction>(
        WalletManagerInit { accountService.accountList() }, scheduler);
}

QCoro::Task<void> WalletManagerHandler::refreshAccountList()
{
    // The handler may be gone when this resumes (its own first refresh is not
    // awaited), so nothing after an await reaches it: everything is copied here.
    std::shared_ptr<WalletManagerStore> store = store_;
    std::shared_ptr<int> running = running_;
    const std::weak_ptr<veneer::EngineContext> engine = engine_;
    AccountService& accounts = accountService_;
    MarketService& market = marketService_;
    ++*running;
    try {
        co_await walletengine::within(engine, [&] { return accounts.refreshAccount(); });
        co_await walletengine::within(engine, [&] { return accounts.refreshValution(market); });
    } catch (...) {
        --*running;
        throw;
    }
    --*running;
    store->dispatch(UpdateWalletList { accounts.accountList() });
}

QCoro::Task<void> WalletManagerHandler::refreshMultiSignAccountList()
{
    store_->dispatch(UpdateMultiWalletList {});
    co_return;
}

QCoro::Task<void> WalletManagerHandler::refreshAllAccountList()
{
    std::vector<QCoro::Task<void>> both;
    both.push_back(refreshAccountList());
    both.push_back(refreshMultiSignAccountList());
    co_await walletasync::whenAllVoid(std::move(both));
}
