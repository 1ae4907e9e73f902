#include "HandlerFixture.h"
#include "base/Common.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/statictable/StaticTableCoin.h"
#include "wallet/data/statictable/StaticTableService.h"
#include "wallet/model/state/Wallet.h"
#include "wallet/service/AccountService.h"
#include "wallet/service/AddressService.h"
#include "wallet/service/ChainService.h"
#include "wallet/service/MarketService.h"
#include "wallet/service/sdk/NimboWalletSdk.h"
#include "wallet/service/sdk/SdkRuntime.h"
#include "wallet/utils/SpUtil.h"

#include <gtest/gtest.h>

using evmtest::await;
using namespace wallettest;

namespace {

class HomeThroughSdk : public WalletServiceTest { };

std::unique_ptr<WalletHandler> homeOf(WalletDependencies& deps)
{
    WalletHandler::Ports ports { *deps.accountService, *deps.chainService, *deps.marketService, *deps.balanceService,
        [] { return staticTableService().coinCatalog(); }, nullptr };
    return std::make_unique<WalletHandler>(WalletHandler::makeStore(), ports);
}

} // namespace

TEST_F(HomeThroughSdk, OpenedWalletShowsTheNodesBalancesOnTheHome)
{
    std::shared_ptr<WalletDependencies> presented;
    std::unique_ptr<WalletHandler> home;
    std::function<QCoro::Task<void>(WalletDependencies&)> onOpen;
    in([&] {
        SdkRuntime::setPresenter([&](QPointer<QWidget>, std::shared_ptr<WalletDependencies> deps) -> QCoro::Task<void> {
            presented = deps;
            if (onOpen)
                co_await onOpen(*deps);
        });
    });
    await(in([] { return NimboWalletSdk::openWallet(nullptr); }));
    ASSERT_TRUE(presented);
    ASSERT_TRUE(await(in([&] {
        return presented->addressService->setupFromMnemonic(
            QString::fromLatin1(evmnode::AnvilNode::kMnemonic), QStringLiteral("node"), QStringLiteral("pw-123"));
    })));
    ASSERT_TRUE(testsupport::runUntil([&] { return presented->addressService->backgroundRefreshes() == 0; }, 15000));

    // The next opening goes into the home, as the home route does once.
    onOpen = [&](WalletDependencies& deps) -> QCoro::Task<void> {
        home = homeOf(deps);
        co_await home->initialise();
    };
    await(in([] { return NimboWalletSdk::openWallet(nullptr); }));
    ASSERT_TRUE(home);
    const Wallet& state = home->state();
    ASSERT_TRUE(state.account);
    EXPECT_EQ(state.account->accountName, QStringLiteral("node"));
    EXPECT_EQ(in([] { return WalletHandler::currentAccount(); })->accountName, QStringLiteral("node"));
    ASSERT_TRUE(state.chain);
    EXPECT_EQ(state.chain->cId, -1) << "no stored filter: all chains";
    EXPECT_FALSE(state.loading) << "a finished refresh stops the spinner";
    ASSERT_FALSE(state.balanceList.isEmpty());
    const AssetBean& first = state.balanceList.first();
    EXPECT_FALSE(first.isToken()) << "the native coin leads";
    EXPECT_EQ(first.amount->value, kit::Common::safeParesBigInt(nodeBalance(node().accounts().at(0))));
    EXPECT_TRUE(state.total_valuation.has_value());
    EXPECT_FALSE(home->parseQrcode());

    // The stored type leads to the same wallet; a wallet list without the shown one switches to the default.
    EXPECT_TRUE(await(in([&] { return home->checkAccount(std::nullopt); })));
    EXPECT_EQ(await(in([&] { return getStringFromLocalStorage(QStringLiteral("defaultType"), engine.get()); })),
        QStringLiteral("0"));
}

TEST(WalletHome, LoadingStartsAndEndsWithARefresh)
{
    const Wallet empty;
    EXPECT_EQ(empty.type, 0);
    EXPECT_FALSE(empty.loading);
    const Wallet next = reducer(empty, UpdatingBalance());
    EXPECT_TRUE(next.loading);
    EXPECT_FALSE(reducer(next, BalanceUpdated { QStringLiteral("0.00"), {} }).loading);
    EXPECT_EQ(reducer(empty, InitialiseDapp()), empty) << "an action the reducer does not handle keeps the state";
}

namespace {

// The home's store, telling what the handler dispatched.
class WatchedWalletStore : public WalletStore {
public:
    const Wallet& state() override { return inner->state(); }
    void dispatch(const WalletAction& action) override
    {
        inner->dispatch(action);
        if (seen)
            seen(inner->state());
    }
    std::shared_ptr<WalletStore> inner = WalletHandler::makeStore();
    std::function<void(const Wallet&)> seen;
};

class HomeRefresh : public handlertest::HandlerTest { };

} // namespace

TEST_F(HomeRefresh, LoadingLastsTheWholeRefreshAndEndsAlsoOnFailure)
{
    const AccountBean wallet = nodeWallet();
    MarketService market(core().daoManager(), core().api());
    auto store = std::make_shared<WatchedWalletStore>();
    int coinReads = 0;
    int failOnRead = 0;
    QList<bool> loadingAtRead;
    // The static coins are read once per reading of the lines: the second
    // read comes after the chains were read.
    const auto coins = [&]() -> QList<StaticTableCoin> {
        ++coinReads;
        loadingAtRead << store->state().loading;
        if (coinReads == failOnRead)
            throw WalletCoreError(QStringLiteral("coin table unreadable"));
        return {};
    };
    WalletHandler::Ports ports { *accounts, chains(), market, core().balanceService(), coins, nullptr };
    auto home = in([&] { return std::make_unique<WalletHandler>(store, ports); });
    store->dispatch(InitialiseWallet { wallet, ChainBean::all() });

    await(in([&] { return home->fetchOwnBalance(); }));
    EXPECT_EQ(loadingAtRead, (QList<bool> { true, true })) << "the spinner runs while the chains are read";
    EXPECT_FALSE(home->state().loading) << "and stops when the refresh ends";
    const QList<AssetBean> shown = home->state().balanceList;
    ASSERT_FALSE(shown.isEmpty());

    coinReads = 0;
    failOnRead = 2;
    loadingAtRead.clear();
    try {
        await(in([&] { return home->fetchOwnBalance(); }));
        ADD_FAILURE() << "a failed refresh fails its caller";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("coin table unreadable"));
    }
    EXPECT_EQ(loadingAtRead, (QList<bool> { true, true }));
    EXPECT_FALSE(home->state().loading) << "a failed refresh stops the spinner too";
    EXPECT_EQ(home->state().balanceList.size(), shown.size()) << "the cached lines stay";
}

TEST_F(HomeRefresh, ALoadStartedByAnAccountChangeEndsQuietlyWhenTheHomeCloses)
{
    const AccountBean wallet = nodeWallet();
    MarketService market(core().daoManager(), core().api());
    auto store = std::make_shared<WatchedWalletStore>();
    int coinReads = 0;
    const auto coins = [&]() -> QList<StaticTableCoin> {
        ++coinReads;
        return {};
    };
    WalletHandler::Ports ports { *accounts, chains(), market, core().balanceService(), coins, nullptr };
    auto home = in([&] { return std::make_unique<WalletHandler>(store, ports); });
    store->dispatch(InitialiseWallet { wallet, ChainBean::all() });

    testsupport::LogCapture log;
    // The account change starts the new wallet's load without awaiting it;
    // the home closes while that load waits for the database.
    await(in([&] { return home->changeAccount(wallet); }));
    home.reset();
    const int readsWhenClosed = coinReads;
    ASSERT_TRUE(testsupport::runUntil([&] { return log.contains("the wallet home has closed"); }));
    EXPECT_EQ(coinReads, readsWhenClosed) << "nothing of the closed home is read after it went";
}

// Another wallet chosen on the wallet list: the home never shows the coins of
// the one before under the new wallet's name, whether they were already shown
// or were still being read when the choice came. (The send picker offers what
// the home lists, and a coin of another wallet leads nowhere.)
TEST_F(HomeRefresh, AnotherWalletChosenNeverShowsTheCoinsOfTheOneBefore)
{
    const AccountBean first = nodeWallet();
    ASSERT_TRUE(await(in([&] {
        return addresses->setupFromMnemonic(
            QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow"),
            QStringLiteral("second"), QStringLiteral("pw-123"));
    })));
    await(in([&] { return accounts->refreshAccount(); }));
    const AccountBean second = accounts->accountList().last();
    ASSERT_NE(second.accountId, first.accountId);
    MarketService market(core().daoManager(), core().api());
    auto store = std::make_shared<WatchedWalletStore>();
    std::function<void()> onCoinRead;
    const auto coins = [&]() -> QList<StaticTableCoin> {
        if (onCoinRead)
            std::exchange(onCoinRead, {})();
        return {};
    };
    WalletHandler::Ports ports { *accounts, chains(), market, core().balanceService(), coins, nullptr };
    auto home = in([&] { return std::make_unique<WalletHandler>(store, ports); });
    // Every line shown is held at one of the shown wallet's addresses: the
    // lines of another wallet seen after any step of the home, counted.
    const auto foreignIn = [](const Wallet& state) {
        QList<qint64> own;
        for (const auto& a : *state.account->addresses)
            own << a->aaId;
        int foreign = 0;
        for (const AssetBean& line : state.balanceList)
            foreign += own.contains(line.aaId) ? 0 : 1;
        return foreign;
    };
    int foreignSeen = 0;
    store->seen = [&](const Wallet& state) { foreignSeen += state.account ? foreignIn(state) : 0; };
    const auto foreignLines = [&] { return std::exchange(foreignSeen, 0); };
    store->dispatch(InitialiseWallet { first, ChainBean::all() });
    await(in([&] { return home->fetchOwnBalance(); }));
    ASSERT_FALSE(home->state().balanceList.isEmpty());
    ASSERT_EQ(foreignLines(), 0);

    await(in([&] { return home->changeAccount(second); }));
    EXPECT_EQ(foreignLines(), 0) << "the first wallet's coins under the second's name";
    ASSERT_TRUE(testsupport::runUntil([&] { return !home->state().loading && !home->state().balanceList.isEmpty(); }));
    EXPECT_EQ(foreignLines(), 0);

    // The first wallet chosen again while the second's lines are being read:
    // those lines are not the first wallet's.
    onCoinRead = [&] { store->dispatch(WalletChangeAccount { first }); };
    try {
        await(in([&] { return home->fetchOwnBalance(); }));
    } catch (const std::exception&) {
        // a refresh overtaken by another wallet may end either way; what it shows is what counts
    }
    EXPECT_EQ(home->state().account->accountId, first.accountId);
    EXPECT_EQ(foreignLines(), 0) << "the second wallet's coins under the first's name";
}
