#include "wallet/service/sdk/WalletEngine.h"

#include "os/Config.h"
#include "os/Keychain.h"
#include "os/Log.h"
#include "os/Paths.h"
#include "os/StoreFile.h"
#include "veneer/EngineContext.h"
#include "wallet/core/SecureKeyManager.h"
#include "wallet/core/SensitiveDataCodec.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/api/ServiceAPi.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/data/remote/rpc/RpcService.h"
#include "wallet/data/statictable/LocalStorageStaticTableTrashFlagStore.h"
#include "wallet/data/statictable/ServiceApiStaticTableGateway.h"
#include "wallet/data/statictable/StaticTableService.h"
#include "wallet/service/BalanceService.h"
#include "wallet/service/PackagePrefixedAssetExtension.h"
#include "wallet/service/sdk/AppConfig.h"
#include "wallet/service/sdk/EngineScope.h"
#include "wallet/utils/NimboWalletAppBridge.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/utils/WalletLocale.h"
#include "wallet/utils/WalletToastHost.h"

#include <QFileInfo>
#include <QMutex>
#include <QSet>

namespace {

// The static-table synchronisation's view of the chain catalogue and nodes.
class CatalogPort : public StaticTableTokenCatalog,
                    public StaticTableTokenInfoResolver,
                    public StaticTableRuntimeRefresher {
public:
    CatalogPort(ChainService& chains, RpcService& rpc, DaoManager& daos)
        : chains_(chains)
        , rpc_(rpc)
        , daos_(daos)
        , engine_(walletengine::current())
    {
    }
    QHash<qint64, int> chainFamilies() const override { return chains_.chainFamilies(); }
    QCoro::Task<qint64> addToken(
        qint64 cId, QString contract, int decimals, int order, QString symbol, QString name) override
    {
        co_return co_await chains_.addToken(
            cId, contract, QString::number(decimals), order, symbol, std::nullopt, name);
    }
    void initSpaceToken(QList<TokenBean> tokens) override { chains_.initSpaceToken(std::move(tokens)); }
    QCoro::Task<ContractInfo> getTokenInfo(
        qint64 cId, QString contract, QString fallbackName, QString fallbackSymbol) override
    {
        co_return co_await rpc_.getTokenInfo(cId, contract, fallbackName, fallbackSymbol);
    }
    QCoro::Task<void> refreshRuntime() override
    {
        // Called after the synchronisation's waits, outside the engine's dispatch.
        const ServiceLife::Watch alive = life_.watch();
        auto chains = walletengine::within(engine_, [this] { return chains_.init(); });
        co_await std::move(chains);
        alive.check();
        co_await walletengine::within(engine_, [this] { return rpc_.init(daos_); });
    }

private:
    ChainService& chains_;
    RpcService& rpc_;
    DaoManager& daos_;
    std::weak_ptr<veneer::EngineContext> engine_;
    ServiceLife life_;
};

struct Slot {
    std::unique_ptr<WalletEngine> engine;
};

} // namespace

struct WalletEngine::Parts {
    std::unique_ptr<SecureKeyManager> keys;
    bool storeChecked = false;
    std::unique_ptr<SensitiveDataCodec> codec;
    std::unique_ptr<DaoManager> daos;
    std::unique_ptr<ServiceAPi> api;
    std::unique_ptr<ChainService> chains;
    std::unique_ptr<BalanceService> balances;
    std::unique_ptr<CatalogPort> catalog;
    std::unique_ptr<ServiceApiStaticTableGateway> gateway;
    std::unique_ptr<LocalStorageStaticTableTrashFlagStore> trashFlag;
    std::unique_ptr<StaticTableService> staticTables;
    RpcService* rpc = nullptr;
    std::weak_ptr<veneer::EngineContext> engine;
};

WalletEngine::WalletEngine()
    : parts_(std::make_unique<Parts>())
{
}
WalletEngine::~WalletEngine() = default;

WalletEngine& WalletEngine::current()
{
    veneer::EngineContext* engine = veneer::EngineContext::current();
    if (!engine)
        throw WalletCoreError(QStringLiteral("wallet code ran outside an engine"));
    Slot& slot = engine->singleton<Slot>("wallet.engine");
    if (!slot.engine) {
        // Everything is made here, inside the engine: later calls may come from
        // continuations that run outside it. Nothing here does input or output.
        slot.engine = std::make_unique<WalletEngine>();
        WalletEngine& e = *slot.engine;
        e.parts_->engine = engine->weak_from_this();
        e.parts_->rpc = &RpcService::shared();
        e.staticTableService();
        e.balanceService();
    }
    return *slot.engine;
}

SecureKeyManager& WalletEngine::secureKeyManager()
{
    if (!parts_->keys) {
        parts_->keys = std::make_unique<SecureKeyManager>(&Keychain::standard());
        parts_->keys->setProtectedValuesProbe(
            [this] { return WalletDatabase::holdsProtectedValues(daoManager().database().path()); });
    }
    return *parts_->keys;
}

SensitiveDataCodec& WalletEngine::codec()
{
    if (!parts_->codec)
        parts_->codec = std::make_unique<SensitiveDataCodec>(secureKeyManager());
    return *parts_->codec;
}

DaoManager& WalletEngine::daoManager()
{
    if (!parts_->daos)
        parts_->daos = DaoManager::create(codec());
    return *parts_->daos;
}

namespace {

// Whether the file at path is gone while the keyring holds the key made with
// it, told once a process: the way on (a new import) makes a fresh file.
bool goneWithItsKeyKept(const QString& path)
{
    static QMutex mutex;
    static QSet<QString> told;
    if (QFileInfo::exists(path))
        return false;
    if (Keychain::standard().lookup(SecureKeyManager::kKeychainEntry).status != Keychain::Status::Found)
        return false;
    QMutexLocker lock(&mutex);
    if (told.contains(path))
        return false;
    told.insert(path);
    return true;
}

} // namespace

void WalletEngine::keepAsideDamagedStore()
{
    if (parts_->storeChecked)
        return;
    const QString path = daoManager().database().path();
    // (A key this engine already holds was read or made before any file was
    // asked for: nothing says a file was made with it.)
    if (!secureKeyManager().columnKey() && goneWithItsKeyKept(path)) {
        parts_->storeChecked = true;
        Log::error(QStringLiteral("[WalletEngine] the wallet's data file is gone while its key is kept; "
                                  "it was deleted: %1")
                .arg(path));
        throw WalletCoreError(QStringLiteral("%1: %2").arg(QLatin1String(WalletDatabase::kGoneMarker), path));
    }
    QString damage;
    const QString kept = WalletDatabase::keepAsideIfDamaged(path, &damage);
    parts_->storeChecked = true;
    if (!kept.isEmpty())
        throw WalletCoreError(
            QStringLiteral("%1 at \"%2\": %3").arg(QLatin1String(WalletDatabase::kKeptAsideMarker), kept, damage));
}

QString WalletEngine::keepAsideUnreadableStore()
{
    const QString path = daoManager().database().path();
    if (secureKeyManager().columnKey() || !QFileInfo::exists(path))
        return {};
    const QString kept = Paths::keepAside(path, StoreFile::companions());
    if (!kept.isEmpty())
        Log::warn(QStringLiteral("[WalletEngine] the wallet's keys are gone; its data file was kept as %1").arg(kept));
    return kept;
}

ServiceAPi& WalletEngine::api()
{
    if (!parts_->api) {
        ServiceApiSettings settings = ServiceApiSettings::fromConfig();
        if (!Config::instance().contains(QStringLiteral("wallet.env")))
            settings.env = AppConfig::envName(AppConfig::env());
        ServiceAPi::Dependencies deps;
        deps.localeKey = [] {
            requireAppBridge();
            return WalletLocale::getCurrentLangString();
        };
        deps.staticChains = [this] { return staticTableService().chainList(); };
        deps.chainOf = [this](qint64 cId) { return chainService().chainOf(cId); };
        parts_->api = std::make_unique<ServiceAPi>(settings, deps);
    }
    return *parts_->api;
}

RpcService& WalletEngine::rpcService()
{
    return *parts_->rpc;
}

ChainService::Toast WalletEngine::toast() const
{
    if (toast_)
        return toast_;
    return [engine = parts_->engine](const QString& text) {
        const auto alive = engine.lock();
        if (alive && alive->view()) {
            veneer::EngineContext::Scope scope(alive.get());
            WalletToastHost::show(alive->view(), i18n(text));
        }
    };
}

ChainService& WalletEngine::chainService()
{
    if (!parts_->chains) {
        ChainService::Ports ports { daoManager(), rpcService(), &api(), [] { return AppConfig::isDebug(); },
            &PackagePrefixedAssetExtension::loadStringFromPackage, [this](const QString& text) { toast()(text); } };
        parts_->chains = std::make_unique<ChainService>(std::move(ports));
        // Tron finds its TRC-10 holdings itself and registers them in the catalogue.
        // A node call may outlive the engine and register after it closed.
        rpcService().setTokenRegistrar(
            [chains = parts_->chains.get(), alive = parts_->chains->watch()](
                qint64 cId, QString contract, QString decimals, qint64 order, QString symbol, QString name) {
                alive.check();
                return chains->addToken(cId, contract, decimals, order, symbol, std::nullopt, name);
            });
    }
    return *parts_->chains;
}

BalanceService& WalletEngine::balanceService()
{
    if (!parts_->balances)
        parts_->balances = std::make_unique<BalanceService>(daoManager(), chainService());
    return *parts_->balances;
}

StaticTableService& WalletEngine::staticTableService()
{
    if (!parts_->staticTables) {
        parts_->catalog = std::make_unique<CatalogPort>(chainService(), rpcService(), daoManager());
        parts_->gateway = std::make_unique<ServiceApiStaticTableGateway>(api());
        parts_->trashFlag = std::make_unique<LocalStorageStaticTableTrashFlagStore>();
        parts_->staticTables = std::make_unique<StaticTableService>(daoManager(),
            StaticTableService::Parts {
                *parts_->gateway, *parts_->catalog, *parts_->catalog, *parts_->trashFlag, parts_->catalog.get() });
    }
    return *parts_->staticTables;
}

ChainService& chainService()
{
    return WalletEngine::current().chainService();
}
BalanceService& balanceService()
{
    return WalletEngine::current().balanceService();
}
StaticTableService& staticTableService()
{
    return WalletEngine::current().staticTableService();
}
DaoManager& daoManager()
{
    return WalletEngine::current().daoManager();
}
