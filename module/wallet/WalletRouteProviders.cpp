#include "WalletRouteProviders.h"

#include "dapp/browser/BrowserPage.h"
#include "dapp/browser/WalletBridgeProvider.h"
#include "dapp/dappbrowser/DappBrowserLogic.h"
#include "dapp/dappbrowser/DappBrowserPage.h"
#include "dapp/provider/DappWalletServices.h"
#include "dapp/walletconnect/WalletConnectPage.h"
#include "shell/Detached.h"
#include "shell/ShellContext.h"
#include "wallet/WalletAssetScreens.h"
#include "wallet/WalletPages.h"
#include "wallet/context/Unobserved.h"
#include "wallet/context/addressbook/AddressBookProviders.h"
#include "wallet/context/dapp/DappBrowserProvider.h"
#include "wallet/context/manager/AccountManagerProvider.h"
#include "wallet/context/manager/ChainManagerProvider.h"
#include "wallet/context/manager/WalletManagerProvider.h"
#include "wallet/context/setup/WalletSetupProvider.h"
#include "wallet/context/transfer/WalletTransferProvider.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/pages/manage/ManagePages.h"
#include "wallet/screens/AddressBookPage.h"
#include "wallet/screens/WalletCreatePage.h"
#include "wallet/screens/WalletImportPage.h"
#include "wallet/screens/WalletSecurityScreen.h"
#include "wallet/screenutils/Utils.h"
#include "wallet/service/sdk/WalletDependencies.h"
#include "wallet/service/sdk/WalletEngine.h"
#include "wallet/utils/SpUtil.h"

#include <QDesktopServices>

namespace {

// Every provider builds the route's page; the screens read the handler through their hook.
template <class Handler>
std::function<QWidget*(const std::shared_ptr<const brindle::ProviderScope>&, Handler&)> pageOf(
    const WalletRoutePlan& plan)
{
    return [plan](const std::shared_ptr<const brindle::ProviderScope>&, Handler&) { return WalletPages::build(plan); };
}

// A screen the route's provider makes itself carries the route as the table's pages do.
template <class Handler>
std::function<QWidget*(const std::shared_ptr<const brindle::ProviderScope>&, Handler&)> screenOf(
    const WalletRoutePlan& plan, std::function<QWidget*(Handler&)> make)
{
    // Rebuilds come from the store's scheduler, outside the engine's dispatch: the page's texts follow the engine's
    // language.
    const shell::EngineRef engine = shell::EngineRef::current();
    return [route = plan.route, make = std::move(make), engine](
               const std::shared_ptr<const brindle::ProviderScope>&, Handler& handler) {
        QWidget* page = engine ? engine.run([&] { return make(handler); }) : make(handler);
        page->setProperty("walletRoute", route.route);
        page->setProperty("walletScreen", route.screen);
        return page;
    };
}

template <class Provider> Provider* named(Provider* provider, const WalletRoutePlan& plan)
{
    provider->setObjectName(WalletPages::pageName(plan.route.route) + QStringLiteral(".provider"));
    return provider;
}

} // namespace

QWidget* WalletRouteProviders::build(const WalletRoutePlan& plan,
    const std::shared_ptr<const brindle::ProviderScope>& scope, const WalletScreenPorts& ports)
{
    if (!plan.ok)
        return nullptr;
    if (QWidget* page = ManagePages::build(plan, scope, ports))
        return page;
    const QString& route = plan.route.route;
    if (route == QLatin1String("/create")) {
        const WalletCreateFlow::Mode mode
            = plan.account ? WalletCreateFlow::Mode::backup : WalletCreateFlow::Mode::create;
        auto* p = named(new WalletSetupProvider(scope,
                            screenOf<WalletSetupHandler>(plan,
                                [mode, ports](WalletSetupHandler& handler) -> QWidget* {
                                    return new WalletCreatePage(handler, mode, ports);
                                })),
            plan);
        // With a wallet: back that one up; without: a new mnemonic.
        p->useEffectOnce([account = plan.account](const std::shared_ptr<WalletSetupHandler>& h) {
            if (account) [[maybe_unused]]
                QCoro::Task<void> t
                    = logUnobserved(h->initMnemonic(*account), QStringLiteral("wallet back-up start"), h);
            else
                h->generateMnemonic();
        });
        return p;
    }
    if (route == QLatin1String("/import")) {
        // The typed texts and the tab outlive the page's rebuilds.
        auto fields = std::make_shared<WalletImportPage::Fields>();
        auto* p = named(new WalletSetupProvider(scope,
                            screenOf<WalletSetupHandler>(plan,
                                [fields, ports](WalletSetupHandler& handler) -> QWidget* {
                                    return new WalletImportPage(handler, ports, fields);
                                })),
            plan);
        p->useEffectOnce([](const std::shared_ptr<WalletSetupHandler>& h) { h->initChainList(); });
        return p;
    }
    if (route == QLatin1String("/transfer")) {
        auto* p = named(new WalletTransferProvider(
                            scope, plan.chain, plan.asset, plan.address, pageOf<WalletTransferHandler>(plan)),
            plan);
        p->useEffectOnce([](const std::shared_ptr<WalletTransferHandler>& h) {
            [[maybe_unused]] QCoro::Task<void> t
                = logUnobserved(h->refreshGas(), QStringLiteral("transfer fee estimate"), h);
        });
        return p;
    }
    if (QWidget* assetPage = WalletAssetScreens::build(plan, scope))
        return assetPage;
    if (route == QLatin1String("/chain_manager")) {
        auto* p = named(new ChainManagerProvider(scope, pageOf<ChainManagerHandler>(plan)), plan);
        p->useEffectOnce([](const std::shared_ptr<ChainManagerHandler>& h) { h->refreshChainList(); });
        return p;
    }
    if (route == QLatin1String("/wallet_manager")) {
        auto* p = named(new WalletManagerProvider(scope, pageOf<WalletManagerHandler>(plan)), plan);
        p->useEffectOnce([account = plan.account](const std::shared_ptr<WalletManagerHandler>& h) {
            h->currentAccount = account;
            [[maybe_unused]] QCoro::Task<void> t
                = logUnobserved(h->refreshAllAccountList(), QStringLiteral("wallet list refresh"), h);
        });
        return p;
    }
    if (route == QLatin1String("/security")) {
        // The switch and the flows it starts outlive the screen's rebuilds.
        auto securitySwitch = std::make_shared<WalletSecuritySwitch>();
        auto* p = named(new AccountManagerProvider(scope,
                            screenOf<AccountManagerHandler>(plan,
                                [ports, securitySwitch](AccountManagerHandler& handler) -> QWidget* {
                                    return new WalletSecurityScreen(handler, ports, securitySwitch);
                                })),
            plan);
        p->useEffectOnce(
            [account = *plan.account](const std::shared_ptr<AccountManagerHandler>& h) { h->updateAccount(account); });
        return p;
    }
    if (route == QLatin1String("/account_manager")) {
        auto* p = named(new AccountManagerProvider(scope, pageOf<AccountManagerHandler>(plan)), plan);
        p->useEffectOnce(
            [account = *plan.account](const std::shared_ptr<AccountManagerHandler>& h) { h->updateAccount(account); });
        return p;
    }
    if (route == QLatin1String("/address_book")) {
        // The page stands on the container's address book: no provider of its own.
        ChainService* chains = &WalletEngine::current().chainService();
        auto* page = new AddressBookPage(
            addressBookHandlerProvider(scope.get(), *plan.account, plan.chain), addressBookStateProvider(scope.get()),
            plan.chain, *plan.account, plan.flag, [chains](qint64 cId) { return chains->chainOf(cId); }, ports);
        page->setProperty("walletRoute", plan.route.route);
        page->setProperty("walletScreen", plan.route.screen);
        return page;
    }
    if (route == QLatin1String("/dapp_browser")) {
        // The page keeps its web view for its life: the handler's changes
        // redraw its bar, never rebuild the page.
        auto builder = [plan](const std::shared_ptr<const brindle::ProviderScope>& scope,
                           DappBrowserHandler& handler) -> QWidget* {
            // The provider owns the handler and outlives its page.
            std::shared_ptr<DappBrowserHandler> shared(&handler, [](DappBrowserHandler*) { });
            auto* page = new DappBrowserPage(shared, makeDappWallet(scope.get(), shared));
            page->setProperty("walletRoute", plan.route.route);
            page->setProperty("walletScreen", plan.route.screen);
            return page;
        };
        return named(new DappBrowserProvider(
                         scope, plan.text, plan.chain, *plan.account, plan.address, std::move(builder), false),
            plan);
    }
    if (route == QLatin1String("/global_browser")) {
        // The browser's models and its handler live as long as the route; the
        // page keeps its tabs' web views, its state changes redraw its bars.
        ChainService* chains = &chainServiceProvider(scope.get());
        // The browser opens on the network last chosen in it, while the account has it.
        std::shared_ptr<ChainBean> chain = plan.chain;
        std::shared_ptr<AddressBean> address = plan.address;
        if (std::shared_ptr<ChainBean> kept = DappBrowserLogic::keptChain(
                SpUtil::readString(DappBrowserLogic::keptChainKey()), *plan.account, chains->ChainList())) {
            chain = kept;
            address
                = DappBrowserLogic::addressFor(QStringLiteral("ethereum"), *plan.account, kept, chains->ChainList());
        }
        auto handler = std::make_shared<DappBrowserHandler>(
            DappBrowserHandler::makeStore(plan.text, chain), [chains] { return chains->ChainList(); }, *plan.account,
            address);
        handler->setChainKept([engine = shell::EngineRef::current()](const ChainBean& chosen) {
            shell::detach(
                [](shell::EngineRef engine, QString text) -> QCoro::Task<void> {
                    if (engine)
                        co_await SpUtil::writeString(DappBrowserLogic::keptChainKey(), text, engine.get());
                }(engine, DappBrowserLogic::keptChainText(chosen)),
                QStringLiteral("[DappBrowser] keeping the chain"));
        });
        DaoManager& dao = WalletEngine::current().daoManager();
        browser::BrowserScope::Services services;
        services.provider
            = std::make_shared<browser::WalletBridgeProvider>(handler, makeDappWallet(scope.get(), handler));
        services.openExternal
            = [](const QUrl& url) { return Utils::isLaunchable(url.toString()) && QDesktopServices::openUrl(url); };
        auto browserScope = std::make_shared<browser::BrowserScope>(
            std::make_shared<browser::DaoBrowserStore>(dao.browserDao(), dao.browserWindowsDao()), services);
        browserScope->setHandler(handler);
        auto* page = new browser::BrowserPage(browserScope, plan.text);
        page->setProperty("walletRoute", plan.route.route);
        page->setProperty("walletScreen", plan.route.screen);
        return page;
    }
    if (route == QLatin1String("/wallet_connect")) {
        auto* page = new WalletConnectPage(plan.text, plan.chain, plan.address, *plan.account, ports.privateKeyOf);
        page->setProperty("walletRoute", plan.route.route);
        page->setProperty("walletScreen", plan.route.screen);
        return page;
    }
    return nullptr;
}
