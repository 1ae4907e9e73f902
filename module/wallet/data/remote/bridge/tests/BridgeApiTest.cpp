#include "BridgeTestSupport.h"
#include "harness/TaskOutcome.h"
#include "os/Config.h"
#include "wallet/data/remote/bridge/BridgeJson.h"
#include "wallet/data/remote/bridge/LifiApi.h"
#include "wallet/data/remote/bridge/LifiQuote.h"
#include "wallet/data/remote/bridge/VeskBridgeApi.h"
#include "wallet/data/remote/bridge/VeskDepositUsdtTxBuilder.h"

#include <QJsonDocument>

using namespace bridgetest;

namespace {

const QString kEthUsdt = QStringLiteral("0xdAC17F958D2ee523a2206206994597C13D831ec7");
const QString kBscUsdt = QStringLiteral("0x55d398326f99059fF775485246999027B3197955");
const QString kEthBridge = QStringLiteral("0x1111111111111111111111111111111111111111");
const QString kBscBridge = QStringLiteral("0x2222222222222222222222222222222222222222");
const QString kFrom = QStringLiteral("0x3333333333333333333333333333333333333333");
const QString kTo = QStringLiteral("0x4444444444444444444444444444444444444444");

class BridgeApiTest : public BridgeApiFixture {
protected:
    void SetUp() override
    {
        BridgeApiFixture::SetUp();
        api.setRoutes({ route(QStringLiteral("ETH"), QStringLiteral("BSC"), kEthUsdt, kEthBridge),
            route(QStringLiteral("BSC"), QStringLiteral("ETH"), kBscUsdt, kBscBridge) });
    }

    VeskBridgeConfigItem ethToBsc()
    {
        return VeskBridgeConfigItem::fromJson(
            route(QStringLiteral("ETH"), QStringLiteral("BSC"), kEthUsdt, kEthBridge));
    }

    // Creates an order of 12.5 USDT (18 decimals) from kFrom to kTo; the failure text when refused.
    std::optional<QVariantMap> order(QString* failure, std::optional<VeskBridgeConfigItem> route = std::nullopt)
    {
        if (!route)
            route = ethToBsc();
        return run(in([&] {
            return BridgeApiGateway::createVeskTxRequest(QStringLiteral("12.5"), kFrom,
                QStringLiteral("12500000000000000000"), 1, kEthUsdt, route, kTo, 56, kBscUsdt);
        }),
            failure);
    }
};

} // namespace

TEST_F(BridgeApiTest, EnvelopeDecidesSuccessAndTheFailureText)
{
    struct Case {
        const char* answer;
        QString failure; // empty: success
    } cases[] = {
        { R"({"code":0,"respCode":"00000","list":[]})", {} },
        { R"({"code":200,"list":[]})", {} },
        { R"({"code":"200","respCode":"0","list":[]})", {} },
        { R"({"status":500,"message":"server busy"})", QStringLiteral("server busy") },
        { R"({"code":0,"respCode":"E100","respMsg":"bad sign"})", QStringLiteral("bad sign") },
        { R"({"code":1,"msg":"no route"})", QStringLiteral("no route") },
        { R"({"code":7})", QStringLiteral("VESK request failed") },
        { R"([1,2])", QStringLiteral("VESK response format error") },
    };
    for (const Case& c : cases) {
        // An answer that is not an object is served as raw text through a once-answer of its own.
        const QJsonDocument doc = QJsonDocument::fromJson(c.answer);
        if (doc.isObject()) {
            api.answerOnceWith(fakebridge::FakeBridgeApi::kConfig, doc.object());
        } else {
            server.route("POST", QStringLiteral("/raw"),
                [&](const fakehttp::Request&) { return fakehttp::Response::json(c.answer); });
        }
        QString failure;
        const QString path = doc.isObject() ? fakebridge::FakeBridgeApi::kConfig : QStringLiteral("/raw");
        run(in([&] { return VeskBridgeApi::_post(path, {}); }), &failure);
        EXPECT_EQ(failure, c.failure) << c.answer;
    }
}

TEST_F(BridgeApiTest, RedirectsAreFollowedOnceOnTheSameHostOnly)
{
    // The same host: followed once, with a GET.
    api.redirect(fakebridge::FakeBridgeApi::kConfig, fakebridge::FakeBridgeApi::kConfig + QStringLiteral("/moved"));
    QString failure;
    const auto config = run(in([] { return VeskBridgeApi::getCrossChainBridgeConfig(); }), &failure);
    ASSERT_TRUE(config) << qPrintable(failure);
    EXPECT_EQ(config->items.size(), 2);
    EXPECT_EQ(server.requests().last().method, QByteArray("GET"));

    // Another host (or port) is refused before anything is read from it.
    struct Case {
        QString from, to;
        bool allowed;
    } cases[] = {
        { "https://bridge.test/a", "https://bridge.test/b", true },
        { "http://127.0.0.1:9/a", "http://127.0.0.1:9/b", true },
        { "http://bridge.test/a", "https://bridge.test/b", true },
        { "https://bridge.test/a", "http://bridge.test/b", false },
        { "https://bridge.test/a", "https://evil.test/b", false },
        { "http://127.0.0.1:9/a", "http://127.0.0.1:10/b", false },
        { "https://bridge.test/a", "ftp://bridge.test/b", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(VeskBridgeApi::redirectAllowed(QUrl(c.from), QUrl(c.to)), c.allowed) << qPrintable(c.to);

    fakehttp::HttpServer other;
    ASSERT_TRUE(other.listen());
    api.redirect(fakebridge::FakeBridgeApi::kOrderList, other.baseUrl() + QStringLiteral("/steal"));
    run(in([] { return BridgeApiGateway::getOrderList(QStringLiteral("0xabc"), 1); }), &failure);
    EXPECT_EQ(failure, QStringLiteral("VESK redirect to another host refused"));
    EXPECT_EQ(other.requestCount(), 0);
}

TEST_F(BridgeApiTest, ABridgeThatNeverAnswersTimesOutAfterTenSeconds)
{
    testsupport::VirtualTime time;
    server.setFailure(fakebridge::FakeBridgeApi::kConfig, fakehttp::Failure::Stall);
    const auto config = testsupport::startTask(in([] { return BridgeApiGateway::getVeskConfig(); }));
    ASSERT_TRUE(testsupport::runUntil([&] { return server.requestCount(fakebridge::FakeBridgeApi::kConfig) == 1; }));
    time.advance(9000);
    EXPECT_FALSE(config->done);
    time.advance(1000);
    ASSERT_TRUE(testsupport::runUntil([&] { return config->done; }));
    EXPECT_FALSE(config->failure.isEmpty());
    EXPECT_FALSE(in([] { return BridgeApiGateway::cachedVeskConfig().has_value(); })) << "a failure caches nothing";
}

TEST_F(BridgeApiTest, ConfigurationIsReadOnceAndGivesTokensPerNetwork)
{
    const auto first = run(in([] { return BridgeApiGateway::getVeskConfig(); }));
    ASSERT_TRUE(first);
    ASSERT_EQ(first->items.size(), 2);
    EXPECT_EQ(first->items.at(0).contractAddress, kEthBridge);
    EXPECT_EQ(first->items.at(0).minAmount, QStringLiteral("10"));
    EXPECT_EQ(first->items.at(0).confirmBlocks, 12);
    run(in([] { return BridgeApiGateway::getVeskConfig(); }));
    EXPECT_EQ(server.requestCount(fakebridge::FakeBridgeApi::kConfig), 1);

    const auto eth = run(in([] { return BridgeApiGateway::getTokens(1); }));
    ASSERT_TRUE(eth);
    ASSERT_EQ(eth->size(), 1);
    EXPECT_EQ(eth->at(0), (LifiToken { kEthUsdt, QStringLiteral("USDT"), 18 }));
    EXPECT_TRUE(run(in([] { return BridgeApiGateway::getTokens(999); }))->isEmpty()) << "no chain name";

    // Installing a switch configuration drops the cache.
    in([] {
        BridgeApiSwitchConfig config = BridgeApiGateway::switchConfig();
        BridgeApiGateway::installSwitchConfig(config);
    });
    api.setRoutes({ route(QStringLiteral("ETH"), QStringLiteral("BSC"), kEthUsdt, kEthBridge, 0) });
    EXPECT_TRUE(run(in([] { return BridgeApiGateway::getTokens(1); }))->isEmpty()) << "no enabled route";

    // A route that names no USDT contract gives no token: a "USDT" without an address would be no coin.
    in([] { BridgeApiGateway::installSwitchConfig(BridgeApiGateway::switchConfig()); });
    api.setRoutes({ route(QStringLiteral("ETH"), QStringLiteral("BSC"), QString(), kEthBridge, 1) });
    EXPECT_TRUE(run(in([] { return BridgeApiGateway::getTokens(1); }))->isEmpty()) << "a route without USDT";
}

TEST(BridgeRoutes, RouteResolutionOrder)
{
    const auto item = [](const char* from, const char* to, const QString& usdt, int status = 1) {
        return VeskBridgeConfigItem::fromJson(
            route(QString::fromLatin1(from), QString::fromLatin1(to), usdt, QString(), status));
    };
    const QString a = QStringLiteral("0xaaaa"), b = QStringLiteral("0xbbbb");
    const QList<VeskBridgeConfigItem> routes { item("BSC", "ETH", a), item("POLYGON", "BSC", b),
        item(" eth ", "bsc", b) };
    // Known chain names win over tokens.
    EXPECT_EQ(BridgeApiGateway::_resolveVeskConfigItem(1, a, routes, 56, {}).fromChain, QStringLiteral(" eth "));
    // Unknown ids: the source token, then the target token, then the first enabled route.
    EXPECT_EQ(BridgeApiGateway::_resolveVeskConfigItem(5, QStringLiteral("0xBBBB"), routes, 6, a).fromChain,
        QStringLiteral("POLYGON"));
    EXPECT_EQ(BridgeApiGateway::_resolveVeskConfigItem(
                  5, QString::fromLatin1(VeskDepositUsdtTxBuilder::kZeroAddress), routes, 6, b)
                  .fromChain,
        QStringLiteral("POLYGON"));
    EXPECT_EQ(BridgeApiGateway::_resolveVeskConfigItem(5, {}, routes, 6, {}).fromChain, QStringLiteral("BSC"));
    EXPECT_EQ(
        BridgeApiGateway::_resolveVeskConfigItem(1, a, { item("ETH", "BSC", a, 0) }, 56, {}), VeskBridgeConfigItem {});

    // The snake-case spelling and the lenient readers.
    const VeskBridgeConfigItem snake = VeskBridgeConfigItem::fromJson(QJsonDocument::fromJson(
        R"({"from_chain":"BSC","native_fee_enabled":"true","native_fee_amount":0.001,"confirm_blocks":"15","status":"1"})")
            .object());
    EXPECT_EQ(snake.fromChain, QStringLiteral("BSC"));
    EXPECT_FALSE(snake.nativeFeeEnabled) << "only a JSON true switches the fee on";
    EXPECT_EQ(snake.nativeFeeAmount, QStringLiteral("0.001"));
    EXPECT_EQ(snake.confirmBlocks, 15);
    EXPECT_TRUE(snake.enabled());
    EXPECT_EQ(bridgejson::chainNameOf(42161), QStringLiteral("ARBITRUM"));
}

TEST(BridgeRoutes, OrderStatusMapping)
{
    struct Case {
        const char* order;
        const char* status;
    } cases[] = {
        { R"({"status":2})", "DONE" },
        { R"({"statusText":"处理成功"})", "DONE" },
        { R"({"state":"1","statusText":"FINISHED"})", "DONE" },
        { R"({"status":4})", "FAILED" },
        { R"({"statusCode":-1})", "FAILED" },
        { R"({"status_text":"已拒绝"})", "FAILED" },
        { R"({"status":"error"})", "FAILED" },
        { R"({"status":1})", "PENDING" },
        { R"({"status":6})", "PENDING" },
        { R"({})", "PENDING" },
    };
    for (const Case& c : cases) {
        const VeskOrderItem order = VeskOrderItem::fromJson(QJsonDocument::fromJson(c.order).object());
        EXPECT_EQ(BridgeApiGateway::statusOf(order), QLatin1String(c.status)) << c.order;
    }
    const VeskOrderItem aliases = VeskOrderItem::fromJson(QJsonDocument::fromJson(
        R"({"from_chain":"ETH","receiveAmount":"9","fromSymbol":"USDC","createTime":1700000000,"txHash":"0xAB","toHash":"0xCD"})")
            .object());
    EXPECT_EQ(aliases.fromChain, QStringLiteral("ETH"));
    EXPECT_EQ(aliases.actualAmount, QStringLiteral("9"));
    EXPECT_EQ(aliases.tokenSymbol, QStringLiteral("USDC"));
    EXPECT_EQ(aliases.createdAt, QStringLiteral("1700000000"));
    EXPECT_EQ(aliases.sourceTxHash, QStringLiteral("0xAB"));
    EXPECT_EQ(aliases.destTxHash, QStringLiteral("0xCD"));
    EXPECT_EQ(aliases.displayStatus, QStringLiteral("PENDING"));
}

TEST_F(BridgeApiTest, OrderListsInEveryShapeAndStatusByHash)
{
    for (int i = 0; i < 3; ++i)
        api.addOrder(kFrom,
            QJsonObject { { QStringLiteral("sourceTxHash"), QStringLiteral("0xh%1").arg(i) },
                { QStringLiteral("status"), i + 1 } });
    for (const char* key : { "list", "records", "orders", "items" }) {
        for (bool inData : { true, false }) {
            api.setListShape(QLatin1String(key), inData);
            const auto page = run(in([] { return BridgeApiGateway::getOrderList(kFrom, 1); }));
            ASSERT_TRUE(page);
            EXPECT_EQ(page->items.size(), 3) << key << inData;
        }
    }
    api.setListShape(QStringLiteral("list"), true);
    const auto status = [&](const QString& address, const QString& hash) {
        return run(in([&] {
            return BridgeApiGateway::getStatus(QStringLiteral("vesk"), address, 1, 56, hash);
        }))->status;
    };
    EXPECT_EQ(status(kFrom, QStringLiteral("0XH1")), QStringLiteral("DONE")) << "hashes match in any case";
    EXPECT_EQ(status(kFrom, QStringLiteral("0xh2")), QStringLiteral("FAILED"));
    EXPECT_EQ(status(kFrom, QStringLiteral("0xh0")), QStringLiteral("PENDING"));
    EXPECT_EQ(status(kFrom, QStringLiteral("0xnone")), QStringLiteral("PENDING"));
    const int reads = api.listReads();
    EXPECT_EQ(status(QStringLiteral("  "), QStringLiteral("0xh1")), QStringLiteral("PENDING"));
    EXPECT_EQ(api.listReads(), reads) << "a blank address asks nothing";
    EXPECT_EQ(server.requests().last().body.contains("pageSize=50"), true);
}

TEST_F(BridgeApiTest, SignatureOrdersGetBuiltDepositCallData)
{
    QString failure;
    auto request = order(&failure);
    ASSERT_TRUE(request) << qPrintable(failure);
    EXPECT_EQ(request->value(QStringLiteral("to")).toString(), kEthBridge);
    EXPECT_EQ(request->value(QStringLiteral("value")).toString(), QStringLiteral("0x0"));
    const QString data = request->value(QStringLiteral("data")).toString();
    EXPECT_TRUE(data.startsWith(QLatin1String("0x55529ada")));
    EXPECT_EQ(data.mid(10 + 64, 64), VeskDepositUsdtTxBuilder::uintWord(56)) << "the destination is the target network";
    EXPECT_EQ(data.mid(10 + 3 * 64, 64), VeskDepositUsdtTxBuilder::uintWord(1001)) << "the order's id";
    const QUrlQuery form = api.createdOrders().last();
    EXPECT_EQ(form.queryItemValue(QStringLiteral("fromChain")), QStringLiteral("ETH"));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("amount")), QStringLiteral("12.5"));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("sourceSystem")), QStringLiteral("1"));

    // The route's native fee, when the order asks for the same, is the value.
    VeskBridgeConfigItem withFee = ethToBsc();
    withFee.nativeFeeEnabled = true;
    withFee.nativeFeeAmount = QStringLiteral("0.001");
    api.setOrderFee(true, QStringLiteral("0.001"), kFrom);
    request = order(&failure, withFee);
    ASSERT_TRUE(request) << qPrintable(failure);
    EXPECT_EQ(request->value(QStringLiteral("value")).toString(), QStringLiteral("0x38d7ea4c68000"));

    // Blank addresses are refused before any order is placed.
    const int orders = int(api.createdOrders().size());
    run(in([] {
        return BridgeApiGateway::createVeskTxRequest(
            QStringLiteral("1"), QStringLiteral(" "), QStringLiteral("1"), 1, {}, std::nullopt, kTo, 56, {});
    }),
        &failure);
    EXPECT_EQ(failure, QStringLiteral("VESK 10035 请求缺少地址参数"));
    EXPECT_EQ(api.createdOrders().size(), orders);
}

TEST_F(BridgeApiTest, OnlyTheRoutesDepositIsAcceptedFromTheServer)
{
    const QString deposit
        = VeskDepositUsdtTxBuilder::buildData(VeskDepositUsdtTxBuilder::BigInt("12500000000000000000"), 7, 56, 0, false,
            QString::fromLatin1(VeskDepositUsdtTxBuilder::kZeroAddress), 1, kTo, QStringLiteral("0x01"));
    const QString approve = QStringLiteral("0x095ea7b3") + VeskDepositUsdtTxBuilder::addressWord(kFrom)
        + VeskDepositUsdtTxBuilder::uintWord(1);
    const QString otherReceiver
        = VeskDepositUsdtTxBuilder::buildData(VeskDepositUsdtTxBuilder::BigInt("12500000000000000000"), 7, 56, 0, false,
            QString::fromLatin1(VeskDepositUsdtTxBuilder::kZeroAddress), 1, kFrom, {});
    const QString otherAmount
        = VeskDepositUsdtTxBuilder::buildData(VeskDepositUsdtTxBuilder::BigInt("99000000000000000000"), 7, 56, 0, false,
            QString::fromLatin1(VeskDepositUsdtTxBuilder::kZeroAddress), 1, kTo, {});
    struct Case {
        const char* what;
        QJsonObject tx;
        QString refusal; // empty: accepted unchanged
    } cases[] = {
        { "the route's deposit",
            { { "to", kEthBridge.toLower() }, { "data", deposit }, { "value", "0x0" }, { "gasLimit", "0x30000" } },
            {} },
        { "a foreign contract", { { "to", kBscBridge }, { "data", deposit }, { "value", "0x0" } },
            "it is not addressed to the route's bridge contract" },
        { "an approval instead", { { "to", kEthBridge }, { "data", approve }, { "value", "0x0" } },
            "it is not a deposit call" },
        { "another receiver", { { "to", kEthBridge }, { "data", otherReceiver }, { "value", "0x0" } },
            "the receiver differs from the wallet's address" },
        { "another amount", { { "to", kEthBridge }, { "data", otherAmount }, { "value", "0x0" } },
            "the deposit amount differs from the order" },
        { "native coins on top", { { "to", kEthBridge }, { "data", deposit }, { "value", "0xde0b6b3a7640000" } },
            "the native fee differs from the route's" },
        { "native coins in decimal", { { "to", kEthBridge }, { "data", deposit }, { "value", "01000000000000000000" } },
            "the native fee differs from the route's" },
        // The check reads the value as the signer does: what the signer cannot read passes no check.
        { "a value the signer refuses", { { "to", kEthBridge }, { "data", deposit }, { "value", "0X0" } },
            "the native fee differs from the route's" },
        { "a decimal zero", { { "to", kEthBridge.toLower() }, { "data", deposit }, { "value", "00" } }, {} },
        { "no data", { { "to", kEthBridge }, { "value", "0x0" } }, {} },
    };
    for (const Case& c : cases) {
        api.setOrderForm(fakebridge::FakeBridgeApi::OrderForm::TxRequest, c.tx);
        QString failure;
        const auto request = order(&failure);
        if (QLatin1String(c.what) == QLatin1String("no data")) {
            EXPECT_EQ(failure, QStringLiteral("VESK create order 响应缺少 txRequest(to/data)，请检查 10035 返回字段"));
            continue;
        }
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(request) << c.what << qPrintable(failure);
            EXPECT_EQ(*request, c.tx.toVariantMap()) << c.what;
        } else {
            EXPECT_EQ(failure, QStringLiteral("VESK transaction request refused: ") + c.refusal) << c.what;
        }
    }
}

TEST_F(BridgeApiTest, SecondProviderStatusClientAsksByHashAndReadsItsAnswer)
{
    Config::instance().set(QStringLiteral("wallet.lifi.host"), server.baseUrl());
    fakehttp::Request asked;
    QByteArray answer;
    server.route("GET", QStringLiteral("/v1/status"), [&](const fakehttp::Request& request) {
        asked = request;
        return fakehttp::Response::json(answer);
    });
    struct Case {
        QByteArray answer;
        QString status; // when it succeeds
        QString failure; // empty: success
    } cases[] = {
        { R"({"status":"DONE","substatus":"COMPLETED"})", QStringLiteral("DONE"), {} },
        { R"({"substatus":"WAIT"})", QStringLiteral("PENDING"), {} },
        { R"({"message":"Not a valid txHash","code":1011})", {}, QStringLiteral("Not a valid txHash") },
        { R"({"message":"ignored while code is null","code":null,"status":"PENDING"})", QStringLiteral("PENDING"), {} },
        { R"({"status":"Error"})", {}, QStringLiteral("LI.FI request failed") },
        { R"({"status":"error","message":"bridge down"})", {}, QStringLiteral("bridge down") },
        { R"("DONE")", {}, QStringLiteral("LI.FI response format error") },
    };
    for (const Case& c : cases) {
        answer = c.answer;
        QString failure;
        const std::optional<LifiStatus> status
            = run(in([] { return LifiApi::getStatus(QStringLiteral("stargate"), 1, 56, QStringLiteral("0xabc")); }),
                &failure);
        EXPECT_EQ(failure, c.failure) << c.answer.constData();
        if (c.failure.isEmpty()) {
            ASSERT_TRUE(status) << c.answer.constData();
            EXPECT_EQ(status->status, c.status) << c.answer.constData();
        }
    }
    EXPECT_EQ(asked.query.queryItemValue(QStringLiteral("txHash")), QStringLiteral("0xabc"));
    EXPECT_EQ(asked.query.queryItemValue(QStringLiteral("fromChain")), QStringLiteral("1"));
    EXPECT_EQ(asked.query.queryItemValue(QStringLiteral("toChain")), QStringLiteral("56"));
    EXPECT_EQ(asked.query.queryItemValue(QStringLiteral("bridge")), QStringLiteral("stargate"));
    EXPECT_EQ(asked.query.queryItemValue(QStringLiteral("integrator")), QStringLiteral("nimbo_wallet"));
    EXPECT_EQ(asked.header("accept"), QByteArray("application/json"));
}

TEST(LifiQuoteKey, KeyWinsElseTheToolInLowerCase)
{
    LifiQuote quote;
    quote.tool = QStringLiteral("StarGate");
    EXPECT_EQ(quote.bridgeKey(), QStringLiteral("stargate"));
    quote.key = QStringLiteral("stargateV2");
    EXPECT_EQ(quote.bridgeKey(), QStringLiteral("stargateV2"));
}

// What the order's answer gives is what the deposit sends: the server's gas
// limit goes with the flat answer's call, and a route fee text that is no
// number stops only what uses it (the server's own fee stands in for it).
TEST_F(BridgeApiTest, TheServersGasLimitAndFeeAreUsedAndTheRoutesFeeOnlyWhereNeeded)
{
    const QString deposit
        = VeskDepositUsdtTxBuilder::buildData(VeskDepositUsdtTxBuilder::BigInt("12500000000000000000"), 7, 56, 0, false,
            QString::fromLatin1(VeskDepositUsdtTxBuilder::kZeroAddress), 1, kTo, QStringLiteral("0x01"));
    api.answerOnceWith(fakebridge::FakeBridgeApi::kCreateOrder,
        { { "data",
            QJsonObject { { "contractAddress", kEthBridge }, { "data", deposit }, { "value", "0x0" },
                { "gasLimit", "0x30000" } } } });
    QString failure;
    std::optional<QVariantMap> request = order(&failure);
    ASSERT_TRUE(request) << qPrintable(failure);
    EXPECT_EQ(request->value(QStringLiteral("gasLimit")).toString(), QStringLiteral("0x30000"));
    EXPECT_EQ(request->value(QStringLiteral("data")).toString(), deposit);

    VeskBridgeConfigItem unpriced = ethToBsc();
    unpriced.nativeFeeEnabled = false;
    unpriced.nativeFeeAmount = QStringLiteral("free");
    api.setOrderFee(false, QStringLiteral("0"), kFrom);
    request = order(&failure, unpriced);
    ASSERT_TRUE(request) << qPrintable(failure);
    EXPECT_EQ(request->value(QStringLiteral("value")).toString(), QStringLiteral("0x0"));
    // Where the route's fee is charged, its text must be a number.
    unpriced.nativeFeeEnabled = true;
    api.setOrderFee(true, QStringLiteral("0.001"), kFrom);
    EXPECT_FALSE(order(&failure, unpriced));
    EXPECT_EQ(failure, QStringLiteral("Invalid number: free"));
}

// A deposit is reported under the bridge's name of its network, the number
// when the bridge has none.
TEST_F(BridgeApiTest, ADepositIsReportedUnderItsNetworksBridgeName)
{
    const struct {
        qint64 networkId;
        const char* chain;
    } cases[] = { { 1, "ETH" }, { 56, "BSC" }, { 42161, "ARBITRUM" }, { 31337, "31337" } };
    for (const auto& c : cases) {
        QString failure;
        run(in([&] {
            return [](qint64 networkId) -> QCoro::Task<bool> {
                co_await BridgeApiGateway::notifyOrderCallback(networkId, QStringLiteral("0xabc"));
                co_return true;
            }(c.networkId);
        }),
            &failure);
        EXPECT_TRUE(failure.isEmpty()) << c.chain << qPrintable(failure);
        ASSERT_FALSE(api.callbacks().isEmpty());
        EXPECT_EQ(api.callbacks().last().queryItemValue(QStringLiteral("chain")), QLatin1String(c.chain));
        EXPECT_EQ(api.callbacks().last().queryItemValue(QStringLiteral("hash")), QStringLiteral("0xabc"));
    }
}
