#include "wallet/service/MarketService.h"

#include "WalletDbTestSupport.h"
#include "base/Decimal.h"
#include "harness/EngineTestSupport.h"
#include "harness/TaskOutcome.h"
#include "veneer/EngineContext.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/utils/NimboWalletAppBridge.h"
#include "wallet/utils/SpUtil.h"
#include "walletfake/FakeWalletBackend.h"

#include <gtest/gtest.h>

using namespace walletdbtest;
using fakewallet::FakeWalletBackend;

namespace {

const QString kSecret = QStringLiteral("Mn4Bv7Cx1Za9Sd3Fg6Hj2Kl8Qw5Er0Ty4Ui7Op1As9Df3Gh6Jk2Lz8Xc5Vb0Nm4Q");

class MarketServiceTest : public WalletDbTest, protected wallettest::InEngine {
protected:
    void SetUp() override
    {
        WalletDbTest::SetUp();
        ASSERT_TRUE(server.listen());
        ServiceApiSettings settings;
        settings.env = QStringLiteral("puv");
        settings.testBaseUrl = server.baseUrl();
        settings.signSecret = kSecret;
        api = std::make_unique<ServiceAPi>(settings, ServiceAPi::Dependencies {});
        in([] { setAppBridge(std::make_shared<NimboWalletAppBridge>()); });
        await(SpUtil::getInstance(engine.get()));
    }

    std::unique_ptr<MarketService> makeService()
    {
        return in([this] { return std::make_unique<MarketService>(manager(), *api); });
    }

    fakehttp::HttpServer server;
    FakeWalletBackend backend { server, kSecret };
    std::unique_ptr<ServiceAPi> api;
};

} // namespace

TEST_F(MarketServiceTest, PricesFromCacheAndBackEnd)
{
    testsupport::VirtualTime time;
    await(manager().marketDao().insertOrUpdateMarketPrice(
        QStringLiteral("1"), QStringLiteral(R"({"usd": "3", "eur": 2.75})")));
    await(manager().marketDao().insertOrUpdateMarketPrice(QStringLiteral("2"), QStringLiteral("not json")));
    // A price the back end sent as a plain number is stored as that number.
    await(manager().marketDao().insertOrUpdateMarketPrice(QStringLiteral("3"), QStringLiteral("4.2")));
    backend.setRates(QJsonObject { { "7", QJsonObject { { "usd", "2.5" }, { "cny", "18" } } }, { "8", QJsonArray {} },
        { "9", QJsonObject { { "eur", "1" } } }, { "10", QJsonObject { { "usd", 0.1 } } } });
    const auto service = makeService();
    MarketService& market = *service;
    testsupport::LogCapture log;
    await(in([&] { return market.init(); }));

    EXPECT_EQ(market.getSymbolPrice(QStringLiteral("1")), QStringLiteral("3.0"));
    EXPECT_EQ(market.getSymbolPrice(QStringLiteral("2")), QStringLiteral("0.0"));
    EXPECT_TRUE(log.contains(QStringLiteral("MarketService.init decode market cache failed: ")));
    EXPECT_EQ(market.getSymbolPrice(QStringLiteral("3")), QStringLiteral("4.2")) << "a plain number, not 0";
    EXPECT_EQ(market.getSymbolPrice(QStringLiteral("7")), QStringLiteral("2.5"));
    EXPECT_EQ(market.getSymbolPrice(QStringLiteral("8")), QStringLiteral("0.00")); // an empty rate list
    EXPECT_EQ(market.getSymbolPrice(QStringLiteral("9")), QStringLiteral("0.0")); // no rate in the unit
    EXPECT_EQ(market.getSymbolPrice(QStringLiteral("10")), QStringLiteral("0.1"));
    EXPECT_EQ(market.getSymbolPrice(QStringLiteral("missing")), QStringLiteral("0.00"));
    EXPECT_EQ(market.getSymbolValution(QStringLiteral("7"), QStringLiteral("3")), QStringLiteral("7.50"));
    EXPECT_EQ(market.getSymbolValution(QStringLiteral("missing"), QStringLiteral("3")), QStringLiteral("0.00"));
    // Exact for amounts far beyond a double's digits.
    EXPECT_EQ(market.getSymbolValution(QStringLiteral("7"), QStringLiteral("123456789012345678901.23")),
        QStringLiteral("308641972530864197253.08"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT price_usd FROM market_caches WHERE coin_id = '8'")).toString(),
        QStringLiteral("[]"));
    EXPECT_EQ(market.getMark(), QStringLiteral("$"));

    await(in([] { return NimboWalletAppBridge::_persistUnit(QStringLiteral("cny")); }));
    await(market.refreshMarket());
    EXPECT_EQ(market.getSymbolPrice(QStringLiteral("7")), QStringLiteral("18.0"));
    // A value is priced at the refreshed price, not the one read before.
    EXPECT_EQ(market.getSymbolValution(QStringLiteral("7"), QStringLiteral("3")), QStringLiteral("54.00"));
    EXPECT_EQ(in([] { return MarketService::currencyMark(); }), QStringLiteral("¥"));
    EXPECT_EQ(MarketService::symbolFor(QStringLiteral("EUR")), QStringLiteral("€"));
}

// Each opening of the wallet makes a new service; the engine keeps one timer,
// so only the newest service refreshes, once per 120 s.
TEST_F(MarketServiceTest, OneRefreshTimerPerEngine)
{
    testsupport::VirtualTime time;
    backend.setRates(QJsonObject { { "7", QJsonObject { { "usd", "1" } } } });
    auto first = makeService();
    await(in([&] { return first->init(); }));
    EXPECT_TRUE(first->refreshTimerRunning());
    auto second = makeService();
    await(in([&] { return second->init(); }));
    EXPECT_FALSE(first->refreshTimerRunning());
    EXPECT_TRUE(second->refreshTimerRunning());

    const int before = server.requestCount(FakeWalletBackend::kRates);
    backend.setRates(QJsonObject { { "7", QJsonObject { { "usd", "4" } } } });
    time.advance(MarketService::refreshIntervalMs());
    ASSERT_TRUE(
        testsupport::runUntil([&] { return second->getSymbolPrice(QStringLiteral("7")) == QStringLiteral("4.0"); }));
    EXPECT_EQ(server.requestCount(FakeWalletBackend::kRates), before + 1);
    EXPECT_EQ(first->getSymbolPrice(QStringLiteral("7")), QStringLiteral("1.0"));
    first.reset(); // the old service going away leaves the engine's timer alone
    EXPECT_TRUE(second->refreshTimerRunning());
    second.reset();
    time.advance(MarketService::refreshIntervalMs());
    testsupport::drainEvents();
    EXPECT_EQ(server.requestCount(FakeWalletBackend::kRates), before + 1);
}

TEST_F(MarketServiceTest, NoBridgeFailsTheRefresh)
{
    in([] { setAppBridge(nullptr); });
    backend.setRates(QJsonObject { { "7", QJsonObject { { "usd", "1" } } } });
    const auto service = makeService();
    MarketService& market = *service;
    EXPECT_THROW(await(in([&] { return market.init(); })), WalletCoreError);
    EXPECT_FALSE(market.refreshTimerRunning());
    // The cache row is written before the refresh fails on the unit.
    EXPECT_EQ(count(QStringLiteral("market_caches")), 1);
    EXPECT_THROW(market.getMark(), WalletCoreError);

    EXPECT_EQ(MarketService::priceText(0), QStringLiteral("0.0"));
    EXPECT_EQ(MarketService::priceText(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(MarketService::priceText(1e21), QStringLiteral("1e+21"));
    const auto product = [](const char* a, const char* b, int places) {
        return (
            base::Decimal::parse(QString::fromLatin1(a)).value() * base::Decimal::parse(QString::fromLatin1(b)).value())
            .toFixed(places, base::Decimal::Rounding::HalfAwayFromZero);
    };
    EXPECT_EQ(product("1.5e-3", "-2", 4), QStringLiteral("-0.0030"));
    EXPECT_EQ(product("0.005", "1", 2), QStringLiteral("0.01"));
    EXPECT_FALSE(base::Decimal::parse(QStringLiteral("abc")).has_value());
}

// The wallet closes while the back end has the price request: the refresh
// ends there and writes no price for the closed wallet.
TEST_F(MarketServiceTest, DroppingTheServiceWhileTheBackEndAnswersEndsTheRefresh)
{
    backend.setRates(QJsonObject { { "7", QJsonObject { { "usd", "2.5" } } } });
    server.holdAnswers(FakeWalletBackend::kRates);
    auto service = makeService();
    const auto refresh = testsupport::startTask(in([&] { return service->refreshMarket(); }));
    ASSERT_TRUE(testsupport::runUntil([&] { return server.heldCount(FakeWalletBackend::kRates) == 1; }));
    service.reset();

    server.releaseAnswers(FakeWalletBackend::kRates);
    ASSERT_TRUE(testsupport::runUntil([&] { return refresh->done; }));
    EXPECT_EQ(refresh->failure, QStringLiteral("the wallet was closed while this ran"));
    EXPECT_TRUE(await(manager().marketDao().getAllMarketPrices()).isEmpty());
}
