#include "WalletServiceFixture.h"
#include "base/Common.h"
#include "harness/TaskOutcome.h"
#include "shell/LanguageService.h"
#include "shell/ShellContext.h"
#include "wallet/core/SecureKeyManager.h"
#include "wallet/data/db/AccountDao.h"
#include "wallet/data/db/DbError.h"
#include "wallet/data/db/WalletDatabase.h"
#include "wallet/data/remote/bridge/BridgeApiGateway.h"
#include "wallet/service/AccountService.h"
#include "wallet/service/AddressService.h"
#include "wallet/service/BalanceService.h"
#include "wallet/service/sdk/AppConfig.h"
#include "wallet/service/sdk/NimboWalletSdk.h"
#include "wallet/service/sdk/NimboWalletWcObserver.h"
#include "wallet/service/sdk/SdkBootstrap.h"
#include "wallet/service/sdk/SdkRuntime.h"
#include "wallet/service/sdk/WalletEngine.h"
#include "wallet/utils/NimboWalletAppBridge.h"
#include "wallet/utils/SpUtil.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/utils/WalletLocale.h"

#include <QFile>
#include <QFileInfo>
#include <coroutine>
#include <gtest/gtest.h>

using evmtest::await;
using evmtest::failureOf;
using namespace wallettest;

namespace {

// A start that ends when the test opens it.
struct Gate {
    bool open = false;
    std::vector<std::coroutine_handle<>> waiting;
    void release()
    {
        open = true;
        auto w = std::move(waiting);
        for (auto h : w)
            h.resume();
    }
    auto wait()
    {
        struct Awaiter {
            Gate* gate;
            bool await_ready() const { return gate->open; }
            void await_suspend(std::coroutine_handle<> h) { gate->waiting.push_back(h); }
            void await_resume() const { }
        };
        return Awaiter { this };
    }
};

class SdkFacadeTest : public ::testing::Test, protected InEngine {
protected:
    void SetUp() override
    {
        in([this] {
            QObject::connect(&NimboWalletSdk::lifecycle(), &NimboWalletLifecycle::changed,
                [this](NimboWalletLifecycleState s) { states << s; });
            // The coroutines take the fixture as a parameter: a capturing lambda
            // coroutine reads its captures through the lambda object, which a
            // caller may have destroyed while the coroutine waits.
            NimboWalletSdk::setCoreStart([this] { return coreStart(this); });
            NimboWalletSdk::setOpener([this](QPointer<QWidget>, QString appName, int env, QString title) {
                return open(this, std::move(appName), env, std::move(title));
            });
        });
    }
    NimboWalletSdkException sdkFailure(QCoro::Task<void>&& task)
    {
        try {
            await(std::move(task));
        } catch (const NimboWalletSdkException& e) {
            return e;
        }
        ADD_FAILURE() << "no failure";
        return NimboWalletSdkException({}, {}, false);
    }

    QList<NimboWalletLifecycleState> states;
    static QCoro::Task<void> coreStart(SdkFacadeTest* self)
    {
        ++self->coreStarts;
        if (!self->gateOpen)
            co_await self->gate.wait();
        if (self->coreError)
            throw WalletCoreError(*self->coreError);
    }
    static QCoro::Task<void> open(SdkFacadeTest* self, QString appName, int env, QString title)
    {
        self->opened << QStringList { appName, QString::number(env), title };
        if (self->openError)
            throw WalletCoreError(*self->openError);
        co_return;
    }

    int coreStarts = 0;
    bool gateOpen = true;
    Gate gate;
    std::optional<QString> coreError;
    std::optional<QString> openError;
    QList<QStringList> opened;
};

using S = NimboWalletLifecycleState;

} // namespace

TEST_F(SdkFacadeTest, OpenWithoutInitializeStartsWithTheInitialConfiguration)
{
    await(in([] { return NimboWalletSdk::openWallet(nullptr); }));
    EXPECT_EQ(coreStarts, 1);
    EXPECT_EQ(opened, (QList<QStringList> { { QString(), QStringLiteral("2"), QString() } }));
    EXPECT_EQ(states, (QList<S> { S::initializing, S::initialized, S::opening, S::ready }));

    // Initialize after a start only applies the configuration again.
    NimboWalletConfig config = NimboWalletConfig::financeHome(QStringLiteral("Tolvana"));
    config.environment = NimboWalletEnvironment::dev;
    states.clear();
    await(in([&] { return NimboWalletSdk::initialize(config); }));
    EXPECT_EQ(coreStarts, 1);
    EXPECT_EQ(states, QList<S> { S::initialized });
    EXPECT_TRUE(in([] { return AppConfig::isDebug(); }));
    EXPECT_EQ(in([] { return AppConfig::appName(); }), QStringLiteral("Tolvana"));
    await(in([] { return NimboWalletSdk::openWallet(nullptr); }));
    EXPECT_EQ(opened.last(), (QStringList { QStringLiteral("Tolvana"), QStringLiteral("0"), QStringLiteral("Web3") }));
}

TEST_F(SdkFacadeTest, EachInitializeInstallsTheBridgeSwitchConfiguration)
{
    struct ConfigBack {
        ~ConfigBack() { Config::instance().reload(); }
    } configBack;
    Config::instance().set(QStringLiteral("wallet.bridge.host"), QStringLiteral("https://bridge.test"));
    // The gateway starts with the configured Vesk options and nothing cached.
    const BridgeApiSwitchConfig standard = in([] { return BridgeApiGateway::switchConfig(); });
    EXPECT_EQ(standard.vesk.host, QStringLiteral("https://bridge.test"));
    EXPECT_EQ(standard.vesk.configPath, QStringLiteral("/adc/html/crossChainBridge/10036.do"));
    EXPECT_EQ(standard.vesk.sourceSystem, 1);
    EXPECT_EQ(toString(standard.provider), QStringLiteral("BridgeApiProvider.vesk"));
    EXPECT_TRUE(in([] { return BridgeApiGateway::isVesk() && !BridgeApiGateway::isLifi(); }));

    const auto cacheOneRoute = [this] {
        in([] { BridgeApiGateway::cacheVeskConfig(VeskBridgeConfigResponse { { VeskBridgeConfigItem {} } }); });
    };
    cacheOneRoute();
    NimboWalletConfig config = NimboWalletConfig::financeHome(QStringLiteral("Tolvana"));
    EXPECT_EQ(config.bridgeSwitchConfig, standard);
    config.bridgeSwitchConfig.vesk.host = QStringLiteral("https://other-bridge.test");
    await(in([&] { return NimboWalletSdk::initialize(config); }));
    EXPECT_EQ(in([] { return BridgeApiGateway::switchConfig(); }), config.bridgeSwitchConfig);
    EXPECT_FALSE(in([] { return BridgeApiGateway::cachedVeskConfig().has_value(); }))
        << "the cached configuration is dropped";

    // Again after the start: installed again, the cache dropped again.
    cacheOneRoute();
    await(in([] { return NimboWalletSdk::initialize(NimboWalletConfig::initial()); }));
    EXPECT_EQ(in([] { return BridgeApiGateway::switchConfig(); }), standard);
    EXPECT_FALSE(in([] { return BridgeApiGateway::cachedVeskConfig().has_value(); }));
}

TEST_F(SdkFacadeTest, ConcurrentInitializeSharesOneStart)
{
    gateOpen = false;
    std::shared_ptr<testsupport::TaskOutcome> first, second;
    in([&] {
        first = testsupport::startTask(NimboWalletSdk::initialize(NimboWalletConfig::initial()));
        second
            = testsupport::startTask(NimboWalletSdk::initialize(NimboWalletConfig::financeHome(QStringLiteral("B"))));
    });
    EXPECT_EQ(coreStarts, 1);
    EXPECT_FALSE(first->done || second->done);
    EXPECT_EQ(in([] { return AppConfig::appName(); }), QStringLiteral("B"))
        << "the second configuration is applied at once";
    gate.release();
    ASSERT_TRUE(testsupport::runUntil([&] { return first->done && second->done; }));
    EXPECT_TRUE(first->failure.isEmpty());
    EXPECT_TRUE(second->failure.isEmpty());
    EXPECT_TRUE(in([] { return NimboWalletSdk::started(); }));
}

TEST_F(SdkFacadeTest, FailuresCarryTheirCodes)
{
    struct Case {
        std::optional<QString> core;
        std::optional<QString> open;
        QString code;
        QString message;
    };
    const Case cases[] = {
        { QStringLiteral("  keychain locked  "), {}, QStringLiteral("SDK_INIT_FAILED"),
            QStringLiteral("keychain locked") },
        { QStringLiteral("   "), {}, QStringLiteral("SDK_INIT_FAILED"), QStringLiteral("SDK initialize failed") },
        { {}, QStringLiteral("Unable to load chain configuration"), QStringLiteral("SDK_OPEN_WALLET_FAILED"),
            QStringLiteral("Unable to load chain configuration") },
        { {}, QString(), QStringLiteral("SDK_OPEN_WALLET_FAILED"), QStringLiteral("Open wallet failed") },
    };
    for (const Case& c : cases) {
        coreError = c.core;
        openError = c.open;
        states.clear();
        const NimboWalletSdkException e = sdkFailure(in([] { return NimboWalletSdk::openWallet(nullptr); }));
        EXPECT_EQ(e.code, c.code);
        EXPECT_EQ(e.message, c.message);
        EXPECT_TRUE(e.recoverable);
        EXPECT_EQ(states.last(), S::failed);
    }
    // A failed start leaves the flag unset: the next initialize starts again and succeeds.
    coreError.reset();
    openError.reset();
    engine = std::make_shared<veneer::EngineContext>(QStringLiteral("finance"), nullptr, nullptr);
    SetUp();
    coreError = QStringLiteral("boom");
    EXPECT_EQ(sdkFailure(in([] { return NimboWalletSdk::initialize(NimboWalletConfig::initial()); })).code,
        QStringLiteral("SDK_INIT_FAILED"));
    EXPECT_FALSE(in([] { return NimboWalletSdk::started(); }));
    coreError.reset();
    await(in([] { return NimboWalletSdk::initialize(NimboWalletConfig::initial()); }));
    EXPECT_TRUE(in([] { return NimboWalletSdk::started(); }));
    EXPECT_EQ(NimboWalletSdkException(QStringLiteral("C"), QStringLiteral("m"), true).toString(),
        QStringLiteral("NimboWalletSdkException(code: C, recoverable: true, message: m)"));
}

TEST_F(SdkFacadeTest, WaitersOfAFailedStartSeeItsOwnError)
{
    gateOpen = false;
    coreError = QStringLiteral("keychain locked");
    std::shared_ptr<testsupport::TaskOutcome> first, second;
    in([&] {
        first = testsupport::startTask(NimboWalletSdk::initialize(NimboWalletConfig::initial()));
        second = testsupport::startTask(NimboWalletSdk::initialize(NimboWalletConfig::initial()));
    });
    gate.release();
    ASSERT_TRUE(testsupport::runUntil([&] { return first->done && second->done; }));
    EXPECT_TRUE(first->failure.startsWith(QStringLiteral("NimboWalletSdkException(code: SDK_INIT_FAILED")))
        << first->failure.toStdString();
    EXPECT_EQ(second->failure, QStringLiteral("keychain locked"));
}

namespace {

class BootstrapTest : public WalletServiceTest { };

} // namespace

TEST_F(BootstrapTest, ServicesStartInOrderAndTheWalletOpensThroughTheFacade)
{
    QStringList steps;
    std::shared_ptr<WalletDependencies> presented;
    int pops = 0;
    in([&] {
        SdkBootstrap::setTrace([&](const QString& step) { steps << step; });
        SdkRuntime::setPresenter([&](QPointer<QWidget>, std::shared_ptr<WalletDependencies> deps) -> QCoro::Task<void> {
            presented = deps;
            ++pops; // the route ends at once, as if the user left
            co_return;
        });
    });
    await(in([] { return NimboWalletSdk::openWallet(nullptr); }));
    const QStringList order { QStringLiteral("chainService.init"), QStringLiteral("staticTableService.init"),
        QStringLiteral("AccountService.refreshAccount"), QStringLiteral("AddressService"),
        QStringLiteral("MarketService.init"), QStringLiteral("rpcService.init"),
        QStringLiteral("balanceService.init") };
    EXPECT_EQ(steps, order);
    ASSERT_TRUE(presented);
    EXPECT_EQ(in([] { return NimboWalletSdk::lifecycle().value(); }), NimboWalletLifecycleState::ready);
    EXPECT_EQ(in([] { return SdkBootstrap::resolvedChainService(); }), presented->chainService);
    EXPECT_EQ(in([&] { return presented->chainService->chains().size(); }), 4) << "seeded from the configuration asset";
    EXPECT_EQ(await(in([&] { return getStringFromLocalStorage(QStringLiteral("enterWeb3"), engine.get()); })),
        QStringLiteral("1"));
    EXPECT_EQ(
        await(in([&] { return getStringFromLocalStorage(QStringLiteral("enterWeb3FromAppStartup"), engine.get()); })),
        QStringLiteral("0"));
    EXPECT_FALSE(in([] { return AppConfig::webArchiveDir(); }).isEmpty());

    // The services read through the root app's scope; outside it the provider fails.
    brindle::ProviderScope scope;
    scope.override(walletDependenciesProvider(), presented);
    EXPECT_EQ(&accountServiceProvider(&scope), presented->accountService.get());
    EXPECT_TRUE(failureOf([]() -> QCoro::Task<void> {
        chainServiceProvider(nullptr);
        co_return;
    }())
            .startsWith(QStringLiteral("walletDependenciesProvider is not initialized.")));

    // The opened services work together: a wallet of the node's mnemonic shows the node's balance.
    ASSERT_TRUE(await(in([&] {
        return presented->addressService->setupFromMnemonic(
            QString::fromLatin1(evmnode::AnvilNode::kMnemonic), QString(), QStringLiteral("pw"));
    })));
    ASSERT_TRUE(testsupport::runUntil([&] { return presented->addressService->backgroundRefreshes() == 0; }, 15000));
    await(in([&] { return presented->accountService->refreshAccount(); }));
    const AccountBean wallet = presented->accountService->accountList().at(0);
    await(in([&] { return presented->balanceService->updateAccountBalance(wallet); }));
    const QList<AssetBean> lines = await(in([&] { return presented->balanceService->getCache(wallet.accountId); }));
    const auto funded
        = std::find_if(lines.cbegin(), lines.cend(), [](const AssetBean& l) { return l.amount->value > 0; });
    ASSERT_NE(funded, lines.cend());
    EXPECT_EQ(funded->amount->value, kit::Common::safeParesBigInt(nodeBalance(node().accounts().at(0))));

    // Opening again builds the services again on the same engine-wide ones.
    steps.clear();
    const auto first = presented;
    await(in([] { return NimboWalletSdk::openWallet(nullptr); }));
    EXPECT_EQ(steps, order);
    EXPECT_EQ(pops, 2);
    EXPECT_EQ(presented->chainService, first->chainService);
    EXPECT_NE(presented->accountService, first->accountService);
}

TEST_F(SdkFacadeTest, WalletConnectEventsAreStampedUntilTheStreamCloses)
{
    QList<NimboWalletWcEvent> seen;
    in([&] {
        QObject::connect(&NimboWalletWcObserver::stream(), &NimboWalletWcObserver::emitted,
            [&](const NimboWalletWcEvent& e) { seen << e; });
        NimboWalletWcObserver::emitEvent({ QStringLiteral("approved"), {}, {} });
        NimboWalletWcObserver::stream().close();
        NimboWalletWcObserver::emitEvent({ QStringLiteral("late"), {}, {} });
    });
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].kind, QStringLiteral("approved"));
    EXPECT_TRUE(seen[0].time.isValid());
}

TEST_F(BootstrapTest, TheWalletShowsItselfInItsStoredLanguageOrTheAppsAndFollowsTheAppsChanges)
{
    in([] {
        SdkRuntime::setPresenter(
            [](QPointer<QWidget>, std::shared_ptr<WalletDependencies>) -> QCoro::Task<void> { co_return; });
    });
    // With nothing stored the wallet starts in the app's language.
    shell::LanguageService* app = in([] { return &shell::ShellContext::languageService(); });
    app->syncLanguage(QStringLiteral("ja"));
    await(in([] { return NimboWalletSdk::openWallet(nullptr); }));
    EXPECT_EQ(in([] { return WalletLocale::getCurrentLanguage(); }), AppLanguage::ja);

    // Thai picked in the wallet later holds against a Chinese app, at the
    // core's next start and at the next opening.
    app->syncLanguage(QStringLiteral("zh"));
    await(SpUtil::writeString(
        QStringLiteral("nimbo_wallet_app_language"), LanguageUtil::getLanguageKey(AppLanguage::th), engine.get()));
    await(in([] { return SdkBootstrap::initializeSdkCore(std::make_shared<NimboWalletAppBridge>()); }));
    EXPECT_EQ(in([] { return WalletLocale::getCurrentLanguage(); }), AppLanguage::th);
    await(in([] { return NimboWalletSdk::openWallet(nullptr); }));
    EXPECT_EQ(in([] { return WalletLocale::getCurrentLanguage(); }), AppLanguage::th);

    // The app's switch comes from a tap, with no engine current.
    for (const auto& [code, language, cancel] : { std::tuple { "en", AppLanguage::en, "Cancel" },
             std::tuple { "ja", AppLanguage::ja, "キャンセル" }, std::tuple { "zh", AppLanguage::zh, "取消" } }) {
        app->syncLanguage(QString::fromLatin1(code));
        EXPECT_EQ(in([] { return WalletLocale::getCurrentLanguage(); }), language) << code;
        EXPECT_EQ(
            in([] { return WalletLocale::languageNotifier().value(); }), LanguageUtil::getLanguageLocale(language))
            << code;
        EXPECT_EQ(in([] { return i18n(QStringLiteral("取消")); }), QString::fromUtf8(cancel)) << code;
        EXPECT_EQ(in([] { return SpUtil::readString(QStringLiteral("nimbo_wallet_app_language")); }),
            LanguageUtil::getLanguageKey(language))
            << code;
    }
}

TEST_F(BootstrapTest, OpeningWithNothingToShowFails)
{
    // No root app presenter in this engine: the services are built, then the opening fails.
    try {
        await(in([] { return NimboWalletSdk::openWallet(nullptr); }));
        ADD_FAILURE() << "an opening that showed nothing succeeded";
    } catch (const NimboWalletSdkException& e) {
        EXPECT_EQ(e.code, QStringLiteral("SDK_OPEN_WALLET_FAILED"));
        EXPECT_TRUE(e.message.contains(QStringLiteral("no root app"))) << e.message.toStdString();
    }
    EXPECT_EQ(in([] { return NimboWalletSdk::lifecycle().value(); }), NimboWalletLifecycleState::failed);
}

TEST_F(BootstrapTest, ADamagedOrEmptiedWalletDatabaseIsKeptAsideAndTheOpeningSaysWhere)
{
    QByteArray sound;
    {
        // A real wallet file, as the engine above made it.
        await(in([] { return WalletEngine::current().daoManager().accountDao().getAccountList(); }));
        sound = testsupport::readFile(WalletDatabase::defaultPath());
    }
    ASSERT_GT(sound.size(), 4096);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        { "emptied", QByteArray() },
        { "not a database", QByteArray(8192, '\x5a') },
        { "cut short", sound.left(sound.size() / 2) },
    };
    for (const auto& c : cases) {
        // Each case on an engine of its own, whose start finds the file as it is.
        auto fresh = std::make_shared<veneer::EngineContext>(QStringLiteral("finance"), nullptr, nullptr);
        std::swap(engine, fresh);
        const QString path = WalletDatabase::defaultPath();
        ASSERT_TRUE(testsupport::writeFile(path, c.bytes));
        QString message;
        try {
            await(in([] { return NimboWalletSdk::openWallet(nullptr); }));
            ADD_FAILURE() << c.what << ": a wallet opened over a damaged database";
        } catch (const NimboWalletSdkException& e) {
            message = e.message;
        }
        // The text the finance home reads to tell the user where the file went.
        EXPECT_TRUE(message.contains(QLatin1String(WalletDatabase::kKeptAsideMarker))) << message.toStdString();
        const QString kept = message.section(QStringLiteral(" at \""), 1).section(QStringLiteral("\": "), 0, 0);
        EXPECT_TRUE(kept.startsWith(path + QStringLiteral(".damaged-"))) << message.toStdString();
        EXPECT_EQ(testsupport::readFile(kept), c.bytes) << c.what << ": kept as it was";
        // The next opening goes on with a fresh file.
        try {
            await(in([] { return NimboWalletSdk::openWallet(nullptr); }));
        } catch (const NimboWalletSdkException& e) {
            EXPECT_TRUE(e.message.contains(QStringLiteral("no root app"))) << c.what << ": " << e.message.toStdString();
        }
        EXPECT_GT(QFileInfo(path).size(), 0) << c.what;
        std::swap(engine, fresh);
    }
}

// The wallet's file deleted while the keyring keeps the key made with it: the
// start says so (the wallets in it went with it), once; the way on opens a
// fresh file under the same key.
TEST_F(BootstrapTest, AWalletDatabaseDeletedWhileItsKeyIsKeptIsSaid)
{
    in([] { WalletEngine::current().secureKeyManager().initializeNow(); });
    await(in([] { return WalletEngine::current().daoManager().accountDao().getAccountList(); }));
    const std::optional<QString> key = Keychain::standard().get(SecureKeyManager::kKeychainEntry);
    ASSERT_TRUE(key);
    const QString path = WalletDatabase::defaultPath();
    ASSERT_TRUE(QFileInfo::exists(path));
    for (const QString& suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") })
        QFile::remove(path + suffix);

    const auto opening = [this] {
        try {
            await(in([] { return NimboWalletSdk::openWallet(nullptr); }));
        } catch (const NimboWalletSdkException& e) {
            return e.message;
        }
        return QString();
    };
    auto fresh = std::make_shared<veneer::EngineContext>(QStringLiteral("finance"), nullptr, nullptr);
    std::swap(engine, fresh);
    const QString said = opening();
    EXPECT_TRUE(said.contains(QLatin1String(WalletDatabase::kGoneMarker))) << said.toStdString();
    EXPECT_TRUE(said.contains(path)) << said.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path)) << "nothing made in its place before the person chose";
    // The way on: the same engine opens a fresh file, and a later engine is not told again.
    EXPECT_TRUE(opening().contains(QStringLiteral("no root app")));
    EXPECT_TRUE(QFileInfo::exists(path));
    auto later = std::make_shared<veneer::EngineContext>(QStringLiteral("finance"), nullptr, nullptr);
    std::swap(engine, later);
    EXPECT_FALSE(opening().contains(QLatin1String(WalletDatabase::kGoneMarker)));
    std::swap(engine, later);
    EXPECT_EQ(Keychain::standard().get(SecureKeyManager::kKeychainEntry), key) << "the key stays as it was";
    std::swap(engine, fresh);
}

// The keyring lost while the wallet holds protected secrets: the start says
// so, makes no new key and changes nothing; only the user's choice to import
// the wallets again copies the file aside as it was and empties the secrets
// no key opens, keeping the wallets, and then a key is made.
TEST_F(BootstrapTest, LostKeysFailTheStartUntilTheWalletIsImportedAgain)
{
    ASSERT_TRUE(await(in([] {
        return WalletEngine::current().daoManager().accountDao().addAccount(QStringLiteral("main"),
            QStringLiteral("abandon ability able"), QStringLiteral("pw"), 0, QStringLiteral("eoa"));
    })));
    ASSERT_TRUE(Keychain::standard().remove(SecureKeyManager::kKeychainEntry));
    const QString path = WalletDatabase::defaultPath();
    const QByteArray before = testsupport::readFile(path);
    ASSERT_TRUE(before.contains("enc:v2:"));

    auto fresh = std::make_shared<veneer::EngineContext>(QStringLiteral("finance"), nullptr, nullptr);
    std::swap(engine, fresh);
    QString message;
    try {
        await(in([] { return NimboWalletSdk::openWallet(nullptr); }));
        ADD_FAILURE() << "the wallet opened without its keys";
    } catch (const NimboWalletSdkException& e) {
        message = e.message;
    }
    EXPECT_TRUE(message.contains(QLatin1String(SecureKeyManager::kKeysMissingMarker))) << message.toStdString();
    EXPECT_FALSE(Keychain::standard().get(SecureKeyManager::kKeychainEntry)) << "no new key over the old secrets";
    EXPECT_EQ(testsupport::readFile(path), before);

    const QString kept = in([] { return WalletEngine::current().keepAsideUnreadableStore(); });
    EXPECT_TRUE(kept.startsWith(path + QStringLiteral(".keys-lost-"))) << kept.toStdString();
    EXPECT_EQ(testsupport::readFile(kept), before) << "the file as it was, for the old keyring";
    ASSERT_TRUE(QFileInfo::exists(path)) << "the wallets stay";
    EXPECT_FALSE(testsupport::readFile(path).contains("enc:v2:"));
    try {
        await(in([] { return NimboWalletSdk::openWallet(nullptr); }));
    } catch (const NimboWalletSdkException& e) {
        EXPECT_TRUE(e.message.contains(QStringLiteral("no root app"))) << e.message.toStdString();
    }
    EXPECT_TRUE(Keychain::standard().get(SecureKeyManager::kKeychainEntry)) << "a key for the wallet imported anew";
    const std::optional<Account> main = await(
        in([] { return WalletEngine::current().daoManager().accountDao().getAccountByName(QStringLiteral("main")); }));
    ASSERT_TRUE(main) << "the wallet keeps its name";
    EXPECT_EQ(main->content(), QString()) << "its secret is to be imported again";
    std::swap(engine, fresh);
}
