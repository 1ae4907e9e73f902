// The Sui chain service against the loopback Sui node: reads, gas budgets
// from dry runs, payments signed by our wallet core and checked and executed
// by the node, tracked balances with the chain row's icons, and dapp signing.
#include "wallet/data/remote/rpc/SuiChainService.h"

#include "CannedRpcNode.h"
#include "ChainTestAccount.h"
#include "EvmTestNode.h"
#include "FakeSuiNode.h"
#include "WalletDbTestSupport.h"
#include "wallet/data/remote/rpc/LoggableHttpClient.h"
#include "wallet/data/remote/rpc/WalletCoreLink.h"
#include "walletcore/Ed25519.h"
#include "walletcore/Hash.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

using evmtest::await;
using evmtest::failureOf;

namespace {

constexpr qint64 kSui = 1'000'000'000;
const QString kUsdc = QStringLiteral("0xdba3::usdc::USDC");

using chaintest::Account;

Account newAccount()
{
    return chaintest::newAccount(784);
}

class SuiChainServiceTest : public walletdbtest::WalletDbTest {
protected:
    void SetUp() override
    {
        WalletDbTest::SetUp();
        ASSERT_TRUE(node.listen());
        service = std::make_unique<SuiChainService>(node.url(), std::make_shared<LoggableHttpClient>(), &manager());
    }

    qint64 addSuiChain()
    {
        openDatabase();
        exec(QStringLiteral(
                 "INSERT INTO chains (chain_name, rpc_url, block_explorer_url, symbol, decimals, chain_id, icon_url, "
                 "status, path, network_id, token_icon) VALUES ('Sui', ?, '', 'SUI', 9, 784, '', 1, '', '784', "
                 "'https://icons.test/$address.png')"),
            { node.url() });
        return scalar(QStringLiteral("SELECT MAX(c_id) FROM chains")).toLongLong();
    }

    suinode::FakeSuiNode node;
    std::unique_ptr<SuiChainService> service;
};

TEST_F(SuiChainServiceTest, ReadsBalancesCheckpointGasAndMetadata)
{
    const Account a = newAccount();
    node.addCoin(a.address, 3 * kSui);
    node.addCoin(a.address, 2 * kSui);
    node.addCoin(a.address, 7, kUsdc);
    node.setMetadata(kUsdc, 6, QStringLiteral("USD Coin"), QStringLiteral("USDC"));
    EXPECT_EQ(await(service->getBalance(a.address)), BigInt(5 * kSui));
    EXPECT_EQ(await(service->getTokenBalance(a.address, kUsdc)), BigInt(7));
    EXPECT_EQ(await(service->getBalance(newAccount().address)), BigInt(0));
    EXPECT_EQ(await(service->getBlockNumber()), 1000);
    EXPECT_EQ(await(service->getGas(BigInt(1))), BigInt(750) * 20'000'000);
    EXPECT_EQ(await(service->getCoins(a.address, QString::fromLatin1(SuiChainService::kSuiCoinType))).size(), 2);

    const ContractInfo usdc = await(service->getTokenInfo(kUsdc));
    EXPECT_EQ(usdc.address, kUsdc);
    EXPECT_EQ(usdc.precision, QStringLiteral("6"));
    EXPECT_EQ(usdc.name, QStringLiteral("USD Coin"));
    EXPECT_EQ(usdc.symbol, QStringLiteral("USDC"));
    const ContractInfo unknown = await(service->getTokenInfo(QStringLiteral("0x5::x::X")));
    EXPECT_EQ(unknown.precision, QStringLiteral("0"));
    EXPECT_TRUE(unknown.name.isEmpty());

    node.fail(QStringLiteral("suix_getReferenceGasPrice"), QStringLiteral("down"));
    EXPECT_EQ(failureOf(service->getGas(std::nullopt)), QStringLiteral("down"));
    node.fail(QStringLiteral("suix_getReferenceGasPrice"), QStringLiteral("down"));
    EXPECT_EQ(await(service->getReferenceGasPrice()), BigInt(0));
}

TEST_F(SuiChainServiceTest, GasBudgetIsTheDryRunsCostWithAMargin)
{
    const Account a = newAccount();
    node.addCoin(a.address, kSui);
    struct Case {
        suinode::FakeSuiNode::Costs costs;
        quint64 price;
        qint64 budget;
    };
    const Case cases[] = {
        { { 1'000'000, 2'000'000, 500'000 }, 750, 3'575'000 }, // base 1,750,000, total 3,250,000
        { { 1'000'000, 1'000'000, 3'000'000 }, 750, 1'925'000 }, // rebate above storage: base × 1.1
        { { 0, 0, 0 }, 1000, 1'100'000 },
    };
    for (const Case& c : cases) {
        node.setCosts(c.costs);
        node.setReferenceGasPrice(c.price);
        EXPECT_EQ(await(service->getTransferGasLimit(a.address, BigInt(5), std::nullopt)),
            (Pair<BigInt, BigInt> { BigInt(c.budget), BigInt(1) }));
    }
    // The dry run splits the first coin by the amount and sends the part to the
    // recipient (here the sender), with a budget of 50,000,000 and no payment.
    const suinode::SuiTransaction tx = *node.lastDryRun();
    ASSERT_EQ(tx.inputs.size(), 3);
    EXPECT_FALSE(tx.inputs.at(0).pure);
    EXPECT_EQ(suinode::addressText(tx.inputs.at(0).object.id), node.coins(a.address).first().id);
    EXPECT_EQ(tx.inputs.at(1).bytes, QByteArray::fromHex("0500000000000000"));
    EXPECT_EQ(suinode::addressText(tx.inputs.at(2).bytes), a.address);
    ASSERT_EQ(tx.commands.size(), 2);
    EXPECT_EQ(tx.commands.at(0).kind, suinode::Command::SplitCoins);
    EXPECT_EQ(tx.commands.at(1).kind, suinode::Command::TransferObjects);
    EXPECT_EQ(tx.commands.at(1).arguments.at(0).kind, suinode::Argument::NestedResult);
    EXPECT_EQ(suinode::addressText(tx.sender), a.address);
    EXPECT_TRUE(tx.payment.isEmpty());
    EXPECT_EQ(tx.gasBudget, 50'000'000u);
    EXPECT_EQ(tx.gasPrice, 1000u);

    // Fallbacks: a failed dry run, a failing node, and no coin of the type.
    node.setDryRunFails(true);
    EXPECT_EQ(
        await(service->_estimateGasBudget(a.address, a.address, 5, QString::fromLatin1(SuiChainService::kSuiCoinType))),
        BigInt(10'000'000));
    node.addCoin(a.address, 9, kUsdc);
    EXPECT_EQ(await(service->_estimateGasBudget(a.address, a.address, 5, kUsdc)), BigInt(20'000'000));
    node.setDryRunFails(false);
    testsupport::LogCapture log;
    node.fail(QStringLiteral("sui_dryRunTransactionBlock"), QStringLiteral("overloaded"));
    EXPECT_EQ(
        await(service->_estimateGasBudget(a.address, a.address, 5, QString::fromLatin1(SuiChainService::kSuiCoinType))),
        BigInt(10'000'000));
    EXPECT_TRUE(log.contains(QStringLiteral("Error estimating gas budget: overloaded")));
    EXPECT_EQ(
        await(service->getTransferGasLimit(newAccount().address, BigInt(5), std::nullopt)).first, BigInt(20'000'000));
}

TEST_F(SuiChainServiceTest, SuiPaymentIsExecutedFromTheFirstFiveCoins)
{
    const Account a = newAccount();
    const Account b = newAccount();
    for (int i = 0; i < 7; ++i)
        node.addCoin(a.address, kSui);
    testsupport::LogCapture log;
    const QString digest = await(service->transferSymbol(a.address, b.address, BigInt(kSui * 5 / 2), a.keyHex));
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(a.keyHex, Qt::CaseInsensitive)) << line.toStdString();
    EXPECT_EQ(node.balance(b.address), quint64(kSui * 5 / 2));
    EXPECT_EQ(node.lastExecuted()->payment.size(), 5);
    EXPECT_EQ(node.lastExecuted()->gasPrice, 750u);
    // The estimate splits the first coin only, which holds less than the
    // amount: its dry run fails and the default budget is used.
    EXPECT_EQ(node.lastExecuted()->gasBudget, 10'000'000u);
    // Gas: 1,000,000 + 2,000,000 − 500,000.
    EXPECT_EQ(node.balance(a.address), quint64(7 * kSui - kSui * 5 / 2 - 2'500'000));

    const TranFromChain info = await(service->getTransactionInfo(digest));
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.gasUsed, QStringLiteral("2500000"));
    EXPECT_EQ(info.effectiveGasPrice, QStringLiteral("0"));
    EXPECT_EQ(info.blockNumber, QStringLiteral("1001"));
    EXPECT_EQ(info.blockHash, info.blockNumber);
    EXPECT_FALSE(failureOf(service->getTransactionInfo(QStringLiteral("unknown"))).isEmpty());
}

TEST_F(SuiChainServiceTest, APaymentTheChainCannotMakeIsRecordedAsFailed)
{
    const Account a = newAccount();
    node.addCoin(a.address, 5'000'000);
    // Accepted by the node, but the split exceeds the coin: the effects fail
    // and only the gas is taken.
    const QString digest = await(service->transferSymbol(a.address, newAccount().address, BigInt(4'000'000), a.keyHex));
    const TranFromChain info = await(service->getTransactionInfo(digest));
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(info.failure, QStringLiteral("InsufficientCoinBalance")) << "the chain's reason";
    EXPECT_EQ(node.balance(a.address), 2'500'000u);
    EXPECT_EQ(info.gasUsed, QStringLiteral("2500000")) << "the fee is the gas taken";
}

TEST_F(SuiChainServiceTest, OtherCoinTypesPayFromTheirCoinsWithSuiForGas)
{
    const Account a = newAccount();
    const Account b = newAccount();
    node.addCoin(a.address, 100, kUsdc);
    node.addCoin(a.address, 80, kUsdc);
    node.addCoin(a.address, kSui);
    await(service->transferToken(a.address, b.address, BigInt(150), kUsdc, a.keyHex));
    EXPECT_EQ(node.balance(b.address, kUsdc), 150u);
    EXPECT_EQ(node.balance(a.address, kUsdc), 30u);
    EXPECT_EQ(node.balance(a.address), quint64(kSui - 2'500'000));

    // Without a SUI coin there is nothing to pay the gas with.
    const Account poor = newAccount();
    node.addCoin(poor.address, 100, kUsdc);
    EXPECT_EQ(failureOf(service->transferToken(poor.address, b.address, BigInt(1), kUsdc, poor.keyHex)),
        QStringLiteral("Failed to transfer token: No SUI coin to pay the gas"));
}

TEST_F(SuiChainServiceTest, RefusedPaymentsSignAndSendNothing)
{
    const Account a = newAccount();
    const Account b = newAccount();
    testsupport::LogCapture log;
    EXPECT_EQ(failureOf(service->transferSymbol(a.address, b.address, BigInt(1), a.keyHex)),
        QStringLiteral("Failed to transfer token: No coins available for transfer"));
    EXPECT_TRUE(log.contains(QStringLiteral("Error transferring token: No coins available for transfer")));

    node.addCoin(a.address, kSui);
    // A price of 0 would be refused after signing: the transfer stops before.
    node.fail(QStringLiteral("suix_getReferenceGasPrice"), QStringLiteral("down"));
    EXPECT_EQ(failureOf(service->transferSymbol(a.address, b.address, BigInt(1), a.keyHex)),
        QStringLiteral("Failed to transfer token: No reference gas price from the node"));
    // A key that is not the sender's.
    EXPECT_TRUE(failureOf(service->transferSymbol(a.address, b.address, BigInt(1), b.keyHex))
            .startsWith(QStringLiteral("Failed to transfer token: Transaction signing failed: ")));
    EXPECT_TRUE(failureOf(service->transferSymbol(a.address, b.address, BigInt(1) << 64, a.keyHex))
            .startsWith(QStringLiteral("Failed to transfer token: amount out of the unsigned 64-bit range")));
    EXPECT_FALSE(node.methods().contains(QStringLiteral("sui_executeTransactionBlock")));
    EXPECT_EQ(node.balance(b.address), 0u);

    // The node's own refusal reaches the caller.
    node.fail(QStringLiteral("sui_executeTransactionBlock"), QStringLiteral("Transaction is rejected"));
    EXPECT_EQ(failureOf(service->transferSymbol(a.address, b.address, BigInt(1), a.keyHex)),
        QStringLiteral("Failed to transfer token: Transaction is rejected"));
    EXPECT_EQ(node.balance(b.address), 0u);
}

TEST_F(SuiChainServiceTest, TrackedBalancesCarryTheChainsIconsAndOwnDecimals)
{
    const qint64 cId = addSuiChain();
    const Account a = newAccount();
    node.addCoin(a.address, 2 * kSui);
    node.addCoin(a.address, 1'500'000, kUsdc);
    node.addCoin(a.address, 3, QStringLiteral("0x7::other::OTHER"));
    node.setMetadata(kUsdc, 6, QStringLiteral("USD Coin"), QStringLiteral("USDC"));
    const QList<AssetBean> assets = await(service->getTrackedTokenBalances(
        a.address, cId, 4, { QStringLiteral(" ") + kUsdc.toUpper(), QStringLiteral("  ") }));
    ASSERT_EQ(assets.size(), 1);
    const AssetBean& usdc = assets.first();
    EXPECT_EQ(usdc.contractAddress, kUsdc);
    EXPECT_EQ(usdc.logo, QStringLiteral("https://icons.test/") + kUsdc + QStringLiteral(".png"));
    EXPECT_EQ(usdc.symbol, QStringLiteral("USDC"));
    EXPECT_EQ(usdc.amount->value, BigInt(1'500'000));
    EXPECT_EQ(usdc.amount->decimals, 6);
    EXPECT_EQ(usdc.tokenId, -1);
    EXPECT_EQ(usdc.cId, cId);
    EXPECT_EQ(usdc.aaId, 4);

    // Blanks only: no request. A chain the catalogue lacks: logged, empty.
    const qsizetype calls = node.methods().size();
    EXPECT_TRUE(await(service->getTrackedTokenBalances(a.address, cId, 4, { QStringLiteral(" ") })).isEmpty());
    EXPECT_EQ(node.methods().size(), calls);
    testsupport::LogCapture log;
    EXPECT_TRUE(await(service->getTrackedTokenBalances(a.address, cId + 50, 4, { kUsdc })).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Error getting tracked Sui balances: ")));
}

// Version-1 programmable transaction data from `sender`: one pure and one
// shared-object input, a move call with a struct type argument, then the gas
// data and no expiration.
QByteArray moveCallTransaction(const QString& sender)
{
    const QByteArray address = QByteArray::fromHex(sender.mid(2).toLatin1());
    const QByteArray two = QByteArray(31, '\0') + '\x02';
    const auto text = [](const char* t) { return char(qstrlen(t)) + QByteArray(t); };
    QByteArray tx = QByteArray::fromHex("0000"); // V1, programmable
    tx += '\x02';
    tx += QByteArray::fromHex("0008") + QByteArray(8, '\x07'); // pure u64
    tx += QByteArray::fromHex("0101") + QByteArray(32, '\x05') + QByteArray(8, '\0') + '\x01'; // shared, mutable
    tx += '\x01';
    tx += '\0' + two + text("coin") + text("zero");
    tx += '\x01' + QByteArray("\x07") + two + text("sui") + text("SUI") + '\0'; // type argument 0x2::sui::SUI
    tx += QByteArray::fromHex("02010000010100"); // arguments: input 0, input 1
    tx += address + '\0' + address + QByteArray(16, '\x01') + '\0';
    return tx;
}

TEST_F(SuiChainServiceTest, DappSigningSignsOnlyTheTransactionBytes)
{
    const Account a = newAccount();
    const QByteArray txBytes = moveCallTransaction(a.address);
    const QString answer = await(
        service->signRawTransaction({ { QStringLiteral("transactionBlock"), QString::fromLatin1(txBytes.toBase64()) },
                                        { QStringLiteral("chain"), QStringLiteral("sui:mainnet") } },
            PrivateKey::fromHex(a.keyHex)));
    const QByteArray signature = QByteArray::fromBase64(
        QJsonDocument::fromJson(answer.toUtf8()).object().value(QStringLiteral("signature")).toString().toLatin1());
    ASSERT_EQ(signature.size(), 97);
    namespace wc = tolvana::walletcore;
    const auto bytes = [](const QByteArray& b) { return wc::Bytes(b.begin(), b.end()); };
    EXPECT_TRUE(wc::ed25519::verify(bytes(signature.mid(65)), bytes(signature.mid(1, 64)),
        wc::hash::blake2b256(bytes(QByteArray(3, '\0') + txBytes))));
    EXPECT_EQ(
        failureOf(service->signRawTransaction(
            { { QStringLiteral("method"), QStringLiteral("sui_signTransaction") } }, PrivateKey::fromHex(a.keyHex))),
        QStringLiteral("The dapp's request holds no Base64 transaction bytes"));
}

TEST_F(SuiChainServiceTest, DappSigningRefusesTransactionsOfAnotherSender)
{
    const Account a = newAccount();
    const Account other = newAccount();
    const auto sign = [&](const QByteArray& tx, const QString& from) {
        QVariantMap request { { QStringLiteral("transactionBlock"), QString::fromLatin1(tx.toBase64()) } };
        if (!from.isEmpty())
            request.insert(QStringLiteral("from"), from);
        return failureOf(service->signRawTransaction(request, PrivateKey::fromHex(a.keyHex)));
    };
    const QString mismatch = QStringLiteral(" does not match the signing account");
    EXPECT_EQ(sign(moveCallTransaction(other.address), {}),
        QStringLiteral("Dapp transaction from ") + other.address + mismatch);
    EXPECT_EQ(sign(moveCallTransaction(a.address), other.address),
        QStringLiteral("Dapp transaction from ") + other.address + mismatch);
    EXPECT_TRUE(sign(moveCallTransaction(a.address).chopped(1), {})
            .startsWith(QStringLiteral("The dapp's Sui transaction cannot be read: ")));
    EXPECT_TRUE(sign(moveCallTransaction(a.address) + '\0', {})
            .startsWith(QStringLiteral("The dapp's Sui transaction cannot be read: ")));
}

} // namespace

// Answers no honest node gives, from a node whose answers the test sets.
TEST(SuiNodeAnswers, BalancesAreExactUnsignedCountsOrRefused)
{
    chaintest::CannedRpcNode node;
    ASSERT_TRUE(node.listen());
    SuiChainService service(node.url(), std::make_shared<LoggableHttpClient>());
    const QString address = newAccount().address;
    struct Case {
        const char* totalBalance;
        std::optional<BigInt> value; // none: refused
    } cases[] = {
        { "\"3000000000\"", BigInt(3 * kSui) },
        { "\"0100\"", BigInt(100) }, // decimal, not octal
        { "\"18446744073709551615\"", BigInt("18446744073709551615") },
        { "7", BigInt(7) },
        { "\"-5\"", std::nullopt },
        { "-5", std::nullopt },
        { "1e300", std::nullopt },
        { "\"12abc\"", std::nullopt },
    };
    for (const Case& c : cases) {
        const QJsonValue total = QJsonDocument::fromJson(QByteArray("[") + c.totalBalance + "]").array().at(0);
        node.results.insert(
            QStringLiteral("suix_getBalance"), QJsonObject { { QStringLiteral("totalBalance"), total } });
        if (c.value)
            EXPECT_EQ(await(service.getBalance(address)), *c.value) << c.totalBalance;
        else
            EXPECT_TRUE(failureOf(service.getBalance(address)).contains(QLatin1String("where a number belongs")))
                << c.totalBalance;
    }
}
