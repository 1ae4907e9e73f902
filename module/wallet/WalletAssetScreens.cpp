#include "WalletAssetScreens.h"

#include "MainApp.h"
#include "dapp/discover/DappPage.h"
#include "os/Log.h"
#include "shell/ShellContext.h"
#include "wallet/WalletPages.h"
#include "wallet/context/FeatureProviders.h"
#include "wallet/context/Unobserved.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/context/records/TransactionListProvider.h"
#include "wallet/context/token/CoinInfoProvider.h"
#include "wallet/context/token/TokenListProvider.h"
#include "wallet/data/api/ServiceAPi.h"
#include "wallet/data/api/ServiceApiSettings.h"
#include "wallet/data/remote/rpc/RpcService.h"
#include "wallet/data/remote/rpc/WalletCoreLink.h"
#include "wallet/pages/bridge/BridgePage.h"
#include "wallet/screens/CoinInfoPage.h"
#include "wallet/screens/HomePage.h"
#include "wallet/screens/MutilCoinPage.h"
#include "wallet/screens/TokenListPage.h"
#include "wallet/screens/TransactionListPage.h"
#include "wallet/screenutils/Utils.h"
#include "wallet/service/MarketService.h"
#include "wallet/service/sdk/EngineScope.h"
#include "wallet/service/sdk/WalletEngine.h"
#include "wallet/widgets/EmptyView.h"

#include <QVBoxLayout>

namespace {

MainApp* appOf(const QWidget* widget)
{
    for (QWidget* w = const_cast<QWidget*>(widget); w; w = w->parentWidget()) {
        if (auto* app = qobject_cast<MainApp*>(w))
            return app;
    }
    return nullptr;
}

// The root app's ports, looked up from `page` at each call.
WalletScreenPorts portsFrom(const std::shared_ptr<QPointer<QWidget>>& page)
{
    WalletScreenPorts ports;
    ports.openRoute = [page](QString route, RouteArguments arguments) -> QCoro::Task<QVariant> {
        MainApp* app = appOf(*page);
        if (!app)
            co_return QVariant();
        co_return co_await app->pushNamedAndWait(std::move(route), std::move(arguments));
    };
    ports.hasAccount = [page] {
        MainApp* app = appOf(*page);
        return app && app->screenPorts().hasAccount();
    };
    ports.showHome = [page] {
        if (MainApp* app = appOf(*page))
            app->rebuildHome();
    };
    ports.savePreference = [page](QString key, QString value) {
        if (MainApp* app = appOf(*page))
            app->screenPorts().savePreference(std::move(key), std::move(value));
    };
    ports.toast = [page](QString text, QVariant args) {
        if (MainApp* app = appOf(*page))
            app->screenPorts().toast(std::move(text), std::move(args));
    };
    ports.privateKeyOf = [page](qint64 aaId) -> QCoro::Task<PrivateKey> {
        MainApp* app = appOf(*page);
        if (!app)
            co_return PrivateKey();
        co_return co_await app->screenPorts().privateKeyOf(aaId);
    };
    ports.replaceRoute = [page](QWidget* current, QString route, RouteArguments arguments) {
        if (MainApp* app = appOf(*page))
            app->screenPorts().replaceRoute(current, std::move(route), std::move(arguments));
    };
    ports.walletChainIds = [page](qint64 accountId) -> QCoro::Task<QList<qint64>> {
        MainApp* app = appOf(*page);
        if (!app)
            co_return QList<qint64>();
        co_return co_await app->screenPorts().walletChainIds(accountId);
    };
    return ports;
}

TokenDetailDialog::Lookup tokenLookup()
{
    RpcService* rpc = &WalletEngine::current().rpcService();
    const shell::EngineRef engine = shell::EngineRef::current();
    return [rpc, engine](qint64 cId, QString contract) -> QCoro::Task<ContractInfo> {
        co_return co_await engine.run([&] { return rpc->getTokenInfo(cId, contract); });
    };
}

QString currencyMark()
{
    try {
        return MarketService::currencyMark();
    } catch (const std::exception&) {
        return QString(); // no app bridge: no fiat unit
    }
}

// The coin page of an asset at an address, embedded or not; its history loads once.
QWidget* coinPage(const std::shared_ptr<const brindle::ProviderScope>& scope, std::shared_ptr<AddressBean> address,
    std::optional<AssetBean> asset, bool embedded, const QString& route)
{
    if (!address)
        return new EmptyView;
    auto holder = std::make_shared<QPointer<QWidget>>();
    const WalletScreenPorts ports = portsFrom(holder);
    const TokenDetailDialog::Lookup lookup = tokenLookup();
    const QString mark = currencyMark();
    const shell::EngineRef engine = shell::EngineRef::current();
    CoinInfoProvider* provider = nullptr;
    try {
        provider = new CoinInfoProvider(scope, address, asset,
            [=](const std::shared_ptr<const brindle::ProviderScope>&, CoinInfoHandler& handler) -> QWidget* {
                const auto make = [&] { return new CoinInfoPage(handler, embedded, { ports, lookup, mark }); };
                QWidget* page = engine ? engine.run(make) : make();
                page->setProperty("walletRoute", route);
                page->setProperty("walletScreen", QStringLiteral("CoinInfoPage"));
                return page;
            });
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("coin page: ") + QString::fromUtf8(e.what()));
        return new EmptyView;
    }
    *holder = provider;
    provider->setObjectName(WalletPages::pageName(route) + QStringLiteral(".provider"));
    provider->useEffectOnce([](const std::shared_ptr<CoinInfoHandler>& h) {
        [[maybe_unused]] QCoro::Task<void> t
            = logUnobserved(h->fetchOwnBalance(), QStringLiteral("coin history load"), h);
    });
    return provider;
}

} // namespace

QWidget* WalletAssetScreens::homeTab(WalletHandler* walletHandler, SelectedTab* selected)
{
    auto holder = std::make_shared<QPointer<QWidget>>();
    HomePage::Ports ports;
    ports.screen = portsFrom(holder);
    ports.chains = &WalletEngine::current().chainService();
    ports.selectedTab = selected;
    ports.exitWallet = [holder] {
        if (MainApp* app = appOf(*holder))
            app->exitWallet();
    };
    ports.isValidAddress
        = [](const QString& text, int coinType) { return WalletCoreLink::isValidAddress(text, coinType); };
    ports.showChainTag = ServiceApiSettings::fromConfig().env == QLatin1String("dev");
    auto* page = new HomePage(*walletHandler, std::move(ports));
    *holder = page;
    return page;
}

QWidget* WalletAssetScreens::discoverTab(WalletHandler* walletHandler)
{
    auto holder = std::make_shared<QPointer<QWidget>>();
    discover::DappPage::Ports ports;
    ports.screen = portsFrom(holder);
    const std::weak_ptr<veneer::EngineContext> engine = walletengine::current();
    ports.fetch = [engine]() -> QCoro::Task<std::optional<QJsonValue>> {
        return walletengine::within(engine, [] { return WalletEngine::current().api().getDappData(); });
    };
    ports.openExternal = [holder](const QString& url) {
        if (*holder)
            Utils::launchURL(*holder, url);
    };
    auto* page = new discover::DappPage(walletHandler, std::move(ports));
    *holder = page;
    return page;
}

QWidget* WalletAssetScreens::recordsTab(
    WalletHandler* walletHandler, const std::shared_ptr<const brindle::ProviderScope>& scope)
{
    const Wallet& state = walletHandler->state();
    if (!scope || !state.account || !state.chain)
        return new EmptyView;
    auto holder = std::make_shared<QPointer<QWidget>>();
    TransactionListPage::Ports ports { portsFrom(holder), &WalletEngine::current().chainService(), walletHandler };
    const shell::EngineRef engine = shell::EngineRef::current();
    auto* provider = new TransactionListProvider(scope, state.chain, *state.account,
        [ports, engine](
            const std::shared_ptr<const brindle::ProviderScope>&, TransactionListHandler& handler) -> QWidget* {
            const auto make = [&] { return new TransactionListPage(handler, ports); };
            return engine ? engine.run(make) : make();
        });
    *holder = provider;
    provider->setObjectName(QStringLiteral("walletMain.records"));
    provider->useEffectOnce([](const std::shared_ptr<TransactionListHandler>& handler) {
        [[maybe_unused]] QCoro::Task<void> load
            = logUnobserved(handler->init(), QStringLiteral("wallet records load"), handler);
    });
    return provider;
}

void WalletAssetScreens::homeStateChanged(QWidget* rootPage)
{
    if (!rootPage)
        return;
    for (HomePage* home : rootPage->findChildren<HomePage*>())
        home->refresh();
    // The bridge page is no QObject class of its own: findChildren cannot tell
    // it apart. Its refresh remakes widgets of its own, so all are found first.
    QList<QPointer<QWidget>> bridges;
    for (QWidget* child : rootPage->findChildren<QWidget*>()) {
        if (dynamic_cast<BridgePage*>(child))
            bridges << child;
    }
    for (const QPointer<QWidget>& bridge : bridges) {
        if (bridge)
            static_cast<BridgePage*>(bridge.data())->walletChanged();
    }
}

QWidget* WalletAssetScreens::build(
    const WalletRoutePlan& plan, const std::shared_ptr<const brindle::ProviderScope>& scope)
{
    if (!plan.ok)
        return nullptr;
    const QString& route = plan.route.route;
    if (route == QLatin1String("/coin_info"))
        return coinPage(scope, plan.address, plan.asset, false, route);
    if (route == QLatin1String("/coin_info_new")) {
        ChainService* chains = &WalletEngine::current().chainService();
        MutilCoinPage::Ports ports;
        ports.chainOf = [chains](qint64 cId) { return chains->chainOf(cId); };
        // A tab is built on a tap, outside the engine's dispatch: its provider reads the engine's services.
        const shell::EngineRef engine = shell::EngineRef::current();
        ports.chainTab = [scope, route, engine](const AssetBean& asset, std::shared_ptr<AddressBean> address) {
            const auto make = [&] { return coinPage(scope, std::move(address), asset, true, route); };
            return engine ? engine.run(make) : make();
        };
        ports.tokenInfo = tokenLookup();
        ports.currencyMark = currencyMark();
        auto* page = new MutilCoinPage(*plan.account, plan.multiAsset, std::move(ports));
        page->setProperty("walletRoute", route);
        page->setProperty("walletScreen", plan.route.screen);
        return page;
    }
    if (route == QLatin1String("/token_list")) {
        ChainService* chains = &WalletEngine::current().chainService();
        auto holder = std::make_shared<QPointer<QWidget>>();
        TokenListPage::Ports ports;
        ports.screen = portsFrom(holder);
        ports.chainOf = [chains](qint64 cId) { return chains->chainOf(cId); };
        ports.account = *plan.account;
        ports.tokenInfo = tokenLookup();
        ports.isValidAddress
            = [](const QString& text, int coinType) { return WalletCoreLink::isValidAddress(text, coinType); };
        // The page outlives the provider's rebuilds: its search keeps its text and focus.
        auto kept = std::make_shared<QPointer<TokenListPage>>();
        const shell::EngineRef engine = shell::EngineRef::current();
        auto* provider = new TokenListProvider(scope, plan.chain, *plan.account,
            [ports, kept, engine, route](
                const std::shared_ptr<const brindle::ProviderScope>&, TokenListHandler& handler) -> QWidget* {
                if (!*kept) {
                    const auto make = [&] { return new TokenListPage(handler, ports); };
                    *kept = engine ? engine.run(make) : make();
                    (*kept)->setProperty("walletRoute", route);
                    (*kept)->setProperty("walletScreen", QStringLiteral("TokenListPage"));
                } else {
                    (*kept)->refresh();
                }
                auto* shell = new QWidget;
                shell->setProperty("walletRoute", route);
                shell->setProperty("walletScreen", QStringLiteral("TokenListPage"));
                auto* layout = new QVBoxLayout(shell);
                layout->setContentsMargins(0, 0, 0, 0);
                layout->addWidget(*kept);
                return shell;
            });
        *holder = provider;
        provider->setObjectName(WalletPages::pageName(route) + QStringLiteral(".provider"));
        provider->setProperty("walletRoute", route);
        provider->setProperty("walletScreen", plan.route.screen);
        provider->useEffectOnce([](const std::shared_ptr<TokenListHandler>& h) {
            [[maybe_unused]] QCoro::Task<void> t
                = logUnobserved(h->refreshToken(), QStringLiteral("token list load"), h);
        });
        return provider;
    }
    return nullptr;
}
