// The Solana chain service against a real Solana runtime on loopback: reads,
// fee estimates, SOL and SPL transfers signed by our wallet core and executed
// by the runtime, dapp signing, and the token balance retries and cool-down
// in virtual time; answers no runtime gives come from a node with set answers.
#include "wallet/data/remote/rpc/SolanaChainService.h"

#include "CannedRpcNode.h"
#include "ChainTestAccount.h"
#include "EvmTestNode.h"
#include "SolanaNode.h"
#include "wallet/data/remote/rpc/LoggableHttpClient.h"
#include "wallet/data/remote/rpc/SolanaChainUtils.h"
#include "wallet/data/remote/rpc/WalletCoreLink.h"
#include "wallet/utils/Base58Text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <sodium.h>

using evmtest::await;
using evmtest::failureOf;

namespace {

constexpr qint64 kSol = 1'000'000'000;

using chaintest::Account;

Account newAccount()
{
    return chaintest::newAccount(501);
}

class SolanaChainServiceTest : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        node_ = std::make_unique<solananode::SolanaNode>();
        if (!node_->start())
            startError_ = node_->error();
    }
    static void TearDownTestSuite() { node_.reset(); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(startError_.isEmpty()) << "no local Solana node: " << startError_.toStdString();
        node().setPriorityFees({});
        service = std::make_unique<SolanaChainService>(
            node().url(), QStringLiteral("Solana"), std::make_shared<LoggableHttpClient>());
    }

    solananode::SolanaNode& node() { return *node_; }

    Account funded(qint64 lamports = 2 * kSol)
    {
        const Account account = newAccount();
        node().airdrop(account.address, lamports);
        return account;
    }

    // A mint of `decimals` with metadata, `amount` of it held by owner's associated account.
    QString newMint(int decimals, const QString& owner, qint64 amount,
        const QString& name = QStringLiteral("Test Coin"), const QString& symbol = QStringLiteral("TCN"))
    {
        const QString mint = newAccount().address;
        node().createMint(mint, decimals, owner, name, symbol);
        if (amount > 0)
            node().mintTo(mint, owner, amount);
        return mint;
    }

    static inline std::unique_ptr<solananode::SolanaNode> node_;
    static inline QString startError_;
    std::unique_ptr<SolanaChainService> service;
};

TEST_F(SolanaChainServiceTest, ReadsBalancesHeightAndFees)
{
    const Account a = funded(3 * kSol);
    EXPECT_EQ(await(service->getBalance(a.address)), BigInt(3 * kSol));
    EXPECT_EQ(await(service->getBalance(newAccount().address)), BigInt(0));
    EXPECT_GT(await(service->getBlockNumber()), 0);
    EXPECT_EQ(await(service->getGas(BigInt(1))), BigInt(5000));
    EXPECT_EQ(await(service->getGas(std::nullopt)), BigInt(5000));

    // Base fee from the node, priority fee: the last recent fee × 1.5, or 1000 when none.
    using Fee = Pair<BigInt, BigInt>;
    EXPECT_EQ(
        await(service->getTransferGasLimit(a.address, BigInt(kSol), std::nullopt)), (Fee { BigInt(6000), BigInt(1) }));
    node().setPriorityFees({ 400, 2001 });
    EXPECT_EQ(
        await(service->getTransferGasLimit(a.address, BigInt(kSol), std::nullopt)), (Fee { BigInt(8001), BigInt(1) }));
    node().setPriorityFees({ 0 });
    const QString mint = newMint(6, a.address, 10);
    EXPECT_EQ(await(service->getTransferGasLimit(a.address, BigInt(5), mint)), (Fee { BigInt(6000), BigInt(1) }));

    // A failing base fee read keeps 5000; a failing blockhash read gives the whole fallback.
    testsupport::LogCapture log;
    node().fail(QStringLiteral("getFeeForMessage"), 500, QStringLiteral("down"), 1);
    EXPECT_EQ(
        await(service->getTransferGasLimit(a.address, BigInt(kSol), std::nullopt)), (Fee { BigInt(6000), BigInt(1) }));
    EXPECT_TRUE(log.contains(QStringLiteral("获取基础费用失败,使用默认值: ")));
    node().fail(QStringLiteral("getLatestBlockhash"), 500, QStringLiteral("down"), 1);
    EXPECT_EQ(
        await(service->getTransferGasLimit(a.address, BigInt(kSol), std::nullopt)), (Fee { BigInt(60000), BigInt(1) }));
    EXPECT_TRUE(log.contains(QStringLiteral("getTransferGasLimit 出错: ")));
}

TEST_F(SolanaChainServiceTest, SolTransferExecutesAndIsFoundByItsSignature)
{
    const Account a = funded();
    const Account b = newAccount();
    node().setPriorityFees({ 10, 20 });
    testsupport::LogCapture log;
    const BigInt before = await(service->getBalance(a.address));
    const QString signature = await(service->transferSymbol(a.address, b.address, BigInt(kSol / 4), a.keyHex));
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(a.keyHex, Qt::CaseInsensitive)) << line.toStdString();
    EXPECT_EQ(await(service->getBalance(b.address)), BigInt(kSol / 4));
    EXPECT_LT(await(service->getBalance(a.address)), BigInt(2 * kSol - kSol / 4));

    const TranFromChain info = await(service->getTransactionInfo(signature));
    EXPECT_EQ(info.status, 0) << "the runtime's slots are final";
    EXPECT_EQ(info.gasUsed, QString::fromStdString((before - await(service->getBalance(a.address)) - kSol / 4).str()))
        << "the fee is what the payer paid beyond the amount";
    EXPECT_EQ(info.effectiveGasPrice, QStringLiteral("1"));
    EXPECT_FALSE(info.blockNumber.isEmpty());
    EXPECT_EQ(info.blockHash, info.blockNumber);
    EXPECT_FALSE(failureOf(
        service->getTransactionInfo(QStringLiteral("1111111111111111111111111111111111111111111111111111111111111111")))
            .isEmpty());
}

TEST_F(SolanaChainServiceTest, TransferFailuresNameTheirCause)
{
    const Account a = funded();
    const Account b = newAccount();
    // No recent fee to price the transfer with.
    EXPECT_EQ(failureOf(service->transferSymbol(a.address, b.address, BigInt(1000), a.keyHex)),
        QStringLiteral("Failed to transfer SOL: The node gave no recent prioritization fees"));
    node().setPriorityFees({ 1 });
    node().fail(QStringLiteral("getLatestBlockhash"), 503, QStringLiteral("busy"), 1);
    EXPECT_TRUE(failureOf(service->transferSymbol(a.address, b.address, BigInt(1000), a.keyHex))
            .startsWith(QStringLiteral("Failed to transfer SOL: Failed to get recent blockhash: ")));
    // The key must be the sender's.
    EXPECT_TRUE(failureOf(service->transferSymbol(a.address, b.address, BigInt(1000), newAccount().keyHex))
            .startsWith(QStringLiteral("Failed to transfer SOL: Transaction signing failed: ")));
    // An amount the chain cannot carry is refused, never cut down.
    EXPECT_TRUE(failureOf(service->transferSymbol(a.address, b.address, BigInt(1) << 64, a.keyHex))
            .startsWith(QStringLiteral("Failed to transfer SOL: amount out of the unsigned 64-bit range")));
    // More than the sender holds: the runtime refuses it.
    EXPECT_TRUE(failureOf(service->transferSymbol(a.address, b.address, BigInt(5 * kSol), a.keyHex))
            .startsWith(QStringLiteral("Failed to transfer SOL: Failed to send transaction: ")));
    EXPECT_EQ(await(service->getBalance(b.address)), BigInt(0));
}

TEST_F(SolanaChainServiceTest, TokenReadsUseTheMintsOwnDecimalsAndCleanNames)
{
    const Account a = funded();
    const QString mint
        = newMint(6, a.address, 1'234'567, QStringLiteral("Te\u0000st\u007f Coin"), QStringLiteral("T\u0001CN"));
    EXPECT_EQ(await(service->getTokenBalance(a.address, mint)), BigInt(1'234'567));
    EXPECT_EQ(await(service->getTokenBalance(newAccount().address, mint)), BigInt(0));
    EXPECT_EQ(await(service->getTokenBalance(a.address, QStringLiteral("   "))), BigInt(0));

    const ContractInfo info = await(service->getTokenInfo(mint));
    EXPECT_EQ(info.address, mint);
    EXPECT_EQ(info.precision, QStringLiteral("6"));
    EXPECT_EQ(info.name, QStringLiteral("Test Coin"));
    EXPECT_EQ(info.symbol, QStringLiteral("TCN"));

    // No metadata: empty texts; no mint account or a short one: 9 decimals.
    const QString bare = newAccount().address;
    node().createMint(bare, 2, a.address);
    const ContractInfo bareInfo = await(service->getTokenInfo(bare));
    EXPECT_EQ(bareInfo.precision, QStringLiteral("2"));
    EXPECT_TRUE(bareInfo.name.isEmpty());
    EXPECT_EQ(await(service->getTokenInfo(newAccount().address)).precision, QStringLiteral("9"));
    const QString shortMint = newAccount().address;
    node().setMintData(shortMint, QByteArray(44, '\x07'));
    EXPECT_EQ(await(service->getTokenInfo(shortMint)).precision, QStringLiteral("9"));
    // A node failure is the node's own error.
    node().fail(QStringLiteral("getAccountInfo"), 200, QStringLiteral("account read refused"), 1);
    EXPECT_EQ(failureOf(service->getTokenInfo(mint)), QStringLiteral("account read refused"));

    // Tracked balances: one listing, matched whatever the case, in the node's order.
    const QString other = newMint(9, a.address, 5 * kSol, QStringLiteral("Other"), QStringLiteral("OTH"));
    const QList<AssetBean> assets = await(service->getTrackedTokenBalances(a.address, 7, 3,
        { QStringLiteral(" ") + mint.toUpper() + QStringLiteral(" "), other.toLower(), QStringLiteral(" "),
            newAccount().address }));
    ASSERT_EQ(assets.size(), 2);
    for (const AssetBean& asset : assets) {
        EXPECT_EQ(asset.cId, 7);
        EXPECT_EQ(asset.aaId, 3);
        EXPECT_EQ(asset.tokenId, -1);
        EXPECT_EQ(asset.orderBy, 1);
        EXPECT_EQ(asset.price, QStringLiteral("0"));
        const bool isFirst = asset.contractAddress == mint;
        EXPECT_TRUE(isFirst || asset.contractAddress == other);
        EXPECT_EQ(asset.symbol, isFirst ? QStringLiteral("TCN") : QStringLiteral("OTH"));
        EXPECT_EQ(asset.amount->value, isFirst ? BigInt(1'234'567) : BigInt(5 * kSol));
        EXPECT_EQ(asset.amount->decimals, isFirst ? 6 : 9);
    }
    const int listings = node().requests(QStringLiteral("getTokenAccountsByOwner"));
    EXPECT_TRUE(
        await(service->getTrackedTokenBalances(a.address, 7, 3, { QStringLiteral("  "), QString() })).isEmpty());
    EXPECT_EQ(node().requests(QStringLiteral("getTokenAccountsByOwner")), listings);
}

TEST_F(SolanaChainServiceTest, TokenTransfersExecuteToExistingAndNewAccounts)
{
    const Account a = funded();
    const Account b = funded(kSol);
    const Account fresh = newAccount();
    const QString mint = newMint(6, a.address, 1'000'000);
    const QString bAccount = node().mintTo(mint, b.address, 0);
    node().setPriorityFees({ 5 });

    await(service->transferToken(a.address, b.address, BigInt(250'000), mint, a.keyHex));
    EXPECT_EQ(node().tokenAmount(bAccount), 250'000);
    EXPECT_EQ(await(service->getTokenBalance(a.address, mint)), BigInt(750'000));

    // The recipient has no account of this token yet: it is made in the same transaction.
    EXPECT_FALSE(await(service->getAssociatedTokenAddress(fresh.address, mint)).has_value());
    await(service->transferToken(a.address, fresh.address, BigInt(1000), mint, a.keyHex));
    EXPECT_EQ(await(service->getAssociatedTokenAddress(fresh.address, mint)),
        node().associatedTokenAddress(mint, fresh.address));
    EXPECT_EQ(await(service->getTokenBalance(fresh.address, mint)), BigInt(1000));

    // Not a mint at all: refused before anything is signed.
    EXPECT_TRUE(failureOf(service->transferToken(a.address, b.address, BigInt(1), newAccount().address, a.keyHex))
            .startsWith(QStringLiteral("Failed to transfer token: Token mint ")));
    // More than held: the token program refuses it.
    EXPECT_TRUE(failureOf(service->transferToken(a.address, b.address, BigInt(10'000'000), mint, a.keyHex))
            .startsWith(QStringLiteral("Failed to transfer token: ")));
    EXPECT_EQ(node().tokenAmount(bAccount), 250'000);
}

// Counts the answers the service has had, so that a test knows the service
// has seen one (and scheduled what follows) before it moves the clock.
struct CountingClient : HttpClientBase {
    std::shared_ptr<HttpClientBase> inner = std::make_shared<LoggableHttpClient>();
    int answered = 0;
    QCoro::Task<HttpResponse> send(HttpRequest request) override
    {
        HttpResponse response = co_await inner->send(std::move(request));
        ++answered;
        co_return response;
    }
};

QCoro::Task<void> readInto(SolanaChainService* service, QString owner, QString mint, std::optional<BigInt>* out)
{
    *out = co_await service->getTokenBalance(owner, mint);
}

TEST_F(SolanaChainServiceTest, RateLimitedTokenReadsRetryThenCoolDownInVirtualTime)
{
    const Account a = funded(kSol);
    const QString mint = newMint(6, a.address, 42);
    auto client = std::make_shared<CountingClient>();
    service = std::make_unique<SolanaChainService>(node().url(), QStringLiteral("Solana"), client);
    testsupport::VirtualTime time;
    testsupport::LogCapture log;

    node().fail(QStringLiteral("getTokenAccountsByOwner"), 429, QStringLiteral("Too Many Requests"), 4);
    std::optional<BigInt> answer;
    readInto(service.get(), a.address, mint, &answer);
    // Waits of 350, 700 and 1050 ms between the four attempts.
    for (int attempt = 1; attempt < 4; ++attempt) {
        ASSERT_TRUE(testsupport::runUntil([&] { return client->answered == attempt; }));
        time.advance(attempt * 350 - 1);
        testsupport::drainEvents();
        EXPECT_EQ(client->answered, attempt);
        time.advance(1);
    }
    ASSERT_TRUE(testsupport::runUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, BigInt(0));
    EXPECT_EQ(client->answered, 4);
    const QString warning = QStringLiteral("Rate limited on Solana token balance, cooling down: ") + mint;
    EXPECT_EQ(log.lines().filter(warning).size(), 1);

    // Cooling down: 0 at once, no request; the same key any case.
    EXPECT_EQ(await(service->getTokenBalance(a.address, mint.toUpper())), BigInt(0));
    EXPECT_EQ(client->answered, 4);
    time.advance(30'000);
    EXPECT_EQ(await(service->getTokenBalance(a.address, mint)), BigInt(42));
    EXPECT_EQ(client->answered, 5);

    // A later limit on the key starts a new cool-down without a second warning.
    node().fail(QStringLiteral("getTokenAccountsByOwner"), 200, QStringLiteral("rate limit exceeded"), 1);
    std::optional<BigInt> again;
    readInto(service.get(), a.address, mint, &again);
    ASSERT_TRUE(testsupport::runUntil([&] { return client->answered == 6; }));
    time.advance(350);
    ASSERT_TRUE(testsupport::runUntil([&] { return again.has_value(); }));
    EXPECT_EQ(*again, BigInt(42));
    EXPECT_EQ(log.lines().filter(warning).size(), 1);

    // Any other error: logged and 0, no retry.
    node().fail(QStringLiteral("getTokenAccountsByOwner"), 200, QStringLiteral("boom"), 1);
    EXPECT_EQ(await(service->getTokenBalance(a.address, mint)), BigInt(0));
    EXPECT_TRUE(log.contains(QStringLiteral("Error getting token balance for Solana ") + a.address
        + QStringLiteral(" on contract ") + mint + QStringLiteral(": boom")));
    EXPECT_EQ(client->answered, 8);
}

// A v0 message as a dapp hands it over: compiled instructions whose data is an
// object of byte values by index.
QJsonObject dappMessage(const QString& from, const QString& to, const QString& blockhash)
{
    QJsonObject data;
    const QByteArray bytes = SolanaChainUtils::systemTransferData(12345);
    for (int i = 0; i < bytes.size(); ++i)
        data.insert(QString::number(i), int(quint8(bytes.at(i))));
    return { { QStringLiteral("header"),
                 QJsonObject { { QStringLiteral("numRequiredSignatures"), 1 },
                     { QStringLiteral("numReadonlySignedAccounts"), 0 },
                     { QStringLiteral("numReadonlyUnsignedAccounts"), 1 } } },
        { QStringLiteral("staticAccountKeys"),
            QJsonArray { from, to, QStringLiteral("11111111111111111111111111111111") } },
        { QStringLiteral("recentBlockhash"), blockhash },
        { QStringLiteral("compiledInstructions"),
            QJsonArray { QJsonObject { { QStringLiteral("programIdIndex"), 2 },
                { QStringLiteral("accountKeyIndexes"), QJsonArray { 0, 1 } }, { QStringLiteral("data"), data } } } } };
}

TEST_F(SolanaChainServiceTest, DappRawMessageIsSignedWithoutBroadcast)
{
    const Account a = newAccount();
    const Account b = newAccount();
    const QString blockhash = QStringLiteral("CmpNeggWJ4JaWJeJ8YKN1Zypmk7uvQq3PECGUCAEMbky");
    const QJsonObject message = dappMessage(a.address, b.address, blockhash);
    const QVariantMap request { { QStringLiteral("data"),
        QString::fromUtf8(QJsonDocument(QJsonObject { { QStringLiteral("message"), message } }).toJson()) } };
    const QString signature = await(service->signRawTransaction(request, PrivateKey::fromHex(a.keyHex)));

    // The signature covers the v0 message bytes: prefix, header, keys, blockhash, instructions, no lookups.
    QByteArray v0 = QByteArray(1, char(0x80))
        + SolanaChainUtils::legacyMessage(1, 0, 1,
            { SolanaChainUtils::keyBytes(a.address, "a"), SolanaChainUtils::keyBytes(b.address, "b"),
                SolanaChainUtils::keyBytes(QStringLiteral("11111111111111111111111111111111"), "s") },
            SolanaChainUtils::keyBytes(blockhash, "h"),
            { { 2, { 0, 1 }, SolanaChainUtils::systemTransferData(12345) } });
    v0.append(char(0));
    const QByteArray sig = decodeBase58(signature).value_or(QByteArray());
    ASSERT_EQ(sig.size(), 64);
    const QByteArray pub = SolanaChainUtils::keyBytes(a.address, "a");
    EXPECT_EQ(crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.constData()),
                  reinterpret_cast<const unsigned char*>(v0.constData()), quint64(v0.size()),
                  reinterpret_cast<const unsigned char*>(pub.constData())),
        0);

    // A message this key does not sign, and data that is no message, are refused.
    const QVariantMap foreign { { QStringLiteral("data"),
        QString::fromUtf8(
            QJsonDocument(QJsonObject { { QStringLiteral("message"), dappMessage(b.address, a.address, blockhash) } })
                .toJson()) } };
    EXPECT_EQ(failureOf(service->signRawTransaction(foreign, PrivateKey::fromHex(a.keyHex))),
        QStringLiteral("The transaction does not ask for this account's signature"));
    EXPECT_FALSE(failureOf(service->signRawTransaction(
                               { { QStringLiteral("data"), QStringLiteral("[1,2]") } }, PrivateKey::fromHex(a.keyHex)))
            .isEmpty());
}

TEST_F(SolanaChainServiceTest, DappTransactionIsSignedByTheAccountAndSent)
{
    const Account a = funded();
    const Account b = newAccount();
    const QString blockhash = await(service->_getRecentBlockhash());
    const auto transaction = [&](const QString& payer, const QString& to) {
        const QByteArray message = SolanaChainUtils::legacyMessage(1, 0, 1,
            { SolanaChainUtils::keyBytes(payer, "p"), SolanaChainUtils::keyBytes(to, "t"),
                SolanaChainUtils::keyBytes(QStringLiteral("11111111111111111111111111111111"), "s") },
            SolanaChainUtils::keyBytes(blockhash, "h"),
            { { 2, { 0, 1 }, SolanaChainUtils::systemTransferData(kSol / 100) } });
        return QVariantMap { { QStringLiteral("transaction"),
            QString::fromLatin1(SolanaChainUtils::unsignedTransaction(message).toBase64()) } };
    };
    const QString signature
        = await(service->sendDappTransction(transaction(a.address, b.address), PrivateKey::fromHex(a.keyHex)));
    EXPECT_EQ(await(service->getBalance(b.address)), BigInt(kSol / 100));
    EXPECT_EQ(await(service->getTransactionInfo(signature)).status, 0);

    EXPECT_EQ(failureOf(service->sendDappTransction(transaction(b.address, a.address), PrivateKey::fromHex(a.keyHex))),
        QStringLiteral("The transaction does not ask for this account's signature"));
    EXPECT_EQ(failureOf(service->sendDappTransction(
                  { { QStringLiteral("transaction"), QStringLiteral("%%%") } }, PrivateKey::fromHex(a.keyHex))),
        QStringLiteral("The dapp's transaction is not Base64"));
}

TEST(SolanaChainUtilsTest, SignatureComesFromTheKnownEncoding)
{
    QByteArray signed_(1, char(1));
    for (int i = 0; i < 64; ++i)
        signed_.append(char(i + 1));
    signed_ += QByteArray(40, '\x09');
    const QString expected = encodeBase58(signed_.mid(1, 64));
    // Base58 first: a Base58 text is often valid Base64 too, which would give another signature.
    const QString base58 = encodeBase58(signed_);
    ASSERT_FALSE(QByteArray::fromBase64(base58.toLatin1()).isEmpty());
    EXPECT_EQ(SolanaChainUtils::extractSolanaSignature(base58), expected);
    EXPECT_EQ(SolanaChainUtils::extractSolanaSignature(
                  QString::fromLatin1(signed_.toBase64()), SolanaChainUtils::Encoding::Base64),
        expected);

    const auto failure = [](const QString& text) {
        try {
            SolanaChainUtils::extractSolanaSignature(text);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    EXPECT_EQ(failure(QString()), QStringLiteral("Transaction buffer is empty"));
    EXPECT_EQ(failure(QStringLiteral("0OIl")), QStringLiteral("Transaction buffer is empty"));
    QByteArray unsigned_ = signed_;
    unsigned_[0] = 0;
    EXPECT_EQ(failure(encodeBase58(unsigned_)), QStringLiteral("No signatures found in transaction"));
    EXPECT_EQ(failure(encodeBase58(signed_.left(64))), QStringLiteral("No signatures found in transaction"));
}

} // namespace

namespace {

// A canned node's fresh blockhash, and a signature for any transaction sent.
void answerTransfers(chaintest::CannedRpcNode& node)
{
    node.results.insert(QStringLiteral("getLatestBlockhash"),
        QJsonObject { { QStringLiteral("context"), QJsonObject {} },
            { QStringLiteral("value"),
                QJsonObject { { QStringLiteral("blockhash"), newAccount().address },
                    { QStringLiteral("lastValidBlockHeight"), 100 } } } });
    node.results.insert(QStringLiteral("sendTransaction"), QStringLiteral("signature"));
}

// A simulation that consumed `units`.
QJsonObject simulation(qint64 units)
{
    return { { QStringLiteral("context"), QJsonObject {} },
        { QStringLiteral("value"),
            QJsonObject { { QStringLiteral("err"), QJsonValue::Null }, { QStringLiteral("unitsConsumed"), units } } } };
}

} // namespace

// Answers no runtime gives, from a node whose answers the test sets.
TEST(SolanaNodeAnswers, BalancesAreExactUnsignedCountsOrRefused)
{
    chaintest::CannedRpcNode node;
    ASSERT_TRUE(node.listen());
    SolanaChainService service(node.url(), QStringLiteral("Solana"), std::make_shared<LoggableHttpClient>());
    const QString address = newAccount().address;
    struct Case {
        const char* value;
        std::optional<BigInt> lamports; // none: refused
    } cases[] = {
        { "3000000000", BigInt(3 * kSol) },
        { "9007199254740993", BigInt("9007199254740993") }, // above 2^53: no double holds it
        { "0", BigInt(0) },
        { "-5", std::nullopt },
        { "1e300", std::nullopt },
        { "2.5", std::nullopt },
        { "null", std::nullopt },
    };
    for (const Case& c : cases) {
        const QJsonValue value = QJsonDocument::fromJson(QByteArray("[") + c.value + "]").array().at(0);
        node.results.insert(QStringLiteral("getBalance"),
            QJsonObject { { QStringLiteral("context"), QJsonObject {} }, { QStringLiteral("value"), value } });
        if (c.lamports)
            EXPECT_EQ(await(service.getBalance(address)), *c.lamports) << c.value;
        else
            EXPECT_EQ(failureOf(service.getBalance(address)), QStringLiteral("The node gave no balance")) << c.value;
    }
}

TEST(SolanaNodeAnswers, TheComputeUnitLimitIsTheSimulationsPlusATenthUpToTheCap)
{
    chaintest::CannedRpcNode node;
    ASSERT_TRUE(node.listen());
    SolanaChainService service(node.url(), QStringLiteral("Solana"), std::make_shared<LoggableHttpClient>());
    const Account from = newAccount();
    answerTransfers(node);
    node.results.insert(QStringLiteral("getRecentPrioritizationFees"),
        QJsonArray { QJsonObject { { QStringLiteral("slot"), 1 }, { QStringLiteral("prioritizationFee"), 5 } } });
    struct Case {
        qint64 simulated;
        quint32 limit;
    } cases[] = {
        { 1000, 1100 },
        { 1'272'727, 1'399'999 },
        { 1'300'000, quint32(SolanaChainService::kMaxComputeUnits) },
        { 5'000'000, quint32(SolanaChainService::kMaxComputeUnits) },
    };
    for (const Case& c : cases) {
        node.results.insert(QStringLiteral("simulateTransaction"), simulation(c.simulated));
        ASSERT_EQ(await(service.transferSymbol(from.address, newAccount().address, BigInt(1000), from.keyHex)),
            QStringLiteral("signature"));
        const std::optional<QByteArray> sent
            = decodeBase58(node.lastParams(QStringLiteral("sendTransaction")).at(0).toString());
        ASSERT_TRUE(sent);
        EXPECT_TRUE(sent->contains(SolanaChainUtils::computeUnitLimitData(c.limit))) << c.simulated;
    }
    EXPECT_EQ(SolanaChainService::kMaxComputeUnits, 1'400'000);
}

// The node's prioritization fee is read as an exact count: the transfer signs
// it as its compute-unit price, capped, and the estimate shows half again of
// the same price; a fee that is no count fails the transfer with a clear
// error and leaves the estimate at its fallback.
TEST(SolanaNodeAnswers, ThePriorityPriceIsAnExactCountUpToTheCap)
{
    chaintest::CannedRpcNode node;
    ASSERT_TRUE(node.listen());
    SolanaChainService service(node.url(), QStringLiteral("Solana"), std::make_shared<LoggableHttpClient>());
    const Account from = newAccount();
    answerTransfers(node);
    node.results.insert(QStringLiteral("simulateTransaction"), simulation(450));
    const quint64 cap = SolanaChainService::kMaxPriorityPrice;
    struct Case {
        const char* fee; // JSON
        std::optional<quint64> price; // none: refused
    } cases[] = {
        { "5", 5 },
        { "0", 0 },
        { "10000000", cap },
        { "1000000000000", cap },
        { "9007199254740993", cap },
        { "\"77\"", 77 },
        { "1e19", std::nullopt },
        { "10000000000000000000", std::nullopt },
        { "1e30", std::nullopt },
        { "-1", std::nullopt },
        { "2.5", std::nullopt },
        { "null", std::nullopt },
    };
    for (const Case& c : cases) {
        const QJsonValue fee = QJsonDocument::fromJson(QByteArray("[") + c.fee + "]").array().at(0);
        node.results.insert(QStringLiteral("getRecentPrioritizationFees"),
            QJsonArray { QJsonObject { { QStringLiteral("slot"), 1 }, { QStringLiteral("prioritizationFee"), fee } } });
        node.calls.clear();
        const QString to = newAccount().address;
        // The node has no getFeeForMessage: the base fee is the flat one.
        const Pair<BigInt, BigInt> estimate
            = await(service.getTransferGasLimit(from.address, BigInt(1000), std::nullopt));
        if (!c.price) {
            EXPECT_TRUE(failureOf(service.transferSymbol(from.address, to, BigInt(1000), from.keyHex))
                    .contains(QLatin1String("where a number belongs")))
                << c.fee;
            EXPECT_TRUE(node.lastParams(QStringLiteral("sendTransaction")).isEmpty()) << c.fee;
            EXPECT_EQ(estimate.first, BigInt(SolanaChainService::kFlatFee + 1000)) << c.fee;
            continue;
        }
        ASSERT_EQ(
            await(service.transferSymbol(from.address, to, BigInt(1000), from.keyHex)), QStringLiteral("signature"))
            << c.fee;
        const std::optional<QByteArray> sent
            = decodeBase58(node.lastParams(QStringLiteral("sendTransaction")).at(0).toString());
        ASSERT_TRUE(sent) << c.fee;
        EXPECT_TRUE(sent->contains(SolanaChainUtils::computeUnitPriceData(*c.price))) << c.fee;
        const BigInt shown = *c.price == 0 ? BigInt(1000) : BigInt(*c.price) * 3 / 2;
        EXPECT_EQ(estimate.first, BigInt(SolanaChainService::kFlatFee) + shown) << c.fee;
    }
}
