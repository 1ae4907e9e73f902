// Every page and flow that takes a Ports struct, built the way the app builds
// it (its tabs, its routes, its engine's services), has each port it calls
// wired: a port left empty makes a button that does nothing in the app while
// the page's own tests, which hand in their ports, pass.
#include "MainAppFixture.h"
#include "dapp/discover/DappPage.h"
#include "dapp/walletconnect/WalletConnectPage.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/pages/bridge/BridgeHistoryPage.h"
#include "wallet/pages/bridge/BridgePage.h"
#include "wallet/pages/manage/WalletTransferPage.h"
#include "wallet/screens/CoinInfoPage.h"
#include "wallet/screens/HomePage.h"
#include "wallet/screens/MutilCoinPage.h"
#include "wallet/screens/TokenListPage.h"
#include "wallet/screens/TranInfoPage.h"
#include "wallet/screens/TransactionListPage.h"
#include "wallet/screens/WalletMainPage.h"
#include "wallet/screens/WalletTabButton.h"
#include "wallet/service/ChainService.h"
#include "wallet/service/sdk/WalletEngine.h"

#include <gtest/gtest.h>

namespace {

using namespace wallettest;

class PortsWiring : public MainAppFixture { };

std::string joined(const QStringList& names)
{
    return names.join(QStringLiteral(", ")).toStdString();
}

TEST_F(PortsWiring, EveryPageAndFlowTheAppBuildsHasEachPortItCallsWired)
{
    bool finished = false;
    MainApp* app = open(finished);
    ASSERT_TRUE(app);
    ASSERT_TRUE(homeOverNodeWallet(app));
    ASSERT_TRUE(testsupport::runUntil([&] { return !app->homeHandler()->state().balanceList.isEmpty(); }, 15000));
    testsupport::drainEvents();
    WalletHandler* handler = app->homeHandler();
    const AccountBean account = *handler->state().account;
    const std::shared_ptr<ChainBean> chain = handler->state().chain;
    const AssetBean asset = handler->state().balanceList.first();
    std::shared_ptr<AddressBean> address;
    for (const std::shared_ptr<AddressBean>& a : *account.addresses) {
        if (a->cId == asset.cId)
            address = a;
    }
    ASSERT_TRUE(address);
    // An EVM address and its chain, for WalletConnect.
    std::shared_ptr<AddressBean> onChain;
    std::shared_ptr<ChainBean> evm;
    for (const std::shared_ptr<AddressBean>& a : *account.addresses) {
        const std::shared_ptr<ChainBean> c = in([&] { return WalletEngine::current().chainService().chainOf(a->cId); });
        if (!onChain && c && c->chainId == ChainBean::kEvm)
            onChain = a, evm = c;
    }
    ASSERT_TRUE(onChain);

    // The page of each kind under `root`, once it is there.
    const auto find = [&]<class Page>(QWidget* root) -> Page* {
        Page* page = nullptr;
        testsupport::runUntil(
            [&] {
                // Not every page is a QObject class of its own: findChild cannot tell them apart.
                page = dynamic_cast<Page*>(root);
                for (QWidget* child : root ? root->findChildren<QWidget*>() : QList<QWidget*>()) {
                    if (!page)
                        page = dynamic_cast<Page*>(child);
                }
                return page != nullptr;
            },
            8000);
        return page;
    };
    const auto pushed = [&](const QString& route, const RouteArguments& args) -> QWidget* {
        EXPECT_TRUE(app->pushNamed(route, args)) << route.toStdString();
        return app->navigator()->top();
    };
    // The page under `root` has every port it calls wired; the page, or null when it is not built.
    const auto wired = [&]<class Page>(QWidget* root, const char* what) -> Page* {
        Page* page = find.operator()<Page>(root);
        if (!page)
            ADD_FAILURE() << what << " is not built";
        else
            EXPECT_EQ(joined(page->ports().unwired()), "") << what;
        return page;
    };

    EXPECT_EQ(joined(handler->ports().unwired()), "") << "the home's handler";
    EXPECT_EQ(joined(in([] { return WalletEngine::current().chainService().ports().unwired(); })), "")
        << "the chain service";

    // The root page's four tabs.
    QPointer<WalletMainPage> main = app->navigator()->home()->findChild<WalletMainPage*>();
    ASSERT_TRUE(main);
    const auto tab = [&](int index) {
        main->findChild<WalletTabButton*>(QStringLiteral("walletMain.tab%1").arg(index))->click();
        testsupport::drainEvents();
        return main->currentPage();
    };
    wired.operator()<HomePage>(tab(0), "the home tab");
    if (BridgePage* bridge = wired.operator()<BridgePage>(tab(1), "the bridge page"))
        EXPECT_EQ(joined(bridge->sendFlowPorts().unwired()), "") << "the bridge's send flow";
    wired.operator()<discover::DappPage>(tab(2), "the discover tab");
    wired.operator()<TransactionListPage>(tab(3), "the records tab");
    tab(0);

    // The routes, each with the arguments its opener gives.
    wired.operator()<BridgeHistoryPage>(
        pushed(QStringLiteral("/bridge_history"), RouteArguments::of(handler)), "the bridge history");
    wired.operator()<CoinInfoPage>(
        pushed(QStringLiteral("/coin_info"), RouteArguments::list({ account, asset, address })), "the coin page");
    auto entry = std::make_shared<MutilChainAssetBean>();
    entry->assets = { asset };
    entry->cId = asset.cId;
    entry->symbol = asset.symbol;
    entry->name = asset.name;
    wired.operator()<MutilCoinPage>(
        pushed(QStringLiteral("/coin_info_new"), RouteArguments::list({ account, entry })), "the coin of all chains");
    wired.operator()<TokenListPage>(
        pushed(QStringLiteral("/token_list"), RouteArguments::list({ chain, account })), "the token list");
    wired.operator()<WalletTransferPage>(
        pushed(QStringLiteral("/transfer"), RouteArguments::list({ chain, asset, address })), "the transfer page");
    TranBean tran;
    tran.txId = QStringLiteral("0x") + QString(64, QLatin1Char('1'));
    wired.operator()<TranInfoPage>(
        pushed(QStringLiteral("/tran_info"), RouteArguments::list({ asset, tran, chain })), "the transaction detail");

    // WalletConnect's requests take the ports the page makes for them once connected.
    auto* connect = find.operator()<WalletConnectPage>(pushed(QStringLiteral("/wallet_connect"),
        RouteArguments::list(
            { QStringLiteral("wc:unreachable@2?relay-protocol=irn&symKey=00"), evm, account, onChain })));
    ASSERT_TRUE(connect);
    EXPECT_EQ(joined(in([&] { return WalletConnectPage::walletPorts(connect).unwired(); })), "")
        << "WalletConnect's requests";
    leave(app, finished);
}

} // namespace
