#include "wallet/service/sdk/SdkBootstrap.h"

#include "os/Paths.h"
#include "veneer/EngineContext.h"
#include "wallet/core/SecureKeyManager.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/core/WalletCoreSymbols.h"
#include "wallet/data/api/ServiceAPi.h"
#include "wallet/data/remote/rpc/RpcService.h"
#include "wallet/data/statictable/StaticTableService.h"
#include "wallet/service/AccountService.h"
#include "wallet/service/AddressService.h"
#include "wallet/service/BalanceService.h"
#include "wallet/service/ChainService.h"
#include "wallet/service/MarketService.h"
#include "wallet/service/sdk/AppConfig.h"
#include "wallet/service/sdk/EngineScope.h"
#include "wallet/service/sdk/WalletEngine.h"
#include "wallet/utils/NimboWalletAppBridge.h"
#include "wallet/utils/SpUtil.h"
#include "wallet/utils/WalletLocale.h"
#include "walletcore/WalletCore.h"

#include <QDir>

namespace {

struct BootstrapSlot {
    SdkBootstrap::Trace trace;
    ChainService* chainResolver = nullptr;
    RpcService* rpcResolver = nullptr;
    int backClaims = 0;
};

BootstrapSlot& slot(veneer::EngineContext* engine = nullptr)
{
    if (!engine)
        engine = veneer::EngineContext::current();
    if (!engine)
        throw WalletCoreError(QStringLiteral("wallet code ran outside an engine"));
    return engine->singleton<BootstrapSlot>("wallet.bootstrap");
}

void trace(veneer::EngineContext* engine, const QString& step)
{
    if (const auto& t = slot(engine).trace)
        t(step);
}

void initializeKeyLibrary()
{
    if (walletcore_symbols::resolve<decltype(&tvwc_initialize)>("tvwc_initialize")() != TVWC_OK)
        throw WalletCoreError(QStringLiteral("The wallet key library could not start"));
}

void recordSupportDirectory()
{
    try {
        const QString path = Paths::ensure(QDir(Paths::home()).filePath(QStringLiteral("ApplicationSupport")));
        AppConfig::setWebArchiveDir(path);
    } catch (...) {
        // No folder, or already recorded: the start goes on.
    }
}

} // namespace

void SdkBootstrap::setTrace(Trace trace)
{
    slot().trace = std::move(trace);
}

ChainService* SdkBootstrap::resolvedChainService()
{
    return slot().chainResolver;
}
RpcService* SdkBootstrap::resolvedRpcService()
{
    return slot().rpcResolver;
}
int SdkBootstrap::backHandlingClaims()
{
    return slot().backClaims;
}

QCoro::Task<void> SdkBootstrap::initializeSdkCore(std::shared_ptr<NimboWalletAppBridge> /*bridge*/)
{
    using walletengine::within;
    const std::weak_ptr<veneer::EngineContext> engine = walletengine::current();
    within(engine, [] { WalletEngine::current().keepAsideDamagedStore(); });
    co_await within(engine, [] { return WalletEngine::current().secureKeyManager().initialize(); });
    within(engine, [] { initializeKeyLibrary(); });
    co_await within(engine, [] { return SpUtil::getInstance(); });
    const std::optional<AppLanguage> stored
        = co_await within(engine, [] { return NimboWalletAppBridge::loadPersistedLanguage(); });
    within(engine, [&] {
        // The language picked in the wallet stays; the app's is taken only
        // while the wallet has none stored. A later switch of the app's
        // language is followed (and stored) while the wallet runs.
        WalletLocale::setCurrentLanguage(stored.value_or(NimboWalletAppBridge::appLanguage()));
        NimboWalletAppBridge::followAppLanguage();
        ++slot().backClaims;
        WalletLocale::languageNotifier().setValue(WalletLocale::getCurrentLocale());
        recordSupportDirectory();
    });
}

QCoro::Task<std::shared_ptr<WalletDependencies>> bootstrapDependencies()
{
    using walletengine::within;
    const std::shared_ptr<veneer::EngineContext> strong = walletengine::current();
    const std::weak_ptr<veneer::EngineContext> engine = strong;
    WalletEngine& core = WalletEngine::current();
    auto deps = std::make_shared<WalletDependencies>();
    const auto step = [&](const char* name, auto&& start) {
        return within(engine, [&] {
            trace(strong.get(), QLatin1String(name));
            return start();
        });
    };

    co_await step("chainService.init", [&] { return core.chainService().init(); });
    co_await step("staticTableService.init", [&] { return core.staticTableService().init(); });
    co_await step("AccountService.refreshAccount", [&] {
        StaticTableService* staticTables = &core.staticTableService();
        deps->accountService
            = std::make_shared<AccountService>(core.daoManager(), core.balanceService(), [staticTables] {
                  QList<AccountService::CoinRef> coins;
                  for (const StaticTableCoin& coin : staticTables->coinCatalog())
                      coins << AccountService::CoinRef { coin.logicName.value_or(QString()),
                          coin.coinId.value_or(QString()) };
                  return coins;
              });
        return deps->accountService->refreshAccount();
    });
    within(engine, [&] {
        trace(strong.get(), QStringLiteral("AddressService"));
        deps->refresher = std::make_shared<ChainServiceAddressBalanceRefresher>(core.chainService());
        ServiceAPi* api = &core.api();
        deps->addressService = std::make_shared<AddressService>(
            core.daoManager(), *deps->refresher,
            [api](QList<QPair<qint64, QString>> addresses) { return api->registerAddress(std::move(addresses)); },
            core.toast());
    });
    co_await step("MarketService.init", [&] {
        deps->marketService = std::make_shared<MarketService>(
            core.daoManager(), core.api(), [] { return requireAppBridge().readUnit(); });
        return deps->marketService->init();
    });
    co_await step("rpcService.init", [&] { return core.rpcService().init(core.daoManager()); });
    co_await step("balanceService.init", [&] { return core.balanceService().init(); });
    deps->chainService = &core.chainService();
    deps->rpcService = &core.rpcService();
    deps->balanceService = &core.balanceService();
    co_return deps;
}

QCoro::Task<std::shared_ptr<WalletDependencies>> SdkBootstrap::createDependencies()
{
    const std::weak_ptr<veneer::EngineContext> engine = walletengine::current();
    std::shared_ptr<WalletDependencies> deps
        = co_await walletengine::within(engine, [] { return bootstrapDependencies(); });
    walletengine::within(engine, [&] { configureRuntimeResolvers(deps); });
    co_return deps;
}

void SdkBootstrap::configureRuntimeResolvers(const std::shared_ptr<WalletDependencies>& dependencies)
{
    BootstrapSlot& s = slot();
    s.chainResolver = dependencies->chainService;
    s.rpcResolver = dependencies->rpcService;
}
