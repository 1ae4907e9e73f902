#include "kit/Common.h"
#include "os/UserDefaults.h"
#include "veneer/EngineContext.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/utils/BiometricConfigService.h"
#include "wallet/utils/NimboWalletAppBridge.h"
#include "wallet/utils/SpUtil.h"
#include "wallet/utils/WalletLocale.h"

#include "WalletDbTestSupport.h"

#include <gtest/gtest.h>

using namespace walletdbtest;

namespace {

// Module code runs inside an engine; each test gets its own.
class WalletPreferencesTest : public ::testing::Test {
protected:
    std::shared_ptr<veneer::EngineContext> engine = std::make_shared<veneer::EngineContext>(QStringLiteral("finance"), nullptr, nullptr);
    veneer::EngineContext::Scope scope{engine.get()};
};

} // namespace

TEST_F(WalletPreferencesTest, OneLoadPerEngineAndWritesBeforeTheLoadAreKept)
{
    EXPECT_EQ(SpUtil::loaded(), nullptr);
    EXPECT_EQ(SpUtil::readString(QStringLiteral("nimbo_wallet_app_unit")), QString());
    const int before = SpUtil::loadCount();
    // A write issued before anything loaded the store waits for the load.
    auto write = SpUtil::writeString(QStringLiteral("nimbo_wallet_app_unit"), QStringLiteral("EUR"));
    auto first = SpUtil::getInstance();
    auto second = SpUtil::getInstance();
    EXPECT_TRUE(await(std::move(write)));
    SpUtil* a = await(std::move(first));
    SpUtil* b = await(std::move(second));
    EXPECT_EQ(a, b);
    EXPECT_EQ(SpUtil::loadCount(), before + 1);
    EXPECT_EQ(a->getString(QStringLiteral("nimbo_wallet_app_unit")), QStringLiteral("EUR"));

    // A second engine loads its own store from the same file.
    auto other = std::make_shared<veneer::EngineContext>(QStringLiteral("other"), nullptr, nullptr);
    veneer::EngineContext::Scope otherScope(other.get());
    SpUtil* c = await(SpUtil::getInstance());
    EXPECT_NE(c, a);
    EXPECT_EQ(c->getString(QStringLiteral("nimbo_wallet_app_unit")), QStringLiteral("EUR"));
}

TEST_F(WalletPreferencesTest, HashedKeysAndFlags)
{
    EXPECT_FALSE(await(getStringFromLocalStorage(QStringLiteral("enterWeb3"))).has_value());
    await(putStringToLocalStorage(QStringLiteral("enterWeb3"), QStringLiteral("1")));
    EXPECT_EQ(await(getStringFromLocalStorage(QStringLiteral("enterWeb3"))), QStringLiteral("1"));
    SpUtil* store = SpUtil::loaded();
    EXPECT_EQ(kit::encodeMd5(QStringLiteral("enterWeb3")).size(), 32);
    EXPECT_EQ(store->getString(kit::encodeMd5(QStringLiteral("enterWeb3"))), QStringLiteral("1"));
    EXPECT_EQ(store->getString(QStringLiteral("enterWeb3")), QString()); // the plain key is never written
    await(putStringToLocalStorage(QStringLiteral("enterWeb3"), QString()));
    EXPECT_FALSE(await(getStringFromLocalStorage(QStringLiteral("enterWeb3"))).has_value());

    EXPECT_FALSE(await(BiometricConfigService::isBiometricEnabled()));
    EXPECT_TRUE(await(BiometricConfigService::enableBiometric()));
    EXPECT_TRUE(await(BiometricConfigService::isBiometricEnabled()));
    EXPECT_TRUE(await(BiometricConfigService::disableBiometric()));
    EXPECT_FALSE(await(BiometricConfigService::isBiometricEnabled()));

    EXPECT_TRUE(await(SpUtil::writeStringList(QStringLiteral("customize_network"), {QStringLiteral("9"), QStringLiteral("3")})));
    EXPECT_EQ(store->getStringList(QStringLiteral("customize_network")), (QStringList{QStringLiteral("9"), QStringLiteral("3")}));
}

TEST_F(WalletPreferencesTest, LanguageAndUnit)
{
    EXPECT_THROW(requireAppBridge(), WalletCoreError);
    setAppBridge(std::make_shared<NimboWalletAppBridge>());
    NimboWalletAppBridge& bridge = requireAppBridge();

    EXPECT_FALSE(await(NimboWalletAppBridge::loadPersistedLanguage()).has_value());
    EXPECT_EQ(bridge.readUnit(), QStringLiteral("USD"));
    EXPECT_EQ(WalletLocale::languageNotifier().value(), QStringLiteral("zh_CN"));

    await(NimboWalletAppBridge::applyLanguage(QStringLiteral("ja")));
    EXPECT_EQ(WalletLocale::getCurrentLanguage(), QStringLiteral("ja"));
    EXPECT_EQ(WalletLocale::languageNotifier().value(), QStringLiteral("ja"));
    EXPECT_EQ(await(NimboWalletAppBridge::loadPersistedLanguage()), QStringLiteral("ja"));
    await(SpUtil::writeString(QStringLiteral("nimbo_wallet_app_language"), QStringLiteral("xx")));
    EXPECT_EQ(await(NimboWalletAppBridge::loadPersistedLanguage()), QStringLiteral("en"));

    // zh_HK is not offered: the picker opens with no row selected; it counts as zh.
    EXPECT_EQ(NimboWalletAppBridge::languageIndex(QStringLiteral("zhHK")), -1);
    EXPECT_EQ(NimboWalletAppBridge::languageIndex(QStringLiteral("ko")), 3);
    WalletLocale::setCurrentLanguage(QStringLiteral("zhHK"));
    EXPECT_EQ(WalletLocale::getCurrentLanguage(), QStringLiteral("zh"));

    const QList<CurrencyEntry> fallback = bridge._getCurrenciesFromStaticTable();
    EXPECT_EQ(fallback, (QList<CurrencyEntry>{{QStringLiteral("USD"), QStringLiteral("美元")},
                                              {QStringLiteral("EUR"), QStringLiteral("欧元")},
                                              {QStringLiteral("CNY"), QStringLiteral("人民币")}}));
    await(NimboWalletAppBridge::_persistUnit(QStringLiteral("usd")));
    EXPECT_EQ(bridge.readUnit(), QStringLiteral("usd")); // as stored
    EXPECT_EQ(NimboWalletAppBridge::unitIndex(fallback, bridge.readUnit()), 0);
    EXPECT_EQ(NimboWalletAppBridge::unitIndex(fallback, QStringLiteral("CNY")), 2);

    using Row = NimboWalletAppBridge::CurrencyRow;
    const QList<CurrencyEntry> synced = NimboWalletAppBridge::currenciesFrom(
        {Row{QStringLiteral("jpy"), std::nullopt, QStringLiteral("日元"), QStringLiteral("x")},
         Row{QString(), QStringLiteral("blank"), std::nullopt, QStringLiteral("0")},
         Row{QStringLiteral("eur"), QStringLiteral("Euro"), std::nullopt, QStringLiteral("5")},
         Row{QStringLiteral("gbp"), std::nullopt, std::nullopt, std::nullopt}});
    EXPECT_EQ(synced, (QList<CurrencyEntry>{{QStringLiteral("EUR"), QStringLiteral("Euro")},
                                            {QStringLiteral("JPY"), QStringLiteral("日元")},
                                            {QStringLiteral("GBP"), QStringLiteral("gbp")}}));
}
