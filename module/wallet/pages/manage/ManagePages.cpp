#include "ManagePages.h"

#include "AccountManagerPage.h"
#include "AddChainPage.h"
#include "ChainManagerPage.h"
#include "ChainNodeListPage.h"
#include "LanguageRebuild.h"
#include "PreferenceScreen.h"
#include "ReceiveSelectChainPage.h"
#include "SettingPage.h"
#include "WalletManagerPage.h"
#include "WalletReceivePage.h"
#include "WalletReceiveSelectionPage.h"
#include "WalletTransferPage.h"
#include "os/Config.h"
#include "shell/ShellContext.h"
#include "veneer/EngineContext.h"
#include "wallet/context/FeatureProviders.h"
#include "wallet/context/Unobserved.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/context/manager/AccountManagerProvider.h"
#include "wallet/context/manager/ChainManagerProvider.h"
#include "wallet/context/manager/WalletManagerProvider.h"
#include "wallet/context/transfer/WalletTransferProvider.h"
#include "wallet/data/remote/rpc/LoggableHttpClient.h"
#include "wallet/data/remote/rpc/WalletCoreLink.h"
#include "wallet/service/BalanceService.h"
#include "wallet/service/ChainService.h"
#include "wallet/service/sdk/WalletDependencies.h"
#include "wallet/service/sdk/WalletEngine.h"

#include <QVBoxLayout>

namespace {

// The route's page, carrying its route as the table's pages do.
QWidget* routed(QWidget* page, const WalletRoutePlan& plan)
{
    page->setProperty("walletRoute", plan.route.route);
    page->setProperty("walletScreen", plan.route.screen);
    return page;
}

// A provider's route, named after it; a new language builds its page again.
template <class Provider> Provider* named(Provider* provider, const WalletRoutePlan& plan)
{
    provider->setObjectName(QStringLiteral("wallet") + plan.route.route + QStringLiteral(".provider"));
    QPointer<Provider> weak(provider);
    new LanguageRebuild(
        [weak] {
            if (weak)
                weak->build();
        },
        provider);
    return provider;
}

// A plain page's route, made anew by `make` in a new language.
QWidget* held(std::function<QWidget*()> make, const WalletRoutePlan& plan)
{
    return routed(new LanguageHolder(std::move(make)), plan);
}

// A provider's page, built in the engine's language whenever its state changes.
template <class Handler>
std::function<QWidget*(const std::shared_ptr<const brindle::ProviderScope>&, Handler&)> screenOf(
    const WalletRoutePlan& plan, std::function<QWidget*(std::shared_ptr<Handler>)> make,
    const brindle::HandlerProvider<Handler>& provider)
{
    const shell::EngineRef engine = shell::EngineRef::current();
    return [plan, make = std::move(make), engine, &provider](
               const std::shared_ptr<const brindle::ProviderScope>& scope, Handler&) {
        std::shared_ptr<Handler> handler = scope->find(provider);
        QWidget* page = engine ? engine.run([&] { return make(handler); }) : make(handler);
        return routed(page, plan);
    };
}

WalletReceivePage::ChainLookup chainLookup()
{
    ChainService* chains = &WalletEngine::current().chainService();
    return [chains](qint64 cId) { return chains->chainOf(cId); };
}

QWidget* transferRoute(const WalletRoutePlan& plan, const std::shared_ptr<const brindle::ProviderScope>& scope,
    const WalletScreenPorts& ports)
{
    auto fields = std::make_shared<WalletTransferPage::Fields>();
    fields->recipient = plan.text;
    fields->multiAsset = plan.multiAsset;
    WalletTransferPage::Ports pagePorts;
    pagePorts.screens = ports;
    pagePorts.chainOf = chainLookup();
    pagePorts.isValidAddress
        = [](const QString& address, int coinType) { return WalletCoreLink::isValidAddress(address, coinType); };
    std::weak_ptr<veneer::EngineContext> engine = veneer::EngineContext::current()
        ? veneer::EngineContext::current()->weak_from_this()
        : std::weak_ptr<veneer::EngineContext>();
    pagePorts.currentAccount = [engine]() -> std::optional<AccountBean> {
        const std::shared_ptr<veneer::EngineContext> e = engine.lock();
        return e ? WalletHandler::currentAccount(e.get()) : std::nullopt;
    };
    BalanceService* balances = &balanceServiceProvider(scope.get());
    pagePorts.cachedBalances = [balances](qint64 accountId) { return balances->getCache(accountId); };
    auto* p = named(new WalletTransferProvider(scope, plan.chain, plan.asset, plan.address,
                        screenOf<WalletTransferHandler>(
                            plan,
                            [fields, pagePorts](std::shared_ptr<WalletTransferHandler> handler) -> QWidget* {
                                return new WalletTransferPage(std::move(handler), fields, pagePorts);
                            },
                            walletTransferHandlerProvider())),
        plan);
    p->useEffectOnce([](const std::shared_ptr<WalletTransferHandler>& h) {
        [[maybe_unused]] QCoro::Task<void> t
            = logUnobserved(h->refreshGas(), QStringLiteral("transfer fee estimate"), h);
    });
    return p;
}

AddChainFlow::Services chainServices(const std::shared_ptr<const brindle::ProviderScope>& scope)
{
    WalletEngine& core = WalletEngine::current();
    AddChainFlow::Services services;
    services.dao = &core.daoManager();
    services.chains = &chainServiceProvider(scope.get());
    services.balances = &balanceServiceProvider(scope.get());
    services.rpc = &rpcServiceProvider(scope.get());
    services.http = LoggableHttpClient::shared();
    services.engine = veneer::EngineContext::current();
    return services;
}

} // namespace

QWidget* ManagePages::build(const WalletRoutePlan& plan, const std::shared_ptr<const brindle::ProviderScope>& scope,
    const WalletScreenPorts& ports)
{
    if (!plan.ok)
        return nullptr;
    const QString& route = plan.route.route;
    if (route == QLatin1String("/transfer"))
        return transferRoute(plan, scope, ports);
    if (route == QLatin1String("/receive")) {
        const auto read = WalletReceivePage::read(plan.arguments);
        if (!read)
            return nullptr;
        return held(
            [read, chainOf = chainLookup()] { return new WalletReceivePage(read->first, read->second, chainOf); },
            plan);
    }
    if (route == QLatin1String("/receive_select")) {
        return held([addresses = plan.addresses,
                        chainOf = chainLookup()] { return new ReceiveSelectChainPage(addresses, chainOf); },
            plan);
    }
    if (route == QLatin1String("/receive_select_coin_chain"))
        return held([entries = plan.multiAssets, account = *plan.account,
                        chainOf = chainLookup()] { return new WalletReceiveSelectionPage(entries, account, chainOf); },
            plan);
    if (route == QLatin1String("/setting")) {
        const QString help = Config::instance().string(QStringLiteral("wallet.helpCenterUrl"));
        return held(
            [handler = plan.walletHandler, ports, help] { return new SettingPage(handler, ports, help); }, plan);
    }
    if (route == QLatin1String("/preference"))
        return held([handler = plan.walletHandler] { return new PreferenceScreen(handler); }, plan);
    if (route == QLatin1String("/wallet_manager")) {
        const std::shared_ptr<ChainBean> filter = plan.chain;
        const WalletReceivePage::ChainLookup chainOf = chainLookup();
        auto* p = named(new WalletManagerProvider(scope,
                            screenOf<WalletManagerHandler>(
                                plan,
                                [filter, ports, chainOf](std::shared_ptr<WalletManagerHandler> handler) -> QWidget* {
                                    return new WalletManagerPage(std::move(handler), filter, ports, chainOf);
                                },
                                walletManagerHandlerProvider())),
            plan);
        p->useEffectOnce([account = plan.account](const std::shared_ptr<WalletManagerHandler>& h) {
            h->currentAccount = account;
            [[maybe_unused]] QCoro::Task<void> t
                = logUnobserved(h->refreshAllAccountList(), QStringLiteral("wallet list refresh"));
        });
        return p;
    }
    if (route == QLatin1String("/account_manager")) {
        const std::shared_ptr<ChainBean> filter = plan.chain;
        ChainService* chains = &chainServiceProvider(scope.get());
        auto* p = named(new AccountManagerProvider(scope,
                            screenOf<AccountManagerHandler>(
                                plan,
                                [filter, ports, chains](std::shared_ptr<AccountManagerHandler> handler) -> QWidget* {
                                    return new AccountManagerPage(std::move(handler), filter, ports, chains);
                                },
                                accountManagerHandlerProvider())),
            plan);
        p->useEffectOnce(
            [account = *plan.account](const std::shared_ptr<AccountManagerHandler>& h) { h->updateAccount(account); });
        return p;
    }
    if (route == QLatin1String("/chain_manager")) {
        auto fields = std::make_shared<ChainManagerPage::Fields>();
        auto* p = named(new ChainManagerProvider(scope,
                            screenOf<ChainManagerHandler>(
                                plan,
                                [fields, ports](std::shared_ptr<ChainManagerHandler> handler) -> QWidget* {
                                    return new ChainManagerPage(std::move(handler), fields, ports);
                                },
                                chainManagerHandlerProvider())),
            plan);
        p->useEffectOnce([](const std::shared_ptr<ChainManagerHandler>& h) { h->refreshChainList(); });
        return p;
    }
    if (route == QLatin1String("/chain_node")) {
        if (!plan.chain)
            return nullptr;
        ChainService* chains = &chainServiceProvider(scope.get());
        return held(
            [chain = plan.chain, chains] { return new ChainNodeListPage(chain, chains, LoggableHttpClient::shared()); },
            plan);
    }
    if (route == QLatin1String("/add_chain"))
        return held([chain = plan.chain, services = chainServices(scope),
                        ports] { return new AddChainPage(chain, services, ports); },
            plan);
    return nullptr;
}
