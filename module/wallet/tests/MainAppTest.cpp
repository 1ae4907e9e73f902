#include "wallet/MainApp.h"

#include "MainAppFixture.h"
#include "dapp/browser/BrowserPage.h"
#include "dapp/dappbrowser/DappBrowserPage.h"
#include "kit/BottomSheets.h"
#include "kit/SubmitButton.h"
#include "shell/EntryStart.h"
#include "shell/Navigator.h"
#include "shell/ShellContext.h"
#include "ui/Toast.h"
#include "wallet/WalletIntroScreen.h"
#include "wallet/WalletTheme.h"
#include "wallet/context/FeatureProviders.h"
#include "wallet/context/addressbook/AddressBookProviders.h"
#include "wallet/context/dapp/DappBrowserProvider.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/context/home/WalletProvider.h"
#include "wallet/context/manager/AccountManagerProvider.h"
#include "wallet/context/manager/ChainManagerProvider.h"
#include "wallet/context/manager/WalletManagerProvider.h"
#include "wallet/context/records/TransactionListProvider.h"
#include "wallet/context/setup/WalletSetupProvider.h"
#include "wallet/context/token/CoinInfoProvider.h"
#include "wallet/context/token/TokenListProvider.h"
#include "wallet/context/transfer/WalletTransferProvider.h"
#include "wallet/l10n/AppLocalizations.h"
#include "wallet/pages/bridge/BridgePage.h"
#include "wallet/pages/bridge/SwapPage.h"
#include "wallet/screens/WalletMainPage.h"
#include "wallet/screens/WalletTabButton.h"
#include "wallet/service/AccountService.h"
#include "wallet/service/AddressService.h"
#include "wallet/service/ChainService.h"
#include "wallet/service/sdk/NimboWalletSdk.h"
#include "wallet/service/sdk/SdkRuntime.h"
#include "wallet/utils/SpUtil.h"
#include "wallet/utils/WalletLocale.h"
#include "wallet/utils/WalletToastHost.h"

#include <QAbstractButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using evmtest::await;
using namespace wallettest;

namespace {

class MainAppTest : public MainAppFixture { };

} // namespace

TEST_F(MainAppTest, WelcomeThenIntroThenExitLeavesTheWallet)
{
    bool finished = false;
    MainApp* app = open(finished);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->navigator()->depth(), 2);
    EXPECT_TRUE(dynamic_cast<WelcomeScreen*>(app->navigator()->top())) << "the welcome screen opens over the home";
    EXPECT_EQ(app->navigator()->home()->property("walletScreen").toString(), QStringLiteral("IntroPage"))
        << "no wallet yet";
    EXPECT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000))
        << "the welcome screen ends itself";
    testsupport::screenshot(app, QStringLiteral("wallet-root-intro"));

    EXPECT_TRUE(app->pushNamed(QStringLiteral("/nft_info")));
    EXPECT_FALSE(app->pushNamed(QStringLiteral("/missing")));
    app->exitWallet();
    EXPECT_EQ(app->navigator()->depth(), 1);
    EXPECT_TRUE(testsupport::runUntil([&] { return root->depth() == 1; }, 4000)) << "leaving pops the wallet";
    ASSERT_TRUE(testsupport::runUntil([&] { return finished; }, 4000)) << "and ends the opening";
    EXPECT_EQ(await(in([&] { return getStringFromLocalStorage(QStringLiteral("enterWeb3"), engine.get()); })),
        QStringLiteral("0"));
}

TEST_F(MainAppTest, SystemBackStaysInTheWalletAndTheIntroScreensRefuseIt)
{
    bool finished = false;
    MainApp* app = open(finished);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->font().family(), QString::fromLatin1(WalletTheme::kFontFamily));
    EXPECT_TRUE(systemBack()) << "the wallet handles the back";
    EXPECT_EQ(app->navigator()->depth(), 2) << "the welcome screen refuses it";
    EXPECT_EQ(root->depth(), 2);
    ASSERT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000));

    ASSERT_TRUE(app->pushNamed(QStringLiteral("/nft_info")));
    EXPECT_TRUE(systemBack());
    EXPECT_EQ(app->navigator()->depth(), 1) << "a wallet page pops as usual";
    EXPECT_TRUE(systemBack());
    EXPECT_EQ(root->depth(), 2) << "the wallet's home does not leave the wallet";

    app->exitWallet();
    EXPECT_TRUE(systemBack());
    EXPECT_TRUE(dynamic_cast<ExitScreen*>(app->navigator()->top())) << "the exit screen refuses it";
    EXPECT_EQ(root->depth(), 2);
    EXPECT_TRUE(testsupport::runUntil([&] { return root->depth() == 1; }, 4000));
    EXPECT_TRUE(testsupport::runUntil([&] { return finished; }, 4000));
    EXPECT_FALSE(systemBack()) << "nothing left to pop on the finance home";
}

TEST_F(MainAppTest, LanguageChangeReachesTheWalletPages)
{
    bool finished = false;
    MainApp* app = open(finished);
    ASSERT_TRUE(app);
    const QString before = in([] { return WalletLocale::languageNotifier().value(); });
    const QString other = before == QLatin1String("ja") ? QStringLiteral("ko") : QStringLiteral("ja");
    in([&] { WalletLocale::languageNotifier().setValue(QStringLiteral("zh_CN")); });
    ASSERT_NE(app->localizations().of<AppLocalizations>(), nullptr);
    EXPECT_EQ(app->localizations().locale().toString(), QStringLiteral("zh"));
    EXPECT_EQ(app->localizations().of<AppLocalizations>()->message(2), QStringLiteral("无更多数据"));
    in([&] { WalletLocale::languageNotifier().setValue(QStringLiteral("en")); });
    EXPECT_EQ(app->localizations().of<AppLocalizations>()->message(2), QStringLiteral("No More Data"));
    // The kit's dialogs, below the wallet, take its texts too.
    EXPECT_EQ(in([] { return kit::walletI18n(QStringLiteral("取消")); }), QStringLiteral("Cancel"));
    const int rebuilds = app->languageRebuilds();
    in([&] { WalletLocale::languageNotifier().setValue(other); });
    EXPECT_EQ(app->languageRebuilds(), rebuilds + 1);
    in([&] { WalletLocale::languageNotifier().setValue(other); });
    EXPECT_EQ(app->languageRebuilds(), rebuilds + 1) << "an unchanged locale rebuilds nothing";
    in([&] { WalletLocale::languageNotifier().setValue(before); });
    EXPECT_EQ(app->languageRebuilds(), rebuilds + 2);
    leave(app, finished);
}

TEST_F(MainAppTest, ToastsAndSystemBarsTakeTheWalletsLook)
{
    // Whatever the finance page set before, the wallet's bars are its own.
    in([] { shell::setupSystemUi(true); });
    bool finished = false;
    MainApp* app = open(finished);
    ASSERT_TRUE(app);
    const shell::SystemUiStyle bars = in([] { return shell::ShellContext::systemUi(); });
    EXPECT_EQ(bars.statusBarColor, 0u) << "transparent status bar";
    EXPECT_TRUE(bars.statusBarIconsDark);
    EXPECT_EQ(bars.navigationBarColor, 0xFFFFFFFFu) << "white navigation bar";
    EXPECT_TRUE(bars.navigationBarIconsDark);

    ASSERT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000));
    Toast* toast = WalletToastHost::show(app->navigator()->top(), QStringLiteral("当前代币已添加"));
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->parentWidget(), app->window());
    EXPECT_EQ(toast->text(), QStringLiteral("当前代币已添加"));
    EXPECT_EQ(toast->geometry().center(), app->window()->rect().center()) << "centred";
    EXPECT_TRUE(toast->styleSheet().contains(QStringLiteral("rgba(0,0,0,222)"))) << "black at 87 %";
    const QImage shot = testsupport::screenshot(app->window(), QStringLiteral("wallet-toast"));
    ASSERT_FALSE(shot.isNull());
    const QPoint inside = toast->geometry().topLeft() + QPoint(4, toast->height() / 2);
    EXPECT_LT(qGray(shot.pixel(inside * shot.devicePixelRatio())), 60) << "a dark box over the white intro page";
    // A second toast takes the place of the first.
    Toast* next = WalletToastHost::show(app, QStringLiteral("请输入正确的地址"));
    ASSERT_TRUE(next);
    const QList<Toast*> toasts = app->window()->findChildren<Toast*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(std::count_if(toasts.begin(), toasts.end(), [](Toast* t) { return t->isShowing(); }), 1);
    leave(app, finished);
}

TEST(WalletTheme, ButtonsTakeTheAccentAndTheWalletShape)
{
    QWidget page;
    page.setObjectName(QStringLiteral("walletTheme"));
    page.resize(390, 220);
    auto* column = new QVBoxLayout(&page);
    const auto tap = [] { };
    auto* filled = WalletTheme::filledButton(&page, QStringLiteral("确认"), tap);
    auto* disabled = WalletTheme::filledButton(&page, QStringLiteral("确认"), {});
    auto* outlined = WalletTheme::outlinedButton(&page, QStringLiteral("取消"), tap);
    filled->setObjectName(QStringLiteral("walletTheme.filled"));
    disabled->setObjectName(QStringLiteral("walletTheme.disabled"));
    outlined->setObjectName(QStringLiteral("walletTheme.outlined"));
    for (QWidget* b :
        { static_cast<QWidget*>(filled), static_cast<QWidget*>(disabled), static_cast<QWidget*>(outlined) })
        column->addWidget(b);
    page.show();

    const QColor accent = kit::CTheme::of(&page).accent();
    EXPECT_EQ(accent.rgba(), 0xFF0978FEu);
    EXPECT_EQ(filled->fillColor(), accent);
    EXPECT_EQ(disabled->fillColor().alpha(), WalletTheme::kDisabledAlpha);
    EXPECT_EQ(disabled->fillColor().rgb(), accent.rgb());
    EXPECT_EQ(filled->style().textColor, kit::CTheme::of(&page).white());
    EXPECT_EQ(outlined->style().borderColor, accent);
    EXPECT_EQ(outlined->style().textColor, accent);
    EXPECT_DOUBLE_EQ(outlined->borderWidth(), WalletTheme::kOutlineWidth);
    for (const kit::SubmitButton* b : { filled, disabled, outlined }) {
        EXPECT_EQ(b->style().titleSize, kit::FontSize::headline);
        EXPECT_EQ(b->style().height, WalletTheme::kButtonHeight);
        EXPECT_EQ(b->style().radius, WalletTheme::kButtonRadius);
    }
    EXPECT_FALSE(testsupport::screenshot(&page, QStringLiteral("wallet-theme-buttons")).isNull());
}

namespace {

// What a provider route must give the page it builds: its own handler through
// the feature's hook, and its start run once however often it builds.
template <class Provider, class Hook> typename Provider::HandlerType* providerOf(QWidget* top, Hook hook, int effects)
{
    auto* provider = dynamic_cast<Provider*>(top);
    if (!provider) {
        ADD_FAILURE() << "no provider over " << top->objectName().toStdString();
        return nullptr;
    }
    EXPECT_EQ(&hook(provider->scope().get()), &provider->handler()) << "the page's hook reads its provider's handler";
    EXPECT_TRUE(provider->child() && provider->child()->property("walletRoute").isValid());
    testsupport::drainEvents();
    provider->build();
    testsupport::drainEvents();
    EXPECT_EQ(provider->effectRuns(), effects) << top->objectName().toStdString();
    return &provider->handler();
}

} // namespace

TEST_F(MainAppTest, FeatureRoutesBuildTheirProviderAndRunTheirStartOnce)
{
    bool finished = false;
    MainApp* app = open(finished);
    ASSERT_TRUE(app);
    ASSERT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000));
    const AccountBean account = nodeWallet(app);
    WalletDependencies& deps = brindle::readHandler(app->scope().get(), walletDependenciesProvider());
    std::shared_ptr<AddressBean> address;
    std::shared_ptr<ChainBean> chain;
    for (const auto& a : *account.addresses) {
        chain = in([&] { return deps.chainService->chainOf(a->cId); });
        if (chain && chain->chainId == ChainBean::kEvm && chain->networkId == evmnode::AnvilNode::kChainId) {
            address = a;
            break;
        }
    }
    ASSERT_TRUE(address) << "the wallet's address on the node";
    const auto push = [&](const QString& route, const RouteArguments& args = {}) {
        EXPECT_TRUE(app->pushNamed(route, args));
        return app->navigator()->top();
    };

    auto* setup = providerOf<WalletSetupProvider>(push(QStringLiteral("/create")), useWalletSetup, 1);
    ASSERT_TRUE(setup);
    EXPECT_EQ(WalletSetupHandler::wordsOf(setup->state().mnemonic.value_or(QString())).size(), 12) << "a new mnemonic";
    auto* backup = providerOf<WalletSetupProvider>(
        push(QStringLiteral("/create"), RouteArguments::of(account)), useWalletSetup, 1);
    ASSERT_TRUE(backup);
    EXPECT_TRUE(testsupport::runUntil([&] { return backup->state().mnemonic.has_value(); }, 4000))
        << "the wallet's own words";
    EXPECT_EQ(backup->state().mnemonic, QString::fromLatin1(evmnode::AnvilNode::kMnemonic));
    auto* import = providerOf<WalletSetupProvider>(push(QStringLiteral("/import")), useWalletSetup, 1);
    ASSERT_TRUE(import);
    EXPECT_FALSE(import->state().chainList.isEmpty());

    const AssetBean native = nativeAsset(*chain, *address);
    auto* transfer = providerOf<WalletTransferProvider>(
        push(QStringLiteral("/transfer"), RouteArguments::list({ chain, native, address })), useWalletTransfer, 1);
    ASSERT_TRUE(transfer);
    EXPECT_EQ(transfer->chain(), chain);
    EXPECT_TRUE(testsupport::runUntil([&] { return transfer->state().gasPrice > 0; }, 4000)) << "the fee estimate";

    auto* coin = providerOf<CoinInfoProvider>(
        push(QStringLiteral("/coin_info"), RouteArguments::list({ account, nullptr, address })), useCoinInfo, 1);
    ASSERT_TRUE(coin);
    EXPECT_FALSE(coin->asset().has_value()) << "a coin page without an asset";
    // The token list loads its tokens once, on its first build.
    providerOf<TokenListProvider>(
        push(QStringLiteral("/token_list"), RouteArguments::list({ chain, account })), useTokenList, 1);

    auto* networks = providerOf<ChainManagerProvider>(push(QStringLiteral("/chain_manager")), useChainManager, 1);
    ASSERT_TRUE(networks);
    EXPECT_EQ(networks->state().chainList.size(), deps.chainService->ChainList().size());
    auto* wallets = providerOf<WalletManagerProvider>(
        push(QStringLiteral("/wallet_manager"), RouteArguments::list({ account, false, chain })), useWalletManager, 1);
    ASSERT_TRUE(wallets);
    EXPECT_EQ(wallets->currentAccount, account);
    EXPECT_TRUE(testsupport::runUntil([&] { return wallets->refreshesRunning() == 0; }, 4000));
    for (const QString& route : { QStringLiteral("/account_manager"), QStringLiteral("/security") }) {
        const RouteArguments args
            = route == QLatin1String("/security") ? RouteArguments::of(account) : RouteArguments::list({ account });
        auto* one = providerOf<AccountManagerProvider>(push(route, args), useAccountManager, 1);
        ASSERT_TRUE(one);
        EXPECT_EQ(one->state().accountBean, account) << route.toStdString();
    }
    // The browsers keep their handler for the page's life: the single-tab
    // browser's provider holds its page without rebuilding it.
    const RouteArguments dappArguments
        = RouteArguments::list({ QStringLiteral("http://127.0.0.1:9"), chain, account, address });
    QWidget* singleTop = push(QStringLiteral("/dapp_browser"), dappArguments);
    auto* single = singleTop->findChild<DappBrowserPage*>();
    ASSERT_TRUE(single);
    EXPECT_EQ(single->handler().state().title, QStringLiteral("http://127.0.0.1:9"));
    auto* multi = qobject_cast<browser::BrowserPage*>(push(QStringLiteral("/global_browser"), dappArguments));
    ASSERT_TRUE(multi);
    ASSERT_TRUE(multi->scope()->handler());
    EXPECT_EQ(multi->scope()->handler()->state().title, QStringLiteral("http://127.0.0.1:9"));
    EXPECT_EQ(multi->scope()->handler()->state().chainBean, chain);

    // "/" builds the home now that a wallet exists; so does the home at the bottom when rebuilt.
    QWidget* pushedHome = push(QStringLiteral("/"));
    auto* homeProvider = pushedHome->findChild<WalletProvider*>();
    ASSERT_TRUE(homeProvider) << "the home over the new wallet";
    EXPECT_EQ(&useWallet(homeProvider->scope().get()), &homeProvider->handler());
    EXPECT_TRUE(testsupport::runUntil([&] { return homeProvider->handler().state().account.has_value(); }, 4000))
        << "its start ran";
    EXPECT_EQ(homeProvider->effectRuns(), 1);
    EXPECT_EQ(app->homeHandler(), nullptr) << "the bottom home still shows the intro page";
    app->rebuildHome();
    ASSERT_TRUE(app->homeHandler());
    EXPECT_TRUE(testsupport::runUntil([&] { return app->homeHandler()->state().account.has_value(); }, 4000));
    EXPECT_TRUE(testsupport::runUntil([&] { return !app->homeHandler()->state().loading; }, 8000));

    EXPECT_TRUE(in([&] { return addressBookStateProvider(app->scope().get()) != nullptr; }))
        << "the opening's address book";

    QWidget* welcome = push(QStringLiteral("/welcome"));
    EXPECT_TRUE(dynamic_cast<WelcomeScreen*>(welcome));
    const int depth = app->navigator()->depth();
    EXPECT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == depth - 1; }, 4000))
        << "it ends itself";
    leave(app, finished);
}

TEST_F(MainAppTest, HomeWithAWalletIsTheRootWithFourTabsOverTheHomesState)
{
    bool finished = false;
    MainApp* app = open(finished);
    ASSERT_TRUE(app);
    ASSERT_TRUE(homeOverNodeWallet(app)) << "the route's start sets the wallet and the chain";
    testsupport::drainEvents();
    QPointer<WalletMainPage> main = app->navigator()->home()->findChild<WalletMainPage*>();
    ASSERT_TRUE(main);
    EXPECT_EQ(await(in([&] { return getStringFromLocalStorage(QStringLiteral("enterWeb3"), engine.get()); })),
        QStringLiteral("1"));

    // Taps arrive with no engine current: the trade and records pages read the wallet's services.
    main->findChild<WalletTabButton*>(QStringLiteral("walletMain.tab1"))->click();
    ASSERT_TRUE(main->currentPage());
    EXPECT_TRUE(dynamic_cast<SwapPage*>(main->currentPage())) << main->currentPage()->objectName().toStdString();
    // The bridge page as the app builds it: every port it calls without a fallback of its own is wired.
    // The page is no QObject class of its own: findChild cannot tell it apart.
    const BridgePage* bridge = nullptr;
    for (QWidget* child : main->currentPage()->findChildren<QWidget*>()) {
        if (!bridge)
            bridge = dynamic_cast<const BridgePage*>(child);
    }
    ASSERT_TRUE(bridge);
    EXPECT_TRUE(bridge->ports().walletHandler);
    EXPECT_TRUE(bridge->ports().chains);
    EXPECT_TRUE(bridge->ports().openRoute) << "the history";
    EXPECT_TRUE(bridge->ports().pickAsset) << "the coin picker of each side";
    EXPECT_TRUE(bridge->ports().keyOf) << "the signing key";
    main->findChild<WalletTabButton*>(QStringLiteral("walletMain.tab3"))->click();
    auto* records = dynamic_cast<TransactionListProvider*>(main->currentPage());
    ASSERT_TRUE(records) << "the records tab lists the home's chain and wallet";
    // The home's state changes (balances, prices) leave the selected tab and its page alone.
    QPointer<QWidget> shown = main->currentPage();
    dynamic_cast<WalletProvider*>(main->parentWidget()->parentWidget())->build();
    testsupport::drainEvents();
    ASSERT_TRUE(main);
    EXPECT_EQ(app->navigator()->home()->findChild<WalletMainPage*>(), main.data());
    EXPECT_EQ(main->currentPage(), shown.data());
    EXPECT_EQ(main->selectedTab()->value(), 3);
    main->findChild<WalletTabButton*>(QStringLiteral("walletMain.tab0"))->click();
    EXPECT_EQ(main->pagesBuilt(), 4);
    testsupport::screenshot(app, QStringLiteral("wallet-root-tabs"));
    // The home tab leads out of the wallet.
    QWidget* home = main->findChild<QWidget*>(QStringLiteral("walletHome"));
    ASSERT_TRUE(home);
    QWidget* exit = home->findChild<QWidget*>(QStringLiteral("walletHome.exit"));
    ASSERT_TRUE(exit);
    testsupport::tap(exit);
    EXPECT_TRUE(testsupport::runUntil([&] { return root->depth() == 1; }, 4000)) << "leaving pops the wallet";
    EXPECT_TRUE(testsupport::runUntil([&] { return finished; }, 4000)) << "and ends the opening";
}

TEST_F(MainAppTest, ScreenMetricsComeFromTheFirstPortraitBuildOfTheHome)
{
    bool finished = false;
    MainApp* app = open(finished, QSize(844, 390));
    ASSERT_TRUE(app);
    testsupport::drainEvents();
    EXPECT_FALSE(in([] { return MainApp::screenMetrics().set; })) << "a landscape start records nothing";
    root->resize(390, 844);
    EXPECT_TRUE(testsupport::runUntil([&] { return in([] { return MainApp::screenMetrics().set; }); }, 4000));
    const MainApp::ScreenMetrics first = in([] { return MainApp::screenMetrics(); });
    EXPECT_EQ(first.width, 390);
    EXPECT_EQ(first.height, 844);
    root->resize(400, 900);
    app->rebuildHome();
    testsupport::drainEvents();
    EXPECT_EQ(in([] { return MainApp::screenMetrics().width; }), 390) << "later builds keep the first values";
    leave(app, finished);
}

TEST_F(MainAppTest, OpeningWithoutANavigatorFails)
{
    in([] { MainApp::install(); });
    try {
        await(in([] { return NimboWalletSdk::openWallet(nullptr); }));
        ADD_FAILURE() << "nothing could be shown";
    } catch (const NimboWalletSdkException& e) {
        EXPECT_EQ(e.code, QStringLiteral("SDK_OPEN_WALLET_FAILED"));
        EXPECT_TRUE(e.message.contains(QStringLiteral("no navigator"))) << e.message.toStdString();
    }
    EXPECT_EQ(in([] { return NimboWalletSdk::lifecycle().value(); }), NimboWalletLifecycleState::failed);
}
