// The EVM chain service against a real local node: reads, fee figures, batched
// token balances, transfers signed by our wallet core and mined, receipts, and
// the faults a node shows only through the proxy.
#include "wallet/data/remote/rpc/EvmChainService.h"

#include "EvmTestNode.h"
#include "harness/TaskOutcome.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/remote/rpc/LoggableHttpClient.h"

#include <QJsonArray>
#include <QSet>

using evmtest::await;
using evmtest::failureOf;
using evmtest::freshAddress;
using evmtest::keyHex;

namespace {

const BigInt kGwei = 1'000'000'000;

class EvmChainServiceTest : public evmtest::EvmNodeTest {
protected:
    void SetUp() override
    {
        EvmNodeTest::SetUp();
        if (HasFatalFailure())
            return;
        service = std::make_unique<EvmChainService>(
            proxy().url(), QStringLiteral("Anvil"), std::make_shared<LoggableHttpClient>());
    }
    QString tokenBalanceOnNode(const QString& owner)
    {
        return node()
            .rpc(QStringLiteral("eth_call"),
                { QJsonObject { { QStringLiteral("to"), token() },
                      { QStringLiteral("data"), QStringLiteral("0x70a08231") + evmnode::abiAddress(owner) } },
                    QStringLiteral("latest") })
            .toString();
    }
    int batchedReads() const
    {
        int n = 0;
        for (const QString& m : proxy_->methods())
            n += m == QLatin1String("eth_call");
        return n;
    }

    std::unique_ptr<EvmChainService> service;
};

// A node of the test's own, for settings the shared node must keep (mining
// on every send, a base fee).
class OwnEvmNodeTest : public ::testing::Test {
protected:
    void start(const QStringList& args)
    {
        ASSERT_TRUE(node.start(args)) << node.error().toStdString();
        proxy = std::make_unique<evmnode::FaultProxy>(node);
        ASSERT_TRUE(proxy->listen());
        service = std::make_unique<EvmChainService>(
            proxy->url(), QStringLiteral("Own"), std::make_shared<LoggableHttpClient>());
    }
    BigInt balance(const QString& address)
    {
        return parseQuantity(
            node.rpc(QStringLiteral("eth_getBalance"), { address, QStringLiteral("latest") }).toString());
    }

    evmnode::AnvilNode node;
    std::unique_ptr<evmnode::FaultProxy> proxy;
    std::unique_ptr<EvmChainService> service;
};

} // namespace

TEST(EvmQuantities, NegativeAndOversizedAmountsHaveNoQuantityOrWord)
{
    const QString to = QStringLiteral("0x") + QString(40, QLatin1Char('1'));
    EXPECT_EQ(toHexQuantity(0), QStringLiteral("0x0"));
    EXPECT_EQ(toHexQuantity(BigInt(255)), QStringLiteral("0xff"));
    EXPECT_THROW(toHexQuantity(-1), WalletCoreError);
    EXPECT_EQ(EvmChainService::transferData(to, 0).right(64), QString(64, QLatin1Char('0')));
    EXPECT_EQ(EvmChainService::transferData(to, (BigInt(1) << 256) - 1).right(64), QString(64, QLatin1Char('f')));
    for (const BigInt& amount : { BigInt(-1), BigInt(BigInt(1) << 256) })
        EXPECT_THROW(EvmChainService::transferData(to, amount), WalletCoreError) << toDecimal(amount).toStdString();
}

TEST_F(EvmChainServiceTest, ReadsTheNodesFigures)
{
    EXPECT_EQ(await(service->getChainId()), BigInt(evmnode::AnvilNode::kChainId));
    EXPECT_EQ(await(service->getNetworkId()), 31337);
    EXPECT_GT(await(service->getBlockNumber()), 0);
    EXPECT_EQ(await(service->getBalance(owner())), parseQuantity(nodeBalance(owner())));
    EXPECT_EQ(await(service->getBalance(freshAddress())), BigInt(0));
    const QString nonce
        = node().rpc(QStringLiteral("eth_getTransactionCount"), { owner(), QStringLiteral("latest") }).toString();
    EXPECT_EQ(await(service->getTransactionCount(owner())), parseQuantity(nonce));
    EXPECT_EQ(
        proxy().lastParams(QStringLiteral("eth_getTransactionCount")).at(1).toString(), QStringLiteral("pending"));

    const ContractInfo info = await(service->getTokenInfo(token()));
    EXPECT_EQ(info.address, token());
    EXPECT_EQ(info.name, QStringLiteral("Test Dollar"));
    EXPECT_EQ(info.symbol, QStringLiteral("TUSD"));
    EXPECT_EQ(info.precision, QStringLiteral("6"));
    EXPECT_FALSE(info.tokenId.has_value());
}

TEST_F(EvmChainServiceTest, GasLimitHasAMarginAndFallbacks)
{
    const QString to = freshAddress();
    // A plain transfer costs 21000 on a real node: 25200 with the margin.
    EXPECT_EQ(await(service->calculateGasLimit(owner(), to, BigInt(1), std::nullopt)), BigInt(25200));
    EXPECT_EQ(proxy().lastParams(QStringLiteral("eth_estimateGas")).at(1).toString(), QStringLiteral("pending"));
    EXPECT_EQ(proxy()
                  .lastParams(QStringLiteral("eth_estimateGas"))
                  .at(0)
                  .toObject()
                  .value(QStringLiteral("value"))
                  .toString(),
        QStringLiteral("0x1"));

    proxy().setResult(QStringLiteral("eth_estimateGas"), QStringLiteral("0xc351")); // 50001
    EXPECT_EQ(await(service->calculateGasLimit(owner(), to, std::nullopt, std::nullopt)), BigInt(60001));
    EXPECT_FALSE(
        proxy().lastParams(QStringLiteral("eth_estimateGas")).at(0).toObject().contains(QStringLiteral("value")));
    proxy().setResult(QStringLiteral("eth_estimateGas"), QJsonValue::Undefined);

    proxy().setFailEstimate(true);
    struct Case {
        std::optional<QString> data;
        qint64 limit;
    };
    const Case cases[] = {
        { std::nullopt, 21000 },
        { QStringLiteral("0x"), 21000 },
        { EvmChainService::transferData(to, 5), 200000 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(await(service->calculateGasLimit(owner(), token(), BigInt(0), c.data)), BigInt(c.limit))
            << c.data.value_or("none").toStdString();
}

TEST_F(EvmChainServiceTest, FeeFiguresFollowTheNodePriceAndTheBaseFeeFloor)
{
    struct Case {
        BigInt nodePrice;
        std::optional<BigInt> baseFee;
        BigInt price;
    };
    const Case cases[] = {
        { 1 * kGwei, 30 * kGwei, 31'200'000'000 },
        { 40 * kGwei, 30 * kGwei, 40 * kGwei },
        { 30 * kGwei + 1'200'000'000, 30 * kGwei, 30 * kGwei + 1'200'000'000 }, // equal to the floor: the floor
        { 3 * kGwei, std::nullopt, 3 * kGwei },
    };
    for (const Case& c : cases) {
        proxy().setResult(QStringLiteral("eth_gasPrice"), toHexQuantity(c.nodePrice));
        const std::optional<BigInt> baseFee = c.baseFee;
        proxy().setRewrite(QStringLiteral("eth_getBlockByNumber"), [baseFee](const QJsonValue& block) {
            QJsonObject b = block.toObject();
            if (baseFee)
                b.insert(QStringLiteral("baseFeePerGas"), toHexQuantity(*baseFee));
            else
                b.remove(QStringLiteral("baseFeePerGas"));
            return QJsonValue(b);
        });
        proxy().clearMethods();
        const Pair<BigInt, BigInt> native = await(service->getTransferGasLimit(owner(), 10000, std::nullopt));
        EXPECT_EQ(native.first, c.price) << toDecimal(c.nodePrice).toStdString();
        EXPECT_EQ(native.second, BigInt(21000));
        EXPECT_EQ(proxy().methods(),
            (QStringList { QStringLiteral("eth_getBlockByNumber"), QStringLiteral("eth_gasPrice") }));
    }
    // A token transfer to oneself, estimated on the real token: more than a plain transfer.
    const Pair<BigInt, BigInt> token = await(service->getTransferGasLimit(owner(), 10000, this->token()));
    EXPECT_GT(token.second, BigInt(25200));
    EXPECT_EQ(
        proxy().lastParams(QStringLiteral("eth_estimateGas")).at(0).toObject().value(QStringLiteral("data")).toString(),
        EvmChainService::transferData(owner(), 10000));

    proxy().setResult(QStringLiteral("eth_gasPrice"), toHexQuantity(2 * kGwei));
    EXPECT_EQ(await(service->getGas()), BigInt(42000) * kGwei);
    EXPECT_EQ(await(service->getGas(BigInt(100000))), BigInt(200000) * kGwei);
}

TEST_F(EvmChainServiceTest, BatchedTokenBalancesKeepEachTokensOwnResult)
{
    const QString holder = freshAddress();
    const QString second
        = node().deployToken(owner(), QStringLiteral("Second"), QStringLiteral("SEC"), 18, QStringLiteral("0x3e8"));
    node().sendFrom(owner(), token(), {}, EvmChainService::transferData(holder, 777));
    // The batch reader itself has no balanceOf: its call fails inside the batch.
    const QString failing = QString::fromLatin1(EvmChainService::kMulticall3Address);

    const QHash<QString, BigInt> balances = await(service->getTrackedTokenBalanceMap(holder,
        { QStringLiteral("  ") + token().toUpper().replace(QLatin1String("0X"), QLatin1String("0x"))
                + QStringLiteral(" "),
            second, failing, QStringLiteral(" ") }));
    EXPECT_EQ(service->multicallState(), EvmChainService::MulticallState::Available);
    EXPECT_EQ(batchedReads(), 1);
    ASSERT_EQ(balances.size(), 3);
    EXPECT_EQ(balances.value(token().toLower()), BigInt(777));
    EXPECT_EQ(balances.value(second.toLower()), BigInt(0));
    EXPECT_EQ(balances.value(failing.toLower()), BigInt(0));

    proxy().clearMethods();
    EXPECT_TRUE(await(service->getTrackedTokenBalanceMap(holder, { QStringLiteral(" "), QString() })).isEmpty());
    EXPECT_TRUE(proxy().methods().isEmpty());
}

TEST_F(EvmChainServiceTest, WithoutTheBatchContractItFallsBackForGood)
{
    node().removeBatchReader();
    const auto restore = qScopeGuard([this] { node().installBatchReader(); });
    const QString holder = freshAddress();
    node().sendFrom(owner(), token(), {}, EvmChainService::transferData(holder, 5));

    testsupport::LogCapture log;
    for (int round = 0; round < 2; ++round) {
        proxy().clearMethods();
        const QHash<QString, BigInt> balances = await(service->getTrackedTokenBalanceMap(holder, { token() }));
        EXPECT_EQ(balances.value(token().toLower()), BigInt(5));
        // First round: the batch, then one read per token; later: only the reads.
        EXPECT_EQ(batchedReads(), round == 0 ? 2 : 1);
    }
    EXPECT_EQ(service->multicallState(), EvmChainService::MulticallState::Unavailable);
    int warnings = 0;
    for (const QString& line : log.lines())
        warnings += line.contains(QLatin1String("Multicall3 unavailable on Anvil, fallback enabled: "));
    EXPECT_EQ(warnings, 1);

    // Even once the contract is back, the service does not try again.
    node().installBatchReader();
    proxy().clearMethods();
    await(service->getTrackedTokenBalanceMap(holder, { token() }));
    EXPECT_EQ(batchedReads(), 1);
}

// A balance the node would not give is no balance of 0: the read fails (the
// refresh then keeps what it had and says it is not current).
TEST_F(EvmChainServiceTest, TokenBalanceFailuresFailTheReadAndLog)
{
    const QString holder = freshAddress();
    node().sendFrom(owner(), token(), {}, EvmChainService::transferData(holder, 9));
    EXPECT_EQ(await(service->getTokenBalance(holder, token())), BigInt(9));

    testsupport::LogCapture log;
    proxy().setRevertCalls(true);
    EXPECT_THROW(await(service->getTokenBalance(holder, token())), std::exception);
    EXPECT_TRUE(
        log.contains(QStringLiteral("Error getting token balance for Anvil %1 on contract %2: execution reverted")
                .arg(holder, token())));
    proxy().setRevertCalls(false);
    // An account without code answers nothing: 0, no failure.
    EXPECT_EQ(await(service->getTokenBalance(holder, freshAddress())), BigInt(0));
}

TEST_F(EvmChainServiceTest, NativeTransferIsMinedWithTheAmountSent)
{
    const QString to = freshAddress();
    const BigInt amount = BigInt("123456789012345678901"); // above 2^64 wei
    const QString hash = await(service->transferSymbol(owner(), to, amount, keyHex(0)));
    ASSERT_TRUE(node().waitForReceipt(hash).isObject());
    ASSERT_TRUE(hash.startsWith(QLatin1String("0x")));
    EXPECT_EQ(parseQuantity(nodeBalance(to)), amount);

    const TranFromChain info = await(service->getTransactionInfo(hash));
    EXPECT_EQ(info.status, 2);
    EXPECT_FALSE(info.blockHash.isEmpty());
    EXPECT_EQ(info.gasUsed, QStringLiteral("21000"));
    EXPECT_GT(parseQuantity(info.blockNumber), BigInt(0));
    EXPECT_GT(parseQuantity(info.effectiveGasPrice), BigInt(0));

    // The signed transaction is a legacy one with the node's chain id and the margin limit.
    const QJsonObject tx = node().rpc(QStringLiteral("eth_getTransactionByHash"), { hash }).toObject();
    EXPECT_EQ(tx.value(QStringLiteral("type")).toString(), QStringLiteral("0x0"));
    EXPECT_EQ(tx.value(QStringLiteral("chainId")).toString(), QStringLiteral("0x7a69"));
    EXPECT_EQ(parseQuantity(tx.value(QStringLiteral("gas")).toString()), BigInt(25200));
}

TEST_F(EvmChainServiceTest, TokenTransferIsMinedAndARevertIsReportedAsFailed)
{
    const QString to = freshAddress();
    const BigInt amount = BigInt("400000000000000000000000"); // 4e23 units, far above 2^64
    const QString hash = await(service->transferToken(owner(), to, amount, token(), keyHex(0)));
    ASSERT_TRUE(node().waitForReceipt(hash).isObject());
    EXPECT_EQ(parseQuantity(tokenBalanceOnNode(to)), amount);
    EXPECT_EQ(await(service->getTransactionInfo(hash)).status, 2);

    // From an account without tokens the estimate fails: 200000 is used, and the call reverts on chain.
    const QString reverted = await(service->transferToken(node().accounts().at(1), to, 1, token(), keyHex(1)));
    ASSERT_TRUE(node().waitForReceipt(reverted).isObject());
    const TranFromChain info = await(service->getTransactionInfo(reverted));
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(info.failure, QStringLiteral("execution reverted"));
    EXPECT_FALSE(info.blockHash.isEmpty());
    EXPECT_FALSE(info.blockNumber.isEmpty());
    const QJsonObject tx = node().rpc(QStringLiteral("eth_getTransactionByHash"), { reverted }).toObject();
    EXPECT_EQ(parseQuantity(tx.value(QStringLiteral("gas")).toString()), BigInt(200000));
    EXPECT_EQ(parseQuantity(tokenBalanceOnNode(to)), amount);

    const TranFromChain none = await(service->getTransactionInfo(QStringLiteral("0x") + QString(64, QLatin1Char('1'))));
    EXPECT_EQ(none, TranFromChain {});
}

TEST_F(EvmChainServiceTest, DappTransactionsSignOnlyForTheKeysOwnAccount)
{
    const QString to = freshAddress();
    const PrivateKey key = PrivateKey::fromHex(keyHex(0));
    QVariantMap request { { QStringLiteral("from"), owner().toLower() }, { QStringLiteral("to"), to },
        { QStringLiteral("value"), QStringLiteral("0x2a") }, { QStringLiteral("data"), QStringLiteral("0x") },
        { QStringLiteral("gas"), QStringLiteral("0x5208") } };
    proxy().setResult(QStringLiteral("eth_estimateGas"), QStringLiteral("0x186a0")); // ignored: "gas" wins
    const QString hash = await(service->sendDappTransction(request, key));
    ASSERT_TRUE(node().waitForReceipt(hash).isObject());
    EXPECT_EQ(parseQuantity(nodeBalance(to)), BigInt(42));
    const QJsonObject tx = node().rpc(QStringLiteral("eth_getTransactionByHash"), { hash }).toObject();
    EXPECT_EQ(parseQuantity(tx.value(QStringLiteral("gas")).toString()), BigInt(21000));
    EXPECT_EQ(proxy().count(QStringLiteral("eth_estimateGas")), 1);

    // Decimal texts with a leading zero are decimal: 100 wei, a limit of 21000.
    const QString decimalTo = freshAddress();
    QVariantMap decimal = request;
    decimal.insert(QStringLiteral("to"), decimalTo);
    decimal.insert(QStringLiteral("value"), QStringLiteral("0100"));
    decimal.insert(QStringLiteral("gas"), QStringLiteral("021000"));
    const QString decimalHash = await(service->sendDappTransction(decimal, key));
    ASSERT_TRUE(node().waitForReceipt(decimalHash).isObject());
    EXPECT_EQ(parseQuantity(nodeBalance(decimalTo)), BigInt(100));
    EXPECT_EQ(parseQuantity(node()
                      .rpc(QStringLiteral("eth_getTransactionByHash"), { decimalHash })
                      .toObject()
                      .value(QStringLiteral("gas"))
                      .toString()),
        BigInt(21000));

    struct Case {
        const char* what;
        QVariantMap request;
        QString error;
    };
    QVariantMap foreign = request;
    foreign.insert(QStringLiteral("from"), node().accounts().at(1));
    QVariantMap noData = request;
    noData.remove(QStringLiteral("data"));
    const Case cases[] = {
        { "foreign from", foreign, QStringLiteral("does not match the signing account") },
        { "no data", noData, QStringLiteral("\"data\" text") },
    };
    for (const Case& c : cases) {
        proxy().clearMethods();
        EXPECT_TRUE(failureOf(service->sendDappTransction(c.request, key)).contains(c.error)) << c.what;
        EXPECT_TRUE(proxy().methods().isEmpty()) << c.what;
    }
    EXPECT_EQ(parseQuantity(nodeBalance(to)), BigInt(42));

    // Signing without sending: the dapp's request becomes a signing input
    // completed from the node (reads only), with the same sender check.
    proxy().clearMethods();
    const QString signedRaw = await(service->signRawTransaction(request, key));
    EXPECT_TRUE(signedRaw.startsWith(QLatin1String("0xf8"))) << signedRaw.toStdString();
    EXPECT_FALSE(proxy().methods().contains(QStringLiteral("eth_sendRawTransaction")));
    for (const Case& c : cases) {
        proxy().clearMethods();
        EXPECT_TRUE(failureOf(service->signRawTransaction(c.request, key)).contains(c.error)) << c.what;
        EXPECT_TRUE(proxy().methods().isEmpty()) << c.what;
    }
}

TEST_F(EvmChainServiceTest, TransfersFailBeforeBroadcastWhenTheNodeCannotBeRead)
{
    const QString to = freshAddress();
    EXPECT_FALSE(failureOf(service->transferSymbol(owner(), to, 1, QStringLiteral("zz"))).isEmpty());

    testsupport::VirtualTime time;
    proxy().setStall(true);
    QString error;
    bool done = false;
    [](EvmChainService* s, QString to, QString key, QString* error, bool* done) -> QCoro::Task<void> {
        try {
            co_await s->transferSymbol(QString(), to, 1, key);
        } catch (const std::exception& e) {
            *error = QString::fromUtf8(e.what());
        }
        *done = true;
    }(service.get(), to, keyHex(0), &error, &done);
    ASSERT_TRUE(testsupport::runUntil([&] { return proxy().server().requestCount() == 1; }));
    time.advance(3000);
    ASSERT_TRUE(testsupport::runUntil([&] { return done; }));
    EXPECT_TRUE(error.contains(QLatin1String("timed out"))) << error.toStdString();
    EXPECT_EQ(proxy().count(QStringLiteral("eth_sendRawTransaction")), 0);
    EXPECT_EQ(parseQuantity(nodeBalance(to)), BigInt(0));
}

TEST_F(EvmChainServiceTest, DroppingTheServiceWhileTheNodeAnswersEndsTheTransfer)
{
    // The engine drops its chain services when the wallet closes, and a
    // service made for one call goes with its caller; the node answers later,
    // through the engine's client, which outlives them.
    const auto client = std::make_shared<LoggableHttpClient>();
    service = std::make_unique<EvmChainService>(proxy().url(), QStringLiteral("Anvil"), client);
    proxy().clearMethods();
    proxy().server().holdAnswers(QStringLiteral("/"));
    const auto transfer = testsupport::startTask(service->transferSymbol(owner(), freshAddress(), 1, keyHex(0)));
    ASSERT_TRUE(testsupport::runUntil([&] { return proxy().server().heldCount(QStringLiteral("/")) == 1; }));
    service.reset();
    const QStringList asked = proxy().methods();

    proxy().server().releaseAnswers(QStringLiteral("/"));
    ASSERT_TRUE(testsupport::runUntil([&] { return transfer->done; }));
    EXPECT_EQ(transfer->failure, QStringLiteral("the wallet was closed while this ran"));
    EXPECT_EQ(proxy().methods(), asked) << "nothing more is asked of the node";
}

TEST_F(OwnEvmNodeTest, SendsBeforeTheNextBlockTakeSuccessiveNonces)
{
    start({ QStringLiteral("--no-mining") });
    if (HasFatalFailure())
        return;
    const QString owner = node.accounts().at(0);
    const QString key = keyHex(0);
    const BigInt price = parseQuantity(node.rpc(QStringLiteral("eth_gasPrice")).toString());
    const QStringList to { freshAddress(), freshAddress(), freshAddress(), freshAddress() };

    // One after the other, nothing mined in between; the second at a higher
    // price, as when the node's price rose: it must not take the first's place.
    QStringList hashes;
    hashes << await(service->transferSymbol(owner, to.at(0), 1, key));
    proxy->setResult(QStringLiteral("eth_gasPrice"), toHexQuantity(price * 2));
    hashes << await(service->transferSymbol(owner, to.at(1), 2, key));
    proxy->setResult(QStringLiteral("eth_gasPrice"), QJsonValue(QJsonValue::Undefined));

    // Two at once: neither waits for the other to be counted by the node.
    QStringList results;
    int done = 0;
    const auto send = [](EvmChainService* s, QString from, QString to, BigInt amount, QString key, QStringList* results,
                          int* done) -> QCoro::Task<void> {
        try {
            results->append(co_await s->transferSymbol(from, to, amount, key));
        } catch (const std::exception& e) {
            results->append(QStringLiteral("failed: ") + QString::fromUtf8(e.what()));
        }
        ++*done;
    };
    send(service.get(), owner, to.at(2), 3, key, &results, &done);
    send(service.get(), owner, to.at(3), 4, key, &results, &done);
    ASSERT_TRUE(testsupport::runUntil([&] { return done == 2; }, 20000));
    for (const QString& r : results)
        EXPECT_FALSE(r.startsWith(QLatin1String("failed"))) << r.toStdString();
    hashes << results;

    node.rpc(QStringLiteral("evm_mine"));
    QSet<QString> nonces;
    for (const QString& hash : hashes) {
        ASSERT_TRUE(node.waitForReceipt(hash).isObject()) << hash.toStdString();
        nonces.insert(node.rpc(QStringLiteral("eth_getTransactionByHash"), { hash })
                .toObject()
                .value(QStringLiteral("nonce"))
                .toString());
    }
    EXPECT_EQ(nonces.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(balance(to.at(i)), BigInt(i + 1)) << i;
}

TEST_F(OwnEvmNodeTest, AZeroFeeNetworkTakesTransfersAtPriceZero)
{
    start({ QStringLiteral("--base-fee"), QStringLiteral("0"), QStringLiteral("--gas-price"), QStringLiteral("0") });
    if (HasFatalFailure())
        return;
    proxy->setResult(QStringLiteral("eth_gasPrice"), QStringLiteral("0x0"));
    const QString owner = node.accounts().at(0);
    const BigInt before = balance(owner);
    const QString to = freshAddress();
    const QString hash = await(service->transferSymbol(owner, to, 5, keyHex(0)));
    ASSERT_TRUE(node.waitForReceipt(hash).isObject());
    EXPECT_EQ(balance(to), BigInt(5));
    EXPECT_EQ(node.rpc(QStringLiteral("eth_getTransactionByHash"), { hash })
                  .toObject()
                  .value(QStringLiteral("gasPrice"))
                  .toString(),
        QStringLiteral("0x0"));
    EXPECT_EQ(balance(owner), before - 5) << "nothing paid for gas";
}
