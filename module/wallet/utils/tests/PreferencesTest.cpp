#include "WalletDbTestSupport.h"
#include "base/Common.h"
#include "harness/EngineTestSupport.h"
#include "harness/TestPaths.h"
#include "os/UserDefaults.h"
#include "shell/Navigator.h"
#include "shell/ShellContext.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/utils/BiometricConfigService.h"
#include "wallet/utils/NimboWalletAppBridge.h"
#include "wallet/utils/SpUtil.h"
#include "wallet/utils/WalletLocale.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace walletdbtest;

namespace {

// Module code starts inside an engine; its continuations (after a load, a
// query or a reply) run outside it, as in the app. The tests open the engine
// only to start a call (in()).
class WalletPreferencesTest : public ::testing::Test, protected wallettest::InEngine { };

} // namespace

TEST_F(WalletPreferencesTest, OneLoadPerEngineAndWritesBeforeTheLoadAreKept)
{
    EXPECT_EQ(SpUtil::loaded(engine.get()), nullptr);
    EXPECT_EQ(SpUtil::readString(QStringLiteral("nimbo_wallet_app_unit"), engine.get()), QString());
    const int before = SpUtil::loadCount();
    // A write issued before anything loaded the store waits for the load.
    auto write = in([] { return SpUtil::writeString(QStringLiteral("nimbo_wallet_app_unit"), QStringLiteral("EUR")); });
    auto first = in([] { return SpUtil::getInstance(); });
    auto second = in([] { return SpUtil::getInstance(); });
    EXPECT_TRUE(await(std::move(write)));
    SpUtil* a = await(std::move(first));
    SpUtil* b = await(std::move(second));
    EXPECT_EQ(a, b);
    EXPECT_EQ(SpUtil::loaded(engine.get()), a); // published into its engine, though loaded outside it
    EXPECT_EQ(SpUtil::loadCount(), before + 1);
    EXPECT_EQ(a->getString(QStringLiteral("nimbo_wallet_app_unit")), QStringLiteral("EUR"));

    // A second engine loads its own store from the same file.
    auto other = std::make_shared<veneer::EngineContext>(QStringLiteral("other"), nullptr, nullptr);
    SpUtil* c = await(SpUtil::getInstance(other.get()));
    EXPECT_NE(c, a);
    EXPECT_EQ(c->getString(QStringLiteral("nimbo_wallet_app_unit")), QStringLiteral("EUR"));
}

TEST_F(WalletPreferencesTest, HashedKeysAndFlags)
{
    veneer::EngineContext* e = engine.get();
    EXPECT_FALSE(await(getStringFromLocalStorage(QStringLiteral("enterWeb3"), e)).has_value());
    await(putStringToLocalStorage(QStringLiteral("enterWeb3"), QStringLiteral("1"), e));
    EXPECT_EQ(await(getStringFromLocalStorage(QStringLiteral("enterWeb3"), e)), QStringLiteral("1"));
    SpUtil* store = SpUtil::loaded(e);
    EXPECT_EQ(kit::encodeMd5(QStringLiteral("enterWeb3")).size(), 32);
    EXPECT_EQ(store->getString(kit::encodeMd5(QStringLiteral("enterWeb3"))), QStringLiteral("1"));
    EXPECT_EQ(store->getString(QStringLiteral("enterWeb3")), QString()); // the plain key is never written
    await(putStringToLocalStorage(QStringLiteral("enterWeb3"), QString(), e));
    EXPECT_FALSE(await(getStringFromLocalStorage(QStringLiteral("enterWeb3"), e)).has_value());

    EXPECT_FALSE(await(in([] { return BiometricConfigService::isBiometricEnabled(); })));
    EXPECT_TRUE(await(in([] { return BiometricConfigService::enableBiometric(); })));
    EXPECT_TRUE(await(in([] { return BiometricConfigService::isBiometricEnabled(); })));
    EXPECT_TRUE(await(in([] { return BiometricConfigService::disableBiometric(); })));
    EXPECT_FALSE(await(in([] { return BiometricConfigService::isBiometricEnabled(); })));

    EXPECT_TRUE(await(
        SpUtil::writeStringList(QStringLiteral("customize_network"), { QStringLiteral("9"), QStringLiteral("3") }, e)));
    EXPECT_EQ(store->getStringList(QStringLiteral("customize_network")),
        (QStringList { QStringLiteral("9"), QStringLiteral("3") }));
}

TEST_F(WalletPreferencesTest, LanguageAndUnit)
{
    EXPECT_THROW(in([] { return requireAppBridge(); }), WalletCoreError);
    in([] { setAppBridge(std::make_shared<NimboWalletAppBridge>()); });
    NimboWalletAppBridge& bridge = in([]() -> NimboWalletAppBridge& { return requireAppBridge(); });

    EXPECT_FALSE(await(in([] { return NimboWalletAppBridge::loadPersistedLanguage(); })).has_value());
    EXPECT_EQ(in([&] { return bridge.readUnit(); }), QStringLiteral("USD"));
    EXPECT_EQ(in([] { return WalletLocale::languageNotifier().value(); }), QStringLiteral("zh_CN"));

    await(in([] { return NimboWalletAppBridge::applyLanguage(AppLanguage::ja); }));
    EXPECT_EQ(in([] { return WalletLocale::getCurrentLanguage(); }), AppLanguage::ja);
    EXPECT_EQ(in([] { return WalletLocale::languageNotifier().value(); }), QStringLiteral("ja"));
    EXPECT_EQ(await(in([] { return NimboWalletAppBridge::loadPersistedLanguage(); })), AppLanguage::ja);
    await(SpUtil::writeString(QStringLiteral("nimbo_wallet_app_language"), QStringLiteral("xx"), engine.get()));
    EXPECT_EQ(await(in([] { return NimboWalletAppBridge::loadPersistedLanguage(); })), AppLanguage::en);

    // zh_HK is not offered: the picker opens with no row selected; it counts as zh.
    EXPECT_EQ(NimboWalletAppBridge::languageIndex(AppLanguage::zhHK), -1);
    EXPECT_EQ(NimboWalletAppBridge::languageIndex(AppLanguage::ko), 3);
    in([] { WalletLocale::setCurrentLanguage(AppLanguage::zhHK); });
    EXPECT_EQ(in([] { return WalletLocale::getCurrentLanguage(); }), AppLanguage::zh);

    const QList<CurrencyEntry> fallback = bridge._getCurrenciesFromStaticTable();
    EXPECT_EQ(fallback,
        (QList<CurrencyEntry> { { QStringLiteral("USD"), QStringLiteral("美元") },
            { QStringLiteral("EUR"), QStringLiteral("欧元") }, { QStringLiteral("CNY"), QStringLiteral("人民币") } }));
    await(in([] { return NimboWalletAppBridge::_persistUnit(QStringLiteral("usd")); }));
    EXPECT_EQ(in([&] { return bridge.readUnit(); }), QStringLiteral("usd")); // as stored
    EXPECT_EQ(NimboWalletAppBridge::unitIndex(fallback, QStringLiteral("usd")), 0);
    EXPECT_EQ(NimboWalletAppBridge::unitIndex(fallback, QStringLiteral("CNY")), 2);

    using Row = NimboWalletAppBridge::CurrencyRow;
    const QList<CurrencyEntry> synced = NimboWalletAppBridge::currenciesFrom(
        { Row { QStringLiteral("jpy"), std::nullopt, QStringLiteral("日元"), QStringLiteral("x") },
            Row { QString(), QStringLiteral("blank"), std::nullopt, QStringLiteral("0") },
            Row { QStringLiteral("eur"), QStringLiteral("Euro"), std::nullopt, QStringLiteral("5") },
            Row { QStringLiteral("gbp"), std::nullopt, std::nullopt, std::nullopt } });
    EXPECT_EQ(synced,
        (QList<CurrencyEntry> { { QStringLiteral("EUR"), QStringLiteral("Euro") },
            { QStringLiteral("JPY"), QStringLiteral("日元") }, { QStringLiteral("GBP"), QStringLiteral("gbp") } }));
}

namespace {

// The pickers over a real navigator; rows are tapped with no engine current, as the app does.
struct PickerScreen {
    veneer::Engine engine { QStringLiteral("finance") };
    QWidget window;
    shell::Navigator* root = nullptr;

    PickerScreen()
    {
        veneer::EngineContext::Scope scope(engine.context());
        window.resize(390, 844);
        root = new shell::Navigator(new QLabel(QStringLiteral("preferences")), &window);
        root->resize(390, 844);
        shell::ShellContext::setNavigator(root);
        setAppBridge(std::make_shared<NimboWalletAppBridge>());
        window.show();
    }
    template <class T> T* find(const QString& name) { return root->findChild<T*>(name); }
};

QCoro::Task<void> run(QCoro::Task<void> task, bool* done)
{
    co_await std::move(task);
    *done = true;
}

} // namespace

TEST(WalletPickers, LanguageAndUnitRowsStoreTheChoice)
{
    PickerScreen screen;
    std::optional<AppLanguage> language;
    QString unit;
    bool languageDone = false, unitDone = false;
    {
        veneer::EngineContext::Scope scope(screen.engine.context());
        run(requireAppBridge().languageChange([&](AppLanguage l) { language = l; }), &languageDone);
    }
    ASSERT_TRUE(
        testsupport::runUntil([&] { return screen.find<QPushButton>(QStringLiteral("language_ja")) != nullptr; }));
    EXPECT_EQ(screen.find<QPushButton>(QStringLiteral("language_zh"))->text(), QStringLiteral("简体中文"));
    testsupport::drainEvents();
    screen.window.grab().save(
        testpaths::inBuild(QStringLiteral(TOLVANA_TEST_OUTPUT_DIR "/wallet-language-picker.png")));
    screen.find<QPushButton>(QStringLiteral("language_ja"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return languageDone; }));
    EXPECT_EQ(language, AppLanguage::ja);
    {
        veneer::EngineContext::Scope scope(screen.engine.context());
        EXPECT_EQ(WalletLocale::languageNotifier().value(), QStringLiteral("ja"));
        EXPECT_EQ(SpUtil::readString(QStringLiteral("nimbo_wallet_app_language")), QStringLiteral("ja"));
        run(requireAppBridge().unitChange([&](QString u) { unit = u; }), &unitDone);
    }
    ASSERT_TRUE(testsupport::runUntil([&] { return screen.find<QPushButton>(QStringLiteral("unit_CNY")) != nullptr; }));
    EXPECT_EQ(screen.find<QPushButton>(QStringLiteral("unit_CNY"))->text(), QStringLiteral("CNY 人民币"));
    screen.find<QPushButton>(QStringLiteral("unit_CNY"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return unitDone; }));
    EXPECT_EQ(unit, QStringLiteral("CNY"));
    veneer::EngineContext::Scope scope(screen.engine.context());
    EXPECT_EQ(requireAppBridge().readUnit(), QStringLiteral("CNY"));
}
