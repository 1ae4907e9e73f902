// The Bitcoin chain service against a loopback node and block explorer: the
// fee rate and its fallback, balances and unspent outputs from the node or,
// when the node fails, from the explorer, and sending, which is refused.
#include "wallet/data/remote/rpc/BitcoinChainService.h"

#include "EvmTestNode.h"
#include "bitcoinnode/FakeBitcoinNode.h"
#include "wallet/data/remote/rpc/LoggableHttpClient.h"

using evmtest::await;
using evmtest::failureOf;
using fakebitcoin::FakeBitcoinNode;

namespace {

const QString kAddress = QStringLiteral("bc1qar0srrr7xfkvy5l643lydnw9re59gtzzwf5mdq");

class BitcoinChainServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fake.listen());
        fake.addOutput(kAddress, { QStringLiteral("aa"), 0, 100'000, true });
        fake.addOutput(kAddress, { QStringLiteral("bb"), 1, 200'001, false });
        fake.setSpent(kAddress, 50'000);
    }
    BitcoinChainService service()
    {
        return BitcoinChainService(fake.nodeUrl(), client, fake.explorerUrl() + QStringLiteral("/"));
    }

    FakeBitcoinNode fake;
    std::shared_ptr<LoggableHttpClient> client = std::make_shared<LoggableHttpClient>();
};

} // namespace

TEST_F(BitcoinChainServiceTest, FeeRateInSatoshisPerKilobyteWithItsFallback)
{
    BitcoinChainService btc = service();
    fake.setFeeRate(0.00012);
    EXPECT_EQ(await(btc.estimateFee()), BigInt(12000));
    EXPECT_EQ(await(btc.getGas(BigInt(5))), BigInt(12000));
    const QJsonObject request = fake.lastNodeRequest();
    EXPECT_EQ(request.value(QStringLiteral("jsonrpc")).toString(), QStringLiteral("1.0"));
    EXPECT_EQ(request.value(QStringLiteral("id")).toString(), QStringLiteral("rpc"));
    EXPECT_EQ(request.value(QStringLiteral("params")).toArray(), QJsonArray { 6 });
    EXPECT_EQ(fake.node().requests().last().header("__channel"), QByteArray("1001"));

    fake.setFeeRate(0.000125005); // 12500.5 rounds away from zero
    EXPECT_EQ(await(btc.estimateFee()), BigInt(12501));
    fake.setFeeRate(std::nullopt); // too few blocks seen
    EXPECT_EQ(await(btc.estimateFee()), BigInt(1000));
    fake.setFeeRate(1e20); // no whole number holds it
    EXPECT_EQ(await(btc.estimateFee()), BigInt(1000));
    fake.setFeeRate(0.0002);
    for (const auto answer : { FakeBitcoinNode::NodeAnswer::ErrorObject, FakeBitcoinNode::NodeAnswer::NotJson }) {
        fake.setNodeAnswer(QStringLiteral("estimatesmartfee"), answer);
        EXPECT_EQ(await(btc.estimateFee()), BigInt(1000));
    }
    fake.node().setFailure(QString(), fakehttp::Failure::Drop);
    EXPECT_EQ(await(btc.getGas()), BigInt(1000));
    EXPECT_EQ(fake.explorerCalls(), 0);
}

TEST_F(BitcoinChainServiceTest, BalanceFromTheNodeOrTheExplorer)
{
    BitcoinChainService btc = service();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        BigInt balance;
        bool explorerAsked;
        const char* log; // expected log text, or nullptr
    } cases[] = {
        { "node lists the outputs", [] {}, 300'001, false, nullptr },
        // The node's error object is not looked at: no list, so 0, and the explorer is not asked.
        { "node error object",
            [&] { fake.setNodeAnswer(QStringLiteral("listunspent"), FakeBitcoinNode::NodeAnswer::ErrorObject); }, 0,
            false, nullptr },
        { "node without result",
            [&] { fake.setNodeAnswer(QStringLiteral("listunspent"), FakeBitcoinNode::NodeAnswer::NoResult); }, 0, false,
            nullptr },
        { "node answer not JSON",
            [&] { fake.setNodeAnswer(QStringLiteral("listunspent"), FakeBitcoinNode::NodeAnswer::NotJson); }, 300'001,
            true, nullptr },
        { "node down", [&] { fake.node().setFailure(QString(), fakehttp::Failure::Drop); }, 300'001, true, nullptr },
        { "node down, explorer 503",
            [&] {
                fake.node().setFailure(QString(), fakehttp::Failure::Drop);
                fake.setExplorerStatus(503);
            },
            0, true, nullptr },
        { "both down",
            [&] {
                fake.node().setFailure(QString(), fakehttp::Failure::Drop);
                fake.explorer().setFailure(QString(), fakehttp::Failure::Drop);
            },
            0, true, "Error fetching balance from explorer: " },
    };
    for (const Case& c : cases) {
        FakeBitcoinNode::NodeAnswer normal = FakeBitcoinNode::NodeAnswer::Normal;
        fake.setNodeAnswer(QStringLiteral("listunspent"), normal);
        fake.node().setFailure(QString(), fakehttp::Failure::None);
        fake.explorer().setFailure(QString(), fakehttp::Failure::None);
        fake.setExplorerStatus(200);
        fake.explorer().clearRequests();
        c.arrange();
        testsupport::LogCapture log;
        EXPECT_EQ(await(btc.getBalance(kAddress)), c.balance) << c.what;
        EXPECT_EQ(fake.explorerCalls() > 0, c.explorerAsked) << c.what;
        if (c.log) {
            EXPECT_TRUE(log.contains(QString::fromUtf8(c.log))) << c.what;
        }
    }
    // The explorer is asked without the wallet's channel header.
    EXPECT_TRUE(fake.explorer().requests().last().header("__channel").isEmpty());
    EXPECT_EQ(fake.explorer().requests().last().path, QStringLiteral("/api/address/") + kAddress);
}

TEST_F(BitcoinChainServiceTest, UnspentOutputsFromTheNodeOrTheExplorer)
{
    BitcoinChainService btc = service();
    QList<QJsonObject> outputs = await(btc.getUTXOs(kAddress));
    ASSERT_EQ(outputs.size(), 2);
    EXPECT_EQ(outputs.first().value(QStringLiteral("txid")).toString(), QStringLiteral("aa"));
    EXPECT_DOUBLE_EQ(outputs.first().value(QStringLiteral("amount")).toDouble(), 0.001);
    EXPECT_EQ(fake.explorerCalls(), 0);

    // A node error goes to the explorer, whose records say whether each output is confirmed.
    fake.setNodeAnswer(QStringLiteral("listunspent"), FakeBitcoinNode::NodeAnswer::ErrorObject);
    outputs = await(btc.getUTXOs(kAddress));
    ASSERT_EQ(outputs.size(), 2);
    EXPECT_EQ(outputs.at(1).value(QStringLiteral("txid")).toString(), QStringLiteral("bb"));
    EXPECT_EQ(outputs.at(1).value(QStringLiteral("vout")).toInt(), 1);
    EXPECT_DOUBLE_EQ(outputs.at(1).value(QStringLiteral("amount")).toDouble(), 0.00200001);
    EXPECT_TRUE(outputs.at(0).value(QStringLiteral("confirmations")).toBool());
    EXPECT_FALSE(outputs.at(1).value(QStringLiteral("confirmations")).toBool());
    EXPECT_EQ(
        fake.explorer().requests().last().path, QStringLiteral("/api/address/") + kAddress + QStringLiteral("/utxo"));

    fake.setExplorerStatus(404);
    EXPECT_TRUE(await(btc.getUTXOs(kAddress)).isEmpty());
    testsupport::LogCapture log;
    fake.explorer().setFailure(QString(), fakehttp::Failure::Drop);
    EXPECT_TRUE(await(btc.getUTXOs(kAddress)).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Error fetching UTXOs from explorer: ")));
}

TEST_F(BitcoinChainServiceTest, SendingIsRefusedWithoutAskingAnyone)
{
    BitcoinChainService btc = service();
    const int before = fake.node().requestCount();
    EXPECT_EQ(failureOf(btc.transferSymbol(kAddress, kAddress, 50'000, QString(64, QLatin1Char('1')))),
        QStringLiteral(
            "Failed to create Bitcoin transfer transaction: sending Bitcoin is not supported by this wallet"));
    EXPECT_EQ(fake.node().requestCount(), before);
    EXPECT_EQ(fake.explorerCalls(), 0);
    // The rest of the chain interface is not there either.
    EXPECT_FALSE(failureOf(btc.getBlockNumber()).isEmpty());
    EXPECT_FALSE(failureOf(btc.transferToken(kAddress, kAddress, 1, QStringLiteral("x"), QString())).isEmpty());
    EXPECT_FALSE(failureOf(btc.getTrackedTokenBalances(kAddress, 1, 1, { QStringLiteral("x") })).isEmpty());
    EXPECT_TRUE(await(btc.getTrackedTokenBalances(kAddress, 1, 1, { QStringLiteral(" ") })).isEmpty());
}

TEST_F(BitcoinChainServiceTest, AnExplorerThatNeverAnswersGivesUpAfterTenSeconds)
{
    testsupport::VirtualTime time;
    BitcoinChainService btc = service();
    fake.node().setFailure(QString(), fakehttp::Failure::Drop);
    fake.explorer().setFailure(QString(), fakehttp::Failure::Stall);
    testsupport::LogCapture log;
    std::optional<BigInt> balance;
    [](BitcoinChainService* b, std::optional<BigInt>* out) -> QCoro::Task<void> {
        *out = co_await b->getBalance(kAddress);
    }(&btc, &balance);
    ASSERT_TRUE(testsupport::runUntil([&] { return fake.explorerCalls() == 1; }));
    time.advance(BitcoinChainService::kExplorerTimeoutMs - 1);
    testsupport::drainEvents();
    EXPECT_FALSE(balance);
    time.advance(1);
    ASSERT_TRUE(testsupport::runUntil([&] { return balance.has_value(); }));
    EXPECT_EQ(*balance, BigInt(0));
    EXPECT_TRUE(log.contains(QStringLiteral("timed out after 10000 ms")));
}
