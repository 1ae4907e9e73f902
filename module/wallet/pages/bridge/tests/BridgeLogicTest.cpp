// The bridge page's numbers, route choice and texts, the order cards and
// explorer links of the history, and the local records.
#include "harness/EngineTestSupport.h"
#include "harness/TestSupport.h"
#include "wallet/model/AddressBean.h"
#include "wallet/pages/bridge/BridgeAmounts.h"
#include "wallet/pages/bridge/BridgeHistoryLogic.h"
#include "wallet/pages/bridge/BridgePageLogic.h"
#include "wallet/pages/bridge/BridgeRecord.h"
#include "wallet/utils/SpUtil.h"

#include <QJsonDocument>
#include <QPromise>
#include <gtest/gtest.h>
#include <qcoro/qcorofuture.h>

using namespace BridgeAmounts;

namespace {

std::shared_ptr<ChainBean> chain(
    qint64 cId, qint64 networkId, const QString& name, const QString& symbol, qint64 family = 60)
{
    auto c = std::make_shared<ChainBean>();
    c->cId = cId;
    c->networkId = networkId;
    c->chainName = name;
    c->symbol = symbol;
    c->chainId = family;
    c->decimals = 18;
    return c;
}

VeskBridgeConfigItem route(
    const QString& from, const QString& to, const QString& usdt, const QString& feeValue = QStringLiteral("0"))
{
    VeskBridgeConfigItem r;
    r.fromChain = from;
    r.toChain = to;
    r.usdtContractAddress = usdt;
    r.feeValue = feeValue;
    r.status = 1;
    return r;
}

template <class T> T awaitTask(QCoro::Task<T>&& task)
{
    std::optional<T> value;
    [](QCoro::Task<T> t, std::optional<T>* v) -> QCoro::Task<void> { v->emplace(co_await std::move(t)); }(
                                                  std::move(task), &value);
    EXPECT_TRUE(testsupport::runUntil([&] { return value.has_value(); }));
    return value.value_or(T {});
}

} // namespace

TEST(BridgeAmounts, AmountsAndTexts)
{
    struct Wei {
        const char* text;
        int decimals;
        std::optional<int> units;
    } wei[] = { { "1.5", 2, 150 }, { "1.", 2, 100 }, { ".5", 2, 50 }, { "1.2.3", 2, {} }, { "1,5", 2, {} },
        { "-1", 2, {} }, { "abc", 2, {} }, { "1.234", 2, {} }, { " ", 2, {} }, { "7", 0, 7 } };
    for (const Wei& w : wei) {
        const std::optional<BigInt> got = toAmountInWei(QString::fromLatin1(w.text), w.decimals);
        EXPECT_EQ(got.has_value(), w.units.has_value()) << w.text;
        if (got && w.units) {
            EXPECT_EQ(*got, BigInt(*w.units)) << w.text;
        }
    }
    EXPECT_EQ(formatTokenAmount(QStringLiteral("123456789"), 8), QStringLiteral("1.234567"));
    EXPECT_EQ(formatTokenAmount(QStringLiteral("100000000"), 8), QStringLiteral("1"));
    // Cut after six digits: what is below 10^-6 is dropped, and with it the zeros.
    EXPECT_EQ(formatTokenAmount(QStringLiteral("1"), 8), QStringLiteral("0"));
    EXPECT_EQ(formatTokenAmount(QStringLiteral("99"), 8), QStringLiteral("0"));
    EXPECT_EQ(formatTokenAmount(QStringLiteral("100000099"), 8), QStringLiteral("1"));
    EXPECT_EQ(formatTokenAmount(QStringLiteral("1299"), 8), QStringLiteral("0.000012"));
    EXPECT_EQ(formatTokenAmount(QStringLiteral("abc"), 8), QStringLiteral("0"));
    EXPECT_EQ(formatTokenAmount(QStringLiteral("42"), 0), QStringLiteral("42"));

    const struct {
        const char* in;
        const char* out;
    } normalized[] = { { "0.500000", "0.5" }, { "2.000", "2" }, { "0", "0" }, { "", "--" }, { "abc", "abc" },
        { "0.0000001", "0" } };
    for (const auto& n : normalized)
        EXPECT_EQ(normalizeDecimalText(QString::fromLatin1(n.in)), QString::fromLatin1(n.out)) << n.in;
    EXPECT_EQ(formatEstimateDisplay(QStringLiteral("0.001000"), QStringLiteral("BNB")), QStringLiteral("0.001 BNB"));

    VeskBridgeConfigItem ratio = route({}, {}, {}, QStringLiteral("0.5"));
    ratio.feeType = QStringLiteral(" Ratio ");
    EXPECT_EQ(formatTokenAmount(*computeVeskReceiveRaw(QStringLiteral("100"), ratio, 18), 18), QStringLiteral("99.5"));
    EXPECT_EQ(*computeVeskReceiveRaw(QStringLiteral("1"), route({}, {}, {}, QStringLiteral("1")), 6), BigInt(0))
        << "never negative";
    EXPECT_FALSE(computeVeskReceiveRaw(QStringLiteral("1"), std::nullopt, 6));
    EXPECT_FALSE(computeVeskReceiveRaw(QStringLiteral("0"), ratio, 6));

    EXPECT_EQ(buildEstimateTimeText(12, 1), QStringLiteral("~3 分钟"));
    EXPECT_EQ(buildEstimateTimeText(12, 56), QStringLiteral("~1 分钟"));
    EXPECT_EQ(buildEstimateTimeText(0, 1), QStringLiteral("--"));
    EXPECT_EQ(buildEstimateTimeText(1000, 1), QStringLiteral("~4 小时"));

    VeskBridgeConfigItem fees = route({}, {}, {}, QStringLiteral("1"));
    fees.nativeFeeAmount = QStringLiteral("0.001");
    EXPECT_EQ(buildEstimateFeeText(QStringLiteral("BNB"), fees, true, QStringLiteral("USDT")),
        QStringLiteral("1 USDT + 0.002 BNB"));
    EXPECT_EQ(buildEstimateFeeText(QString(), route({}, {}, {}, QStringLiteral("0")), false, QStringLiteral("USDT")),
        QStringLiteral("--"));

    EXPECT_EQ(*parseHexOrDecimalBigInt(QStringLiteral(" 0x1F ")), BigInt(31));
    EXPECT_FALSE(parseHexOrDecimalBigInt(QStringLiteral("0X1f"))) << "the quantity reader's \"0x\" only";
    EXPECT_EQ(*parseHexOrDecimalBigInt(QStringLiteral("021000")), BigInt(21000)) << "decimal, not octal";
    EXPECT_FALSE(parseHexOrDecimalBigInt(QStringLiteral("0xzz")));
    EXPECT_EQ(*parseTxGasLimit(QVariantMap { { QStringLiteral("gas"), QStringLiteral("0x5208") } }), BigInt(21000));

    VeskBridgeConfigItem limits;
    limits.minAmount = QStringLiteral("10");
    limits.maxAmount = QStringLiteral("1000");
    EXPECT_EQ(checkLimits(QStringLiteral("9.999"), limits), Limit::BelowMinimum);
    EXPECT_EQ(checkLimits(QStringLiteral("10"), limits), Limit::Within);
    EXPECT_EQ(checkLimits(QStringLiteral("1000"), limits), Limit::Within);
    EXPECT_EQ(checkLimits(QStringLiteral("1000.000001"), limits), Limit::AboveMaximum);
    EXPECT_EQ(checkLimits(QStringLiteral("5"), VeskBridgeConfigItem {}), Limit::Within)
        << "a bound of 0 does not limit";
}

TEST(BridgePageLogic, RoutesSidesAndButton)
{
    const QList<std::shared_ptr<ChainBean>> catalogue { chain(1, 1, QStringLiteral("Ethereum"), QStringLiteral("ETH")),
        chain(2, 56, QStringLiteral("BNB Chain"), QStringLiteral("BNB")),
        chain(3, 137, QStringLiteral("Polygon"), QStringLiteral("POL")) };
    EXPECT_EQ(BridgePageLogic::chainNameToNetworkId(QStringLiteral(" bnb "), catalogue), 56);
    EXPECT_EQ(BridgePageLogic::chainNameToNetworkId(QStringLiteral("polygon"), catalogue), 137);
    EXPECT_FALSE(BridgePageLogic::chainNameToNetworkId(QStringLiteral("TRON"), catalogue));
    EXPECT_EQ(BridgePageLogic::networkIdToVeskChainName(137, catalogue), QStringLiteral("POLYGON"));

    // Routes A to B and B to A with contracts X and Y: a fresh page shows A with X and B with Y.
    const QString x = QStringLiteral("0xAAA"), y = QStringLiteral("0xBBB");
    const QList<VeskBridgeConfigItem> routes { route(QStringLiteral("ETH"), QStringLiteral("BSC"), x),
        route(QStringLiteral("BSC"), QStringLiteral("ETH"), y) };
    // The made-up lines belong to the account's address on their chain, -1 where it has none.
    AccountBean account;
    auto onEth = std::make_shared<AddressBean>();
    onEth->cId = 1;
    onEth->aaId = 41;
    account.addresses->append(onEth);
    BridgeSides sides;
    BridgePageLogic::fillDefaultSides(sides, routes, catalogue, {}, account);
    ASSERT_TRUE(sides.sourceChain && sides.targetChain);
    EXPECT_EQ(sides.sourceChain->cId, 1);
    EXPECT_EQ(sides.sourceAsset->contractAddress, x);
    EXPECT_EQ(sides.sourceAsset->aaId, 41);
    EXPECT_EQ(sides.targetChain->cId, 2);
    EXPECT_EQ(sides.targetAsset->contractAddress, y);
    EXPECT_EQ(sides.targetAsset->aaId, -1);
    EXPECT_EQ(BridgePageLogic::bridgeChains(routes, catalogue),
        (QList<LifiChain> { { 1, QStringLiteral("ETH"), QStringLiteral("eth") },
            { 56, QStringLiteral("BSC"), QStringLiteral("bsc") } }));

    // Two routes for the same pair: the source's contract, then the target's, then the first.
    const QList<VeskBridgeConfigItem> pair { route(QStringLiteral("ETH"), QStringLiteral("BSC"), QStringLiteral("0x1")),
        route(QStringLiteral("eth"), QStringLiteral("bsc"), x) };
    EXPECT_EQ(BridgePageLogic::findVeskConfigItem(pair, sides, catalogue)->usdtContractAddress, x);
    sides.sourceAsset->contractAddress = QStringLiteral("0x0000000000000000000000000000000000000000");
    sides.targetAsset->contractAddress = QStringLiteral("0x1");
    EXPECT_EQ(BridgePageLogic::findVeskConfigItem(pair, sides, catalogue)->usdtContractAddress, QStringLiteral("0x1"));
    sides.targetAsset->contractAddress.clear();
    EXPECT_EQ(BridgePageLogic::findVeskConfigItem(pair, sides, catalogue)->usdtContractAddress, QStringLiteral("0x1"));
    sides.targetChain = catalogue.at(2);
    EXPECT_FALSE(BridgePageLogic::findVeskConfigItem(pair, sides, catalogue)) << "no route to Polygon";

    using MB = BridgePageLogic::MainButton;
    const auto same
        = [](const MB& a, const MB& b) { return a.text == b.text && a.enabled == b.enabled && a.spinner == b.spinner; };
    EXPECT_TRUE(same(BridgePageLogic::mainButton(false, QStringLiteral("5"), false, false),
        MB { QStringLiteral("不可兑换"), false, false }));
    EXPECT_TRUE(same(BridgePageLogic::mainButton(true, QStringLiteral(" "), false, false),
        MB { QStringLiteral("请输入数量"), false, false }));
    EXPECT_TRUE(same(BridgePageLogic::mainButton(true, QStringLiteral("5"), false, false),
        MB { QStringLiteral("立即兑换"), true, false }));
    EXPECT_TRUE(same(BridgePageLogic::mainButton(true, QStringLiteral("5"), true, false),
        MB { QStringLiteral("立即兑换"), false, true }));
    EXPECT_TRUE(same(BridgePageLogic::mainButton(true, QStringLiteral("5"), false, true),
        MB { QStringLiteral("处理中..."), false, false }));
    EXPECT_EQ(BridgePageLogic::statusColor(LifiStatus { QStringLiteral("Done") }), QColor(0x2E, 0xB8, 0x72));
    EXPECT_EQ(BridgePageLogic::statusColor(LifiStatus { QStringLiteral("INVALID") }), QColor(0xE6, 0x48, 0x48));
}

// The bridge takes one token and pays one: a side holding anything else has no route.
TEST(BridgePageLogic, ARouteCarriesOnlyItsOwnTokens)
{
    const QString x = QStringLiteral("0xAAA"), y = QStringLiteral("0xBBB");
    const QList<VeskBridgeConfigItem> both { route(QStringLiteral("ETH"), QStringLiteral("BSC"), x),
        route(QStringLiteral("BSC"), QStringLiteral("ETH"), y) };
    const QList<VeskBridgeConfigItem> oneWay { route(QStringLiteral("ETH"), QStringLiteral("BSC"), x) };
    const QList<VeskBridgeConfigItem> swap { route(QStringLiteral("LOCAL"), QStringLiteral("LOCAL"), x) };
    const auto asset = [](const QString& contract) {
        AssetBean a;
        a.contractAddress = contract;
        return a;
    };
    struct Case {
        const char* what;
        QList<VeskBridgeConfigItem> routes;
        QString source, target;
        bool carried;
    } cases[] = {
        { "USDT there, the way back's USDT here", both, x, y, true },
        { "contracts compared without case", both, QStringLiteral(" 0xaaa "), QStringLiteral("0xbbb"), true },
        { "the source token as the target", both, x, x, false },
        { "the target chain's own coin", both, x, QString(), false },
        { "the source chain's own coin", both, QString(), y, false },
        { "another token", both, x, QStringLiteral("0xCCC"), false },
        { "no way back: the route's own token", oneWay, x, x, true },
        { "a swap on one chain, USDT for USDT", swap, x, x, true },
        { "a swap on one chain, USDT for the coin", swap, x, QString(), false },
        { "a swap on one chain, the coin for USDT", swap, QString(), x, false },
    };
    for (const Case& c : cases) {
        const BridgeSides sides { nullptr, nullptr, asset(c.source), asset(c.target) };
        EXPECT_EQ(BridgePageLogic::carriesSides(c.routes.first(), c.routes, sides), c.carried) << c.what;
    }
    EXPECT_FALSE(BridgePageLogic::carriesSides(both.first(), both, BridgeSides {})) << "no assets";
}

TEST(BridgeHistoryLogic, CardsLinksAndPages)
{
    const auto order = [](const char* json) { return VeskOrderItem::fromJson(QJsonDocument::fromJson(json).object()); };
    EXPECT_EQ(
        BridgeHistoryLogic::card(order(R"({"status":2,"statusText":"失败"})")).badge, BridgeOrderCard::Badge::Success);
    EXPECT_EQ(BridgeHistoryLogic::card(order(R"({"status":4})")).badge, BridgeOrderCard::Badge::Failed);
    EXPECT_EQ(BridgeHistoryLogic::card(order(R"({"status":6})")).badge, BridgeOrderCard::Badge::Pending);
    EXPECT_EQ(BridgeHistoryLogic::card(order(R"({"status":-1})")).badge, BridgeOrderCard::Badge::Pending)
        << "no failure here";
    const BridgeOrderCard bare = BridgeHistoryLogic::card(order(R"({"fromAmount":"3"})"));
    EXPECT_EQ(bare.fromChain, QStringLiteral("--"));
    EXPECT_EQ(bare.amount, QStringLiteral("3"));
    EXPECT_EQ(bare.symbol, QStringLiteral("USDT"));

    // One instant as seconds, milliseconds and microseconds; a date text with a blank.
    const QDateTime at = *BridgeHistoryLogic::parseCreatedAt(QStringLiteral("1700000000"));
    EXPECT_EQ(*BridgeHistoryLogic::parseCreatedAt(QStringLiteral("1700000000000")), at);
    EXPECT_EQ(*BridgeHistoryLogic::parseCreatedAt(QStringLiteral("1700000000000000")), at);
    const QDateTime text = *BridgeHistoryLogic::parseCreatedAt(QStringLiteral("2024-03-05 14:07:09"));
    EXPECT_EQ(text.toString(QStringLiteral("yyyy-MM-dd HH:mm")), QStringLiteral("2024-03-05 14:07"));
    EXPECT_FALSE(BridgeHistoryLogic::parseCreatedAt(QStringLiteral("yesterday")));

    EXPECT_EQ(
        BridgeHistoryLogic::shortHashDisplay(QStringLiteral("0x1234567890abcdef")), QStringLiteral("0x123...cdef"));
    EXPECT_EQ(BridgeHistoryLogic::shortHashDisplay(QStringLiteral("0x12345678")), QStringLiteral("0x12345678"));

    auto bsc = chain(2, 56, QStringLiteral("BSC Mainnet"), QStringLiteral("BNB"));
    bsc->blockExplorerUrl = QStringLiteral("https://bscscan.test/");
    auto tron = chain(5, 0, QStringLiteral("TRON"), QStringLiteral("TRX"), 195);
    tron->blockExplorerUrl = QStringLiteral("https://tronscan.test");
    const QList<std::shared_ptr<ChainBean>> chains { bsc, tron };
    EXPECT_EQ(BridgeHistoryLogic::findChainByName(chains, QStringLiteral("bsc")), bsc);
    EXPECT_EQ(BridgeHistoryLogic::findChainByName(chains, QStringLiteral("TRX")), tron);
    EXPECT_FALSE(BridgeHistoryLogic::findChainByName(chains, QStringLiteral("--")));
    EXPECT_EQ(*BridgeHistoryLogic::buildExplorerTxUrl(bsc, QStringLiteral("0xab")),
        QStringLiteral("https://bscscan.test/tx/0xab"));
    EXPECT_EQ(*BridgeHistoryLogic::buildExplorerTxUrl(tron, QStringLiteral("ab")),
        QStringLiteral("https://tronscan.test/#/transaction/ab"));
    EXPECT_FALSE(BridgeHistoryLogic::buildExplorerTxUrl(nullptr, QStringLiteral("ab")));

    // Pages: 20 orders keep pulling possible, 19 end it; a failure keeps what is shown.
    int served = 20;
    bool fail = false;
    BridgeHistoryLogic logic([&](QString, int page) -> QCoro::Task<VeskOrderListResponse> {
        if (fail)
            throw std::runtime_error("down");
        VeskOrderListResponse r;
        for (int i = 0; i < served; ++i)
            r.items << VeskOrderItem::fromJson(QJsonObject { { QStringLiteral("id"), page * 100 + i } });
        co_return r;
    });
    const QStringList address { QStringLiteral("0xabc") };
    awaitTask([&]() -> QCoro::Task<bool> {
        co_await logic.loadOrders(address, true);
        co_return true;
    }());
    EXPECT_EQ(logic.orders().size(), 20);
    EXPECT_TRUE(logic.morePages());
    served = 19;
    awaitTask([&]() -> QCoro::Task<bool> {
        co_await logic.loadOrders(address, false);
        co_return true;
    }());
    EXPECT_EQ(logic.orders().size(), 39);
    EXPECT_EQ(logic.nextPage(), 3);
    EXPECT_FALSE(logic.morePages());
    fail = true;
    awaitTask([&]() -> QCoro::Task<bool> {
        co_await logic.loadOrders(address, true);
        co_return true;
    }());
    EXPECT_EQ(logic.orders().size(), 39);
    EXPECT_FALSE(logic.loading());

    // The page goes while a load waits for its answer: the answer, when it
    // comes, is written nowhere.
    QPromise<void> gate;
    gate.start();
    bool answered = false;
    // What the answer needs goes into the waiting frame, not the loader that goes with the logic.
    const auto answerOnGate = [](QFuture<void> gate, bool* answered) -> QCoro::Task<VeskOrderListResponse> {
        co_await gate;
        *answered = true;
        VeskOrderListResponse r;
        r.items << VeskOrderItem::fromJson(QJsonObject { { QStringLiteral("id"), 1 } });
        co_return r;
    };
    auto* closing = new BridgeHistoryLogic([&](QString, int) { return answerOnGate(gate.future(), &answered); });
    [[maybe_unused]] QCoro::Task<void> waiting = closing->loadOrders(address, true);
    delete closing;
    gate.finish();
    EXPECT_TRUE(testsupport::runUntil([&] { return answered; }));
    testsupport::drainEvents();
}

class BridgeRecords : public ::testing::Test, protected wallettest::InEngine { };

TEST_F(BridgeRecords, NewestFirstAndBadItemsSkipped)
{
    for (int i = 1; i <= 3; ++i) {
        BridgeRecord r;
        r.txHash = QStringLiteral("0x%1").arg(i);
        r.timestamp = 1700000000 + i;
        r.status = i == 2 ? QStringLiteral("FAILED") : QStringLiteral("PENDING");
        awaitTask([&]() -> QCoro::Task<bool> {
            co_await in([&] { return saveBridgeRecord(7, r, engine.get()); });
            co_return true;
        }());
    }
    QList<BridgeRecord> records = awaitTask(in([&] { return loadBridgeRecords(7, engine.get()); }));
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records.at(0).txHash, QStringLiteral("0x3"));
    EXPECT_EQ(records.at(1).status, QStringLiteral("FAILED"));
    EXPECT_TRUE(awaitTask(in([&] { return loadBridgeRecords(8, engine.get()); })).isEmpty());

    // An item edited into something else is skipped; a non-number timestamp makes it unreadable.
    SpUtil* store = awaitTask(in([&] { return SpUtil::getInstance(engine.get()); }));
    QStringList raw = store->getStringList(bridgeRecordsKey(7));
    raw.insert(1, QStringLiteral("{not json"));
    raw.insert(2, QStringLiteral(R"({"txHash":"0xbad","timestamp":"soon"})"));
    raw.insert(3, QStringLiteral(R"({"txHash":7,"timestamp":1.9})"));
    store->putStringList(bridgeRecordsKey(7), raw);
    records = awaitTask(in([&] { return loadBridgeRecords(7, engine.get()); }));
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(records.at(1).txHash, QStringLiteral("7"));
    EXPECT_EQ(records.at(1).timestamp, 1);
    EXPECT_EQ(records.at(1).status, QStringLiteral("PENDING"));
}
