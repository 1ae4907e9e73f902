#include "wallet/WalletRoutes.h"

#include "harness/TestSupport.h"
#include "shell/AppStrings.h"
#include "shell/Navigator.h"
#include "wallet/WalletIntroScreen.h"
#include "wallet/WalletPages.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

using MultiPtr = std::shared_ptr<MutilChainAssetBean>;

std::shared_ptr<ChainBean> aChain()
{
    return std::make_shared<ChainBean>();
}
std::shared_ptr<AddressBean> anAddress()
{
    return std::make_shared<AddressBean>();
}

} // namespace

TEST(WalletRoutes, TableHasEveryRouteOnceWithItsScreen)
{
    const QList<WalletRoute>& all = WalletRoutes::all();
    ASSERT_EQ(all.size(), 38);
    QSet<QString> names;
    for (const WalletRoute& r : all)
        names.insert(r.route);
    EXPECT_EQ(names.size(), 38);
    EXPECT_EQ(WalletRoutes::find(QStringLiteral("/"))->provider, QStringLiteral("WalletProvider"));
    EXPECT_EQ(WalletRoutes::find(QStringLiteral("/transfer"))->screen, QStringLiteral("WalletTransferPage"));
    EXPECT_FALSE(WalletRoutes::plan(QStringLiteral("/no_such_route")));
}

TEST(WalletRoutes, UnavailableRoutesCarryTheirTitles)
{
    const QList<std::pair<QString, QString>> rows = {
        { QStringLiteral("/multi_sign_create"), QStringLiteral("多签创建") },
        { QStringLiteral("/multi_sign_import"), QStringLiteral("多签导入") },
        { QStringLiteral("/multi_sign_account_manager"), QStringLiteral("多签账户管理") },
        { QStringLiteral("/multi_sign_transfer_confirm"), QStringLiteral("多签交易确认") },
        { QStringLiteral("/multi_sign_create_loading"), QStringLiteral("多签创建中") },
        { QStringLiteral("/select_wallet"), QStringLiteral("选择钱包") },
        { QStringLiteral("/nft_info"), QStringLiteral("藏品详情") },
    };
    for (const auto& [route, title] : rows) {
        const WalletRoutePlan plan = *WalletRoutes::plan(route);
        EXPECT_EQ(plan.route.screen, QStringLiteral("UnavailablePage"));
        EXPECT_EQ(shell::S().text(plan.route.title), title);
        const QString message
            = route == QLatin1String("/nft_info") ? QStringLiteral("功能建设中") : QStringLiteral("多签功能未开启");
        EXPECT_EQ(shell::S().text(plan.route.message), message);
        std::unique_ptr<QWidget> page(WalletPages::build(plan));
        EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("appBar.title"))->text(), title);
        EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("unavailable.message"))->text(), message);
    }
}

TEST(WalletRoutes, ArgumentTable)
{
    const auto chain = aChain();
    const auto address = anAddress();
    const auto multi = std::make_shared<MutilChainAssetBean>();
    AssetBean asset;
    asset.symbol = QStringLiteral("USDT");
    AccountBean account;
    account.accountName = QStringLiteral("w");

    // "/transfer" with three items: no text, no multi-chain asset.
    WalletRoutePlan p
        = *WalletRoutes::plan(QStringLiteral("/transfer"), RouteArguments::list({ chain, asset, address }));
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.chain, chain);
    EXPECT_EQ(p.asset->symbol, QStringLiteral("USDT"));
    EXPECT_EQ(p.address, address);
    EXPECT_EQ(p.text, QString());
    EXPECT_FALSE(p.multiAsset);
    // With five items whose [3] is a text and last a multi-chain asset: both passed.
    p = *WalletRoutes::plan(
        QStringLiteral("/transfer"), RouteArguments::list({ chain, nullptr, address, QStringLiteral("0xto"), multi }));
    EXPECT_TRUE(p.ok);
    EXPECT_FALSE(p.asset);
    EXPECT_EQ(p.text, QStringLiteral("0xto"));
    EXPECT_EQ(p.multiAsset, multi);
    // A chain missing: an error view, not a crash.
    p = *WalletRoutes::plan(QStringLiteral("/transfer"), RouteArguments::list({ QStringLiteral("x"), asset, address }));
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.problem, QStringLiteral("[0] must be a ChainBean"));
    std::unique_ptr<QWidget> error(WalletPages::build(p));
    EXPECT_TRUE(error->property("routeError").toBool());

    // "/select_coin": the selected index is the position of [2] in [0], -1 when absent.
    const QList<qint64> ids { 5, 9, 12 };
    const QList<MultiPtr> coins { multi };
    EXPECT_EQ(WalletRoutes::plan(QStringLiteral("/select_coin"), RouteArguments::list({ ids, coins, qint64(9) }))
                  ->selectedIndex,
        1);
    EXPECT_EQ(WalletRoutes::plan(QStringLiteral("/select_coin"), RouteArguments::list({ ids, coins, qint64(7) }))
                  ->selectedIndex,
        -1);

    // "/wallet_create_success" without arguments gets "".
    p = *WalletRoutes::plan(QStringLiteral("/wallet_create_success"));
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.text, QString());
    EXPECT_EQ(
        WalletRoutes::plan(QStringLiteral("/wallet_create_success"), RouteArguments::of(QStringLiteral("done")))->text,
        QStringLiteral("done"));
    EXPECT_EQ(WalletRoutes::plan(QStringLiteral("/wallet_create_success"), RouteArguments::of(qint64(3)))->text,
        QStringLiteral("3"))
        << "any argument by its text form";

    // "/select_type_chain" takes a network group or none.
    TypeChain group;
    group.name = QStringLiteral("EVM");
    EXPECT_EQ(WalletRoutes::plan(QStringLiteral("/select_type_chain"), RouteArguments::of(group))->typeChain, group);
    EXPECT_FALSE(WalletRoutes::plan(QStringLiteral("/select_type_chain"))->typeChain.has_value());

    // "/coin_info" needs an account first; "/chain_node" a chain; "/add_chain" takes one or none.
    EXPECT_FALSE(WalletRoutes::plan(QStringLiteral("/coin_info"), RouteArguments::list({ chain, asset, address }))->ok);
    EXPECT_TRUE(
        WalletRoutes::plan(QStringLiteral("/coin_info"), RouteArguments::list({ account, nullptr, address }))->ok);
    EXPECT_FALSE(WalletRoutes::plan(QStringLiteral("/chain_node"))->ok);
    EXPECT_EQ(WalletRoutes::plan(QStringLiteral("/chain_node"), RouteArguments::of(chain))->chain, chain);
    EXPECT_TRUE(WalletRoutes::plan(QStringLiteral("/add_chain"))->ok);

    // The browser pages read [url, chain, account, address].
    p = *WalletRoutes::plan(QStringLiteral("/dapp_browser"),
        RouteArguments::list({ QStringLiteral("https://dapp.example"), chain, account, address }));
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.text, QStringLiteral("https://dapp.example"));
    EXPECT_EQ(p.account->accountName, QStringLiteral("w"));
    EXPECT_FALSE(
        WalletRoutes::plan(QStringLiteral("/global_browser"), RouteArguments::list({ QStringLiteral("u"), chain }))
            ->ok);

    // "/wallet_manager": account, then an optional flag and chain.
    p = *WalletRoutes::plan(QStringLiteral("/wallet_manager"), RouteArguments::list({ account, true, chain }));
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.chain, chain);
    EXPECT_FALSE(WalletRoutes::plan(QStringLiteral("/bridge"))->ok);
    // "/bridge_history": the bridge page's handler; anything else counts as none.
    EXPECT_TRUE(WalletRoutes::plan(QStringLiteral("/bridge_history"), RouteArguments::of(QStringLiteral("x")))->ok);
    EXPECT_EQ(
        WalletRoutes::plan(QStringLiteral("/bridge_history"), RouteArguments::of(QStringLiteral("x")))->walletHandler,
        nullptr);
}

TEST(WalletRoutes, WelcomeRevealsThenEndsInVirtualTime)
{
    testsupport::VirtualTime time;
    auto* home = new QWidget;
    home->setObjectName(WalletPages::pageName(QStringLiteral("/")));
    shell::Navigator navigator(home);
    navigator.resize(390, 844);
    auto* welcome = new WelcomeScreen([&] { navigator.pop(); });
    navigator.push(welcome);
    navigator.show();
    QPointer<WalletIntroScreen> alive(welcome);
    auto* column = welcome->findChild<QWidget*>(QStringLiteral("walletWelcome.column"));
    EXPECT_EQ(column->y(), -80);
    time.advance(299);
    EXPECT_FALSE(welcome->shown());
    time.advance(1);
    EXPECT_TRUE(welcome->shown());
    testsupport::finishAnimations(welcome);
    EXPECT_EQ(column->y(), WalletIntroScreen::shownTop(WalletIntroScreen::Kind::welcome, welcome->height()));
    EXPECT_EQ(welcome->findChild<QLabel*>(QStringLiteral("walletWelcome.greeting"))->text(),
        QStringLiteral("Welcome to the world of WEB3")); // the Chinese catalogue words it so
    testsupport::screenshot(welcome, QStringLiteral("wallet-welcome"));
    time.advance(1199);
    EXPECT_EQ(navigator.top(), welcome);
    time.advance(1);
    testsupport::drainEvents();
    EXPECT_EQ(navigator.top(), home);
    EXPECT_FALSE(alive);
}

TEST(WalletRoutes, PagesLook)
{
    std::unique_ptr<QWidget> unavailable(WalletPages::build(*WalletRoutes::plan(QStringLiteral("/multi_sign_create"))));
    testsupport::screenshot(unavailable.get(), QStringLiteral("wallet-unavailable"));
    std::unique_ptr<QWidget> policy(WalletPages::build(*WalletRoutes::plan(QStringLiteral("/privacy_policy"))));
    const QString text = policy->findChild<QLabel*>(QStringLiteral("privacyPolicy.text"))->text();
    for (const char* heading : { "1. 适用范围", "2. 信息使用", "3. 信息披露", "4. 信息存储和交换", "5. Cookie的使用",
             "6. 信息安全", "7.本隐私政策的更改" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
    testsupport::screenshot(policy.get(), QStringLiteral("wallet-privacy-policy"));
    std::unique_ptr<QWidget> empty(WalletPages::build(*WalletRoutes::plan(QStringLiteral("/receive"))));
    EXPECT_EQ(empty->objectName(), QStringLiteral("wallet/receive"));
    testsupport::screenshot(empty.get(), QStringLiteral("wallet-route-placeholder"));
    testsupport::VirtualTime time;
    ExitScreen exit({});
    exit.resize(390, 844);
    time.advance(300);
    testsupport::screenshot(&exit, QStringLiteral("wallet-exit"));
    EXPECT_EQ(exit.findChild<QWidget*>(QStringLiteral("walletExit.column"))->y(), 844 / 4);
}
