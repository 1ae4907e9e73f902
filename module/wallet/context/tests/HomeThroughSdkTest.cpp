#include "WalletServiceFixture.h"

#include "kit/Common.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/data/statictable/StaticTableService.h"
#include "wallet/service/AccountService.h"
#include "wallet/service/AddressService.h"
#include "wallet/service/ChainService.h"
#include "wallet/service/sdk/NimboWalletSdk.h"
#include "wallet/service/sdk/SdkRuntime.h"
#include "wallet/utils/SpUtil.h"

#include <gtest/gtest.h>

using evmtest::await;
using namespace wallettest;

namespace {

class HomeThroughSdk : public WalletServiceTest {};

std::unique_ptr<WalletHandler> homeOf(WalletDependencies& deps)
{
    WalletHandler::Ports ports{*deps.accountService, *deps.chainService, *deps.marketService, *deps.balanceService,
                               [] { return staticTableService().coinCatalog(); }, nullptr};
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
        return presented->addressService->setupFromMnemonic(QString::fromLatin1(evmnode::AnvilNode::kMnemonic), QStringLiteral("node"),
                                                            QStringLiteral("pw-123"));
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
    EXPECT_EQ(await(in([&] { return getStringFromLocalStorage(QStringLiteral("defaultType"), engine.get()); })), QStringLiteral("0"));
}

TEST(WalletHome, LoadingStartsAndEndsWithARefresh)
{
    const Wallet empty;
    EXPECT_EQ(empty.type, 0);
    EXPECT_FALSE(empty.loading);
    const Wallet next = reducer(empty, UpdatingBalance());
    EXPECT_TRUE(next.loading);
    EXPECT_FALSE(reducer(next, BalanceUpdated{QStringLiteral("0.00"), {}}).loading);
    EXPECT_EQ(reducer(empty, InitialiseDapp()), empty) << "an action the reducer does not handle keeps the state";
}
