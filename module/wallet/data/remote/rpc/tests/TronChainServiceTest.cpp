// The Tron chain service against the loopback full node: balances, TRC-10 and
// TRC-20 tokens, fee figures, transfers that the node only applies when their
// id, signer and fee limit check out, dapp transactions, and the refusals:
// a node that builds something other than what was asked, a foreign sender,
// a bad key, node errors and bad addresses.
#include "wallet/data/remote/rpc/TronChainService.h"

#include "EvmTestNode.h"
#include "os/Clock.h"
#include "tronnode/FakeTronNode.h"
#include "wallet/data/remote/rpc/LoggableHttpClient.h"
#include "wallet/data/remote/rpc/TronAddress.h"
#include "wallet/data/remote/rpc/TronTransaction.h"
#include "walletcore/Hash.h"
#include "walletcore/Secp256k1.h"
#include "walletcore/proto/tron_transaction.pb.h"

#include <QJsonDocument>
#include <functional>

using evmtest::await;
using evmtest::failureOf;

namespace {

constexpr const char* kMnemonic = "test test test test test test test test test test test junk";

struct TronKey {
    QString hex;
    QString address;
};

// Accounts of a fixed mnemonic on the Tron path, derived by our wallet core.
TronKey tronKey(int index)
{
    TvwcHDWallet* wallet = nullptr;
    TvwcStatus status {};
    tvwc_hdwallet_create(kMnemonic, nullptr, &wallet, &status);
    TvwcData key { nullptr, 0 };
    const QByteArray path = QStringLiteral("m/44'/195'/0'/0/%1").arg(index).toLatin1();
    tvwc_hdwallet_key_for_path(wallet, 195, path.constData(), &key, &status);
    TvwcData pub { nullptr, 0 };
    tvwc_public_key_for_coin(key.bytes, key.size, 195, &pub, &status);
    char* address = nullptr;
    tvwc_address_for_public_key(pub.bytes, pub.size, 195, 0, &address, &status);
    char* hex = nullptr;
    tvwc_private_key_to_hex(key.bytes, key.size, &hex, &status);
    TronKey out { QString::fromLatin1(hex), QString::fromLatin1(address) };
    tvwc_string_free(hex);
    tvwc_string_free(address);
    tvwc_data_free(&pub);
    tvwc_data_free(&key);
    tvwc_hdwallet_delete(wallet);
    return out;
}

class TronChainServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        node.setBalance(sender.address, 50'000'000);
    }
    TronChainService service(TronChainService::TokenRegistrar registrar = {}, bool trailingSlash = true)
    {
        return TronChainService(
            server.baseUrl() + (trailingSlash ? QStringLiteral("/") : QString()), client, std::move(registrar));
    }
    PrivateKey keyOf(const TronKey& key) { return PrivateKey::fromHex(key.hex); }

    fakehttp::HttpServer server;
    faketron::FakeTronNode node { server };
    std::shared_ptr<LoggableHttpClient> client = std::make_shared<LoggableHttpClient>();
    const TronKey sender = tronKey(0);
    const TronKey recipient = tronKey(1);
};

} // namespace

TEST(TronAddressForms, Base58AndHexAreOneAddressAndAnythingElseIsRefused)
{
    const TronKey key = tronKey(0);
    const QByteArray bytes = TronAddress::toBytes(key.address);
    ASSERT_EQ(bytes.size(), 21);
    EXPECT_EQ(TronAddress::toBase58(bytes), key.address);
    EXPECT_EQ(TronAddress::toBytes(TronAddress::toHex(bytes)), bytes);
    EXPECT_EQ(TronAddress::toBytes(QStringLiteral("0x") + TronAddress::toHex(bytes).toUpper()), bytes);
    QString badChecksum = key.address;
    badChecksum[5] = badChecksum[5] == QLatin1Char('a') ? QLatin1Char('b') : QLatin1Char('a');
    for (const QString& bad :
        { badChecksum, QString(), QStringLiteral("0x") + TronAddress::toHex(bytes).mid(2), // EVM form
            QStringLiteral("42") + TronAddress::toHex(bytes).mid(2), QStringLiteral("not an address") }) {
        EXPECT_FALSE(TronAddress::isValid(bad)) << bad.toStdString();
        EXPECT_EQ(failureOf([](QString a) -> QCoro::Task<QByteArray> { co_return TronAddress::toBytes(a); }(bad)),
            QStringLiteral("invalid tron address"));
    }
}

TEST_F(TronChainServiceTest, BalanceHeightAndFeeFigures)
{
    for (const bool slash : { true, false }) {
        TronChainService tron = service({}, slash);
        EXPECT_EQ(await(tron.getBalance(sender.address)), BigInt(50'000'000));
        // Hex addresses are the same account; an account the node never saw has nothing.
        EXPECT_EQ(await(tron.getBalance(TronAddress::toHex(TronAddress::toBytes(sender.address)))), BigInt(50'000'000));
        EXPECT_EQ(await(tron.getBalance(recipient.address)), BigInt(0));
    }
    TronChainService tron = service();
    EXPECT_EQ(node.lastRequest(QStringLiteral("/wallet/getaccount")).value(QStringLiteral("visible")).toBool(), true);
    EXPECT_EQ(await(tron.getBlockNumber()), node.blockNumber());
    EXPECT_EQ(await(tron.getGas()), BigInt(420));
    // TRX: the bandwidth price for 1000 bytes.
    EXPECT_EQ(
        await(tron.getTransferGasLimit(sender.address, 10000, std::nullopt)), (Pair<BigInt, BigInt> { 1000, 1000 }));
    // TRC-20: the energy price, and a hundred times the energy of a transfer to the sender itself.
    const QString token = node.addToken(QStringLiteral("Tether"), QStringLiteral("USDT"), 6);
    node.setEnergyUsed(14650);
    testsupport::LogCapture log;
    EXPECT_EQ(await(tron.getTransferGasLimit(sender.address, 10000, token)), (Pair<BigInt, BigInt> { 420, 1465000 }));
    EXPECT_TRUE(log.contains(QStringLiteral("energyUsed 14650 energyFee 420")));
    const QJsonObject estimate = node.lastRequest(QStringLiteral("/wallet/triggerconstantcontract"));
    EXPECT_EQ(estimate.value(QStringLiteral("parameter")).toString(),
        TronChainService::transferParameter(sender.address, 10000));
    EXPECT_TRUE(estimate.value(QStringLiteral("parameter")).toString().startsWith(QLatin1String("a9059cbb")));

    // An energy estimate that fails is 0; a node without the energy price fails the fee.
    node.setError(QStringLiteral("/wallet/triggerconstantcontract"), QStringLiteral("contract validate error"));
    EXPECT_EQ(await(tron.estimateEnergy(token, sender.address, QStringLiteral("00"))), BigInt(0));
    EXPECT_TRUE(log.contains(QStringLiteral("Error estimating energy: contract validate error")));
    node.setChainParameter(QStringLiteral("getEnergyFee"), -1);
    EXPECT_EQ(failureOf(tron.getGas()), QStringLiteral("The Tron node did not report getEnergyFee"));

    // A node that is down: height 0 and a log line; other reads fail.
    server.setFailure(QString(), fakehttp::Failure::Drop);
    EXPECT_EQ(await(tron.getBlockNumber()), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Error getting now block: ")));
    EXPECT_FALSE(failureOf(tron.getBalance(sender.address)).isEmpty());
}

TEST_F(TronChainServiceTest, TokenBalancesAndTokenInfo)
{
    TronChainService plain = service();
    const QString token = node.addToken(QStringLiteral("Tether"), QStringLiteral("USDT"), 6);
    node.setTokenBalance(token, sender.address, 123'456'789);
    EXPECT_EQ(await(plain.getTokenBalance(sender.address, token)), BigInt(123'456'789));
    EXPECT_EQ(await(plain.getTokenBalance(recipient.address, token)), BigInt(0));

    // TRC-20 metadata: decimals read always, name and symbol unless given (blanks are not given).
    const int before = server.requestCount(QStringLiteral("/wallet/triggersmartcontract"));
    ContractInfo info = await(plain.getTokenInfo(token));
    EXPECT_EQ(server.requestCount(QStringLiteral("/wallet/triggersmartcontract")) - before, 3);
    EXPECT_EQ(info.precision, QStringLiteral("6"));
    EXPECT_EQ(info.name, QStringLiteral("Tether"));
    EXPECT_EQ(info.symbol, QStringLiteral("USDT"));
    EXPECT_EQ(info.address, token);
    info = await(plain.getTokenInfo(token, QStringLiteral("  "), QStringLiteral(" Given ")));
    EXPECT_EQ(server.requestCount(QStringLiteral("/wallet/triggersmartcontract")) - before, 5);
    EXPECT_EQ(info.name, QStringLiteral("Tether"));
    EXPECT_EQ(info.symbol, QStringLiteral("Given"));

    // TRC-10: the issue by id, names decoded from hex, the issuer as the address.
    node.addAssetIssue(1002000, recipient.address, QStringLiteral("BitTorrent"), QStringLiteral("BTT"), 6);
    node.addAssetIssue(1000001, recipient.address, QStringLiteral("Sèed"), QStringLiteral("SD"), 0);
    info = await(plain.getTokenInfo(QStringLiteral("1002000")));
    EXPECT_EQ(info.name, QStringLiteral("BitTorrent"));
    EXPECT_EQ(info.symbol, QStringLiteral("BTT"));
    EXPECT_EQ(info.precision, QStringLiteral("6"));
    EXPECT_EQ(info.address, recipient.address);
    info = await(plain.getTokenInfo(QStringLiteral("1000001")));
    EXPECT_EQ(info.name, QStringLiteral("Sèed"));
    EXPECT_EQ(info.precision, QStringLiteral("0")); // the node leaves a zero out

    // Every TRC-10 holding becomes an asset of a registered token.
    struct Registered {
        qint64 cId;
        QString contract, decimals, symbol, name;
        qint64 order;
    };
    QList<Registered> registered;
    TronChainService tron = service([&registered](qint64 cId, QString contract, QString decimals, qint64 order,
                                        QString symbol, QString name) -> QCoro::Task<qint64> {
        registered.append({ cId, contract, decimals, symbol, name, order });
        co_return 40 + registered.size();
    });
    node.setAssetHolding(sender.address, 1002000, 2'500'000);
    node.setAssetHolding(sender.address, 1000001, 7);
    QList<AssetBean> assets = await(tron.getAllTokenBalances(sender.address, 9, 3));
    ASSERT_EQ(assets.size(), 2);
    ASSERT_EQ(registered.size(), 2);
    std::sort(assets.begin(), assets.end(),
        [](const AssetBean& a, const AssetBean& b) { return a.contractAddress > b.contractAddress; });
    const AssetBean& btt = assets.first();
    EXPECT_EQ(btt.contractAddress, QStringLiteral("1002000"));
    EXPECT_EQ(btt.symbol, QStringLiteral("BTT"));
    EXPECT_EQ(btt.amount->value, BigInt(2'500'000));
    EXPECT_EQ(btt.amount->decimals, 6);
    EXPECT_EQ(btt.cId, 9);
    EXPECT_EQ(btt.aaId, 3);
    EXPECT_EQ(btt.orderBy, 1);
    EXPECT_FALSE(btt.balanceId.has_value());
    EXPECT_GE(btt.tokenId, 41);
    for (const Registered& r : registered) {
        EXPECT_EQ(r.cId, 9);
        EXPECT_EQ(r.order, 500);
        EXPECT_EQ(r.contract, recipient.address); // the issuer, as the node names it
    }
    // Tracked holdings are found by id only.
    const QList<AssetBean> tracked
        = await(tron.getTrackedTokenBalances(sender.address, 9, 3, { QStringLiteral(" 1000001 ") }));
    ASSERT_EQ(tracked.size(), 1);
    EXPECT_EQ(tracked.first().amount->value, BigInt(7));

    EXPECT_EQ(failureOf(plain.getTokenBalance(QStringLiteral("T-not-an-address"), token)),
        QStringLiteral("invalid tron address"));
    node.setError(QStringLiteral("/wallet/getassetissuebyid"), QStringLiteral("asset not found"));
    EXPECT_EQ(failureOf(plain.getTokenInfo(QStringLiteral("1002000"))), QStringLiteral("asset not found"));
}

TEST_F(TronChainServiceTest, TrxTransferIsSignedByTheOwnerAndRecorded)
{
    for (const bool hex : { true, false }) {
        node.setRawDataHex(hex); // the node's bytes, or its JSON written as bytes: the same transaction either way
        TronChainService tron = service();
        const qint64 before = node.balance(recipient.address);
        const QString txid = await(tron.transferSymbol(sender.address, recipient.address, 1'250'000, sender.hex));
        ASSERT_FALSE(node.broadcasts().isEmpty());
        const faketron::FakeTronNode::Broadcast sent = node.broadcasts().last();
        EXPECT_TRUE(sent.accepted) << sent.code.toStdString();
        EXPECT_EQ(sent.txid, txid);
        EXPECT_EQ(sent.signer, sender.address);
        EXPECT_EQ(sent.feeLimit, TronChainService::kTrxFeeLimit);
        EXPECT_EQ(node.balance(recipient.address) - before, 1'250'000);
        EXPECT_EQ(
            node.lastRequest(QStringLiteral("/wallet/createtransaction")).value(QStringLiteral("visible")).toBool(true),
            false);

        // Plain transfers have no receipt result: final, not failed.
        const TranFromChain info = await(tron.getTransactionInfo(txid));
        EXPECT_EQ(info.blockNumber, QString::number(node.blockNumber()));
        EXPECT_EQ(info.blockHash, info.blockNumber);
        EXPECT_EQ(info.gasUsed, QStringLiteral("0")) << "a transfer on the free bandwidth burns nothing";
        EXPECT_EQ(info.status, 0);
    }
    TronChainService tron = service();
    // Unknown to the node yet: no block.
    EXPECT_TRUE(await(tron.getTransactionInfo(QString(64, QLatin1Char('0')))).blockHash.isEmpty());
    node.setTransactionInfo(QStringLiteral("ab"),
        QJsonObject { { QStringLiteral("blockNumber"), 7 }, { QStringLiteral("result"), QStringLiteral("FAILED") },
            { QStringLiteral("receipt"),
                QJsonObject { { QStringLiteral("result"), QStringLiteral("OUT_OF_ENERGY") } } } });
    const TranFromChain failed = await(tron.getTransactionInfo(QStringLiteral("ab")));
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.failure, QStringLiteral("OUT_OF_ENERGY")) << "the chain's reason";

    // A transaction the node refuses is a failure, not an id to wait for:
    // here the key is not the sender's, so the node's signer check fails.
    EXPECT_EQ(failureOf(tron.transferSymbol(sender.address, recipient.address, 1, recipient.hex)),
        QStringLiteral("Failed to create TRX transfer transaction: The Tron node refused the transaction: SIGERROR "
                       "Validate signature error"));
    EXPECT_FALSE(node.broadcasts().last().accepted);
    EXPECT_EQ(node.broadcasts().last().signer, recipient.address);

    // Every failure comes wrapped; the node's own error text is kept.
    const QString more = failureOf(tron.transferSymbol(sender.address, recipient.address, 999'000'000, sender.hex));
    EXPECT_EQ(more,
        QStringLiteral(
            "Failed to create TRX transfer transaction: Validate TransferContract error, balance is not sufficient."));
    EXPECT_EQ(failureOf(tron.transferSymbol(sender.address, QStringLiteral("nobody"), 1, sender.hex)),
        QStringLiteral("Failed to create TRX transfer transaction: invalid tron address"));
    EXPECT_TRUE(failureOf(tron.transferSymbol(sender.address, recipient.address, 1, QString(64, QLatin1Char('0'))))
            .startsWith(QLatin1String("Failed to create TRX transfer transaction: ")));
}

TEST_F(TronChainServiceTest, Trc20TransferMovesTokensWithTheContractFeeLimit)
{
    TronChainService tron = service();
    const QString token = node.addToken(QStringLiteral("Tether"), QStringLiteral("USDT"), 6);
    node.setTokenBalance(token, sender.address, 10'000'000);
    const qint64 trxBefore = node.balance(sender.address);
    const QString txid = await(tron.transferToken(sender.address, recipient.address, 2'000'000, token, sender.hex));
    const faketron::FakeTronNode::Broadcast sent = node.broadcasts().last();
    EXPECT_TRUE(sent.accepted) << sent.code.toStdString();
    EXPECT_EQ(sent.txid, txid);
    EXPECT_EQ(sent.feeLimit, TronChainService::kContractFeeLimit);
    EXPECT_EQ(sent.signer, sender.address);
    EXPECT_EQ(node.tokenBalance(token, recipient.address), 2'000'000);
    EXPECT_EQ(node.tokenBalance(token, sender.address), 8'000'000);
    const TranFromChain info = await(tron.getTransactionInfo(txid));
    EXPECT_EQ(info.status, 0);
    EXPECT_GT(trxBefore - node.balance(sender.address), 0) << "the call's energy is paid in TRX";
    EXPECT_EQ(info.gasUsed, QString::number(trxBefore - node.balance(sender.address))) << "the fee is the TRX burnt";

    // A key that is not a key: nothing is asked of the node, nothing is sent.
    const int calls = server.requestCount();
    EXPECT_FALSE(
        failureOf(tron.transferToken(sender.address, recipient.address, 1, token, QStringLiteral("zz"))).isEmpty());
    EXPECT_FALSE(
        failureOf(tron.transferToken(sender.address, recipient.address, 1, token, QString(64, QLatin1Char('0'))))
            .isEmpty());
    EXPECT_EQ(server.requestCount(), calls);
    // A node that builds no transaction.
    node.setError(QStringLiteral("/wallet/triggerconstantcontract"), QStringLiteral("REVERT opcode executed"));
    EXPECT_EQ(failureOf(tron.transferToken(sender.address, recipient.address, 1, token, sender.hex)),
        QStringLiteral("REVERT opcode executed"));
    EXPECT_EQ(node.broadcasts().size(), 1);
}

TEST_F(TronChainServiceTest, TransactionsOutsideTheirLifetimeAreNotSigned)
{
    TronChainService tron = service();
    for (const qint64 lifetime : { qint64(0), qint64(-5000), 25LL * 60 * 60 * 1000 }) {
        node.setLifetimeMs(lifetime);
        EXPECT_EQ(failureOf(tron.transferSymbol(sender.address, recipient.address, 1'000'000, sender.hex)),
            QStringLiteral(
                "Failed to create TRX transfer transaction: The Tron node built a transaction whose expiration differs "
                "from the request; nothing was signed"));
    }
    EXPECT_TRUE(node.broadcasts().isEmpty());
}

TEST_F(TronChainServiceTest, ANodeThatBuildsSomethingElseGetsNothingSigned)
{
    TronChainService tron = service();
    const QString token = node.addToken(QStringLiteral("Tether"), QStringLiteral("USDT"), 6);
    node.setTokenBalance(token, sender.address, 10'000'000);
    const TronKey thief = tronKey(7);
    node.setSwapRecipient(thief.address);
    for (const bool hex : { true, false }) {
        node.setRawDataHex(hex);
        EXPECT_EQ(failureOf(tron.transferSymbol(sender.address, recipient.address, 1'000'000, sender.hex)),
            QStringLiteral(
                "Failed to create TRX transfer transaction: The Tron node built a transaction whose recipient differs "
                "from the request; nothing was signed"));
        EXPECT_EQ(failureOf(tron.transferToken(sender.address, recipient.address, 1'000'000, token, sender.hex)),
            QStringLiteral(
                "The Tron node built a transaction whose call data differs from the request; nothing was signed"));
        QVariantMap request { { QStringLiteral("from"), sender.address }, { QStringLiteral("to"), recipient.address },
            { QStringLiteral("value"), QStringLiteral("0x64") } };
        EXPECT_TRUE(
            failureOf(tron.sendDappTransction(request, keyOf(sender))).contains(QLatin1String("recipient differs")));
    }
    EXPECT_TRUE(node.broadcasts().isEmpty());
    EXPECT_EQ(node.balance(thief.address), 0);

    // The raw data check on its own: each field a node could change.
    TronExpectation expected;
    expected.kind = TronExpectation::Kind::Trigger;
    expected.owner = TronAddress::toBytes(sender.address);
    expected.to = TronAddress::toBytes(token);
    expected.callData = QByteArray::fromHex(TronChainService::transferParameter(recipient.address, 5).toLatin1());
    tolvana::tron::TriggerSmartContract trigger;
    trigger.set_owner_address(expected.owner.toStdString());
    trigger.set_contract_address(expected.to.toStdString());
    trigger.set_data(expected.callData.toStdString());
    const auto rawWith = [](const tolvana::tron::TriggerSmartContract& call, int contracts = 1) {
        tolvana::tron::TransactionRaw raw;
        raw.set_expiration(Clock::current().nowMs() + 60000);
        for (int i = 0; i < contracts; ++i) {
            auto* c = raw.add_contract();
            c->set_type(tolvana::tron::Contract::TriggerSmartContract);
            c->mutable_parameter()->set_value(call.SerializeAsString());
        }
        return raw;
    };
    const auto refusal = [&](const tolvana::tron::TransactionRaw& raw) {
        try {
            TronTransaction::check(QByteArray::fromStdString(raw.SerializeAsString()), expected);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    EXPECT_TRUE(refusal(rawWith(trigger)).isEmpty());
    EXPECT_TRUE(refusal(rawWith(trigger, 2)).contains(QLatin1String("contract count")));
    auto changed = trigger;
    changed.set_owner_address(TronAddress::toBytes(recipient.address).toStdString());
    EXPECT_TRUE(refusal(rawWith(changed)).contains(QLatin1String("owner")));
    changed = trigger;
    changed.set_contract_address(TronAddress::toBytes(recipient.address).toStdString());
    EXPECT_TRUE(refusal(rawWith(changed)).contains(QLatin1String("whose contract differs")));
    changed = trigger;
    changed.set_call_value(1);
    EXPECT_TRUE(refusal(rawWith(changed)).contains(QLatin1String("call value")));
    changed = trigger;
    changed.set_token_id(1000001);
    EXPECT_TRUE(refusal(rawWith(changed)).contains(QLatin1String("token value")));
    expected.kind = TronExpectation::Kind::Transfer;
    EXPECT_TRUE(refusal(rawWith(trigger)).contains(QLatin1String("contract type")));
}

TEST_F(TronChainServiceTest, DappTransactions)
{
    struct FeeCase {
        QVariant feeLimit;
        qint64 expected;
    } cases[] = {
        { QVariant(), 25'000'000 },
        { QStringLiteral("0"), 25'000'000 },
        { QStringLiteral("lots"), 25'000'000 },
        { QStringLiteral("-5"), 25'000'000 },
        { QStringLiteral("150000000"), 150'000'000 },
        { QStringLiteral("0x8f0d180"), 150'000'000 },
        { qlonglong(150'000'000), 150'000'000 },
        { QStringLiteral("99999999999999999999999"), 25'000'000 },
        // Decimal with a leading zero is decimal, never octal.
        { QStringLiteral("0100000000"), 100'000'000 },
        { QStringLiteral("09"), 9 },
        { QStringLiteral("0X8f0d180"), 25'000'000 },
    };
    for (const FeeCase& c : cases)
        EXPECT_EQ(TronChainService::dappFeeLimit(c.feeLimit), c.expected) << c.feeLimit.toString().toStdString();

    TronChainService tron = service();
    // "data" of "0x" is a plain TRX transfer of the value, signed with the request's fee limit.
    QVariantMap plain { { QStringLiteral("from"), sender.address }, { QStringLiteral("to"), recipient.address },
        { QStringLiteral("value"), QStringLiteral("0x3e8") }, { QStringLiteral("data"), QStringLiteral("0x") },
        { QStringLiteral("feeLimit"), QStringLiteral("150000000") } };
    const QString txid = await(tron.sendDappTransction(plain, keyOf(sender)));
    faketron::FakeTronNode::Broadcast sent = node.broadcasts().last();
    EXPECT_TRUE(sent.accepted);
    EXPECT_EQ(sent.txid, txid);
    EXPECT_EQ(sent.contractType, QStringLiteral("TransferContract"));
    EXPECT_EQ(sent.amount, 1000);
    EXPECT_EQ(sent.feeLimit, 150'000'000);

    // A decimal value is read as decimal (as an EVM page's is), leading zero or not.
    for (const auto& [decimal, sun] :
        { std::pair { QStringLiteral("100"), 100 }, std::pair { QStringLiteral("0200"), 200 } }) {
        QVariantMap value = plain;
        value.insert(QStringLiteral("value"), decimal);
        await(tron.sendDappTransction(value, keyOf(sender)));
        EXPECT_EQ(node.broadcasts().last().amount, sun) << decimal.toStdString();
    }

    // With call data: a contract call carrying the value, the default fee limit.
    const QString token = node.addToken(QStringLiteral("Tether"), QStringLiteral("USDT"), 6);
    node.setTokenBalance(token, sender.address, 500);
    QVariantMap call { { QStringLiteral("from"), sender.address }, { QStringLiteral("to"), token },
        { QStringLiteral("data"), QStringLiteral("0x") + TronChainService::transferParameter(recipient.address, 200) },
        { QStringLiteral("value"), QStringLiteral("0x5") } };
    await(tron.sendDappTransction(call, keyOf(sender)));
    sent = node.broadcasts().last();
    EXPECT_TRUE(sent.accepted);
    EXPECT_EQ(sent.contractType, QStringLiteral("TriggerSmartContract"));
    EXPECT_EQ(sent.amount, 5);
    EXPECT_EQ(sent.feeLimit, 25'000'000);
    EXPECT_EQ(node.tokenBalance(token, recipient.address), 200);
    EXPECT_EQ(node.lastRequest(QStringLiteral("/wallet/triggerconstantcontract"))
                  .value(QStringLiteral("call_value"))
                  .toInteger(),
        5);

    // A request from an account other than the signing key's is refused before the node is asked.
    const int requests = server.requestCount();
    QVariantMap foreign = plain;
    foreign.insert(QStringLiteral("from"), recipient.address);
    EXPECT_EQ(failureOf(tron.sendDappTransction(foreign, keyOf(sender))),
        QStringLiteral("Dapp transaction from %1 does not match the signing account").arg(recipient.address));
    EXPECT_EQ(failureOf(tron.sendDappTransction(plain, PrivateKey())), QStringLiteral("Invalid private key"));
    EXPECT_EQ(server.requestCount(), requests);
    EXPECT_EQ(node.broadcasts().size(), 4);
}

TEST_F(TronChainServiceTest, RawSigningSignsTheNodesBytesAndSendsNothing)
{
    TronChainService tron = service();
    const QJsonObject unsigned_ = [&] {
        TronHttpService http(server.baseUrl(), client);
        const QJsonObject body { { QStringLiteral("owner_address"), sender.address },
            { QStringLiteral("to_address"), recipient.address }, { QStringLiteral("amount"), 77 },
            { QStringLiteral("visible"), true } };
        return await(http.doRequest(QStringLiteral("wallet/createtransaction"), QJsonDocument(body).toJson()));
    }();
    const QString bytesHex = unsigned_.value(QStringLiteral("raw_data_hex")).toString();
    ASSERT_FALSE(bytesHex.isEmpty());
    // A transaction as a page holds it: the node's JSON raw data without its bytes.
    QVariantMap page = unsigned_.toVariantMap();
    page.remove(QStringLiteral("raw_data_hex"));
    page.remove(QStringLiteral("txID"));
    const int requests = server.requestCount();
    const QJsonObject signedTx
        = QJsonDocument::fromJson(await(tron.signRawTransaction(page, keyOf(sender))).toUtf8()).object();
    EXPECT_EQ(server.requestCount(), requests);
    EXPECT_EQ(signedTx.value(QStringLiteral("raw_data_hex")).toString(), bytesHex);
    const QByteArray digest
        = QCryptographicHash::hash(QByteArray::fromHex(bytesHex.toLatin1()), QCryptographicHash::Sha256);
    EXPECT_EQ(signedTx.value(QStringLiteral("txID")).toString(), QString::fromLatin1(digest.toHex()));
    const QByteArray signature
        = QByteArray::fromHex(signedTx.value(QStringLiteral("signature")).toArray().first().toString().toLatin1());
    ASSERT_EQ(signature.size(), 65);
    const auto publicKey
        = tolvana::walletcore::secp256k1::recover(tolvana::walletcore::Bytes(signature.cbegin(), signature.cend()),
            tolvana::walletcore::Bytes(digest.cbegin(), digest.cend()));
    EXPECT_EQ(faketron::FakeTronNode::addressOfPublicKey(
                  QByteArray(reinterpret_cast<const char*>(publicKey.data()), qsizetype(publicKey.size()))),
        sender.address);
    EXPECT_TRUE(node.broadcasts().isEmpty());

    // Another account's transaction is not signed with this key, in either form.
    EXPECT_EQ(failureOf(tron.signRawTransaction(page, keyOf(recipient))),
        QStringLiteral("Dapp transaction from %1 does not match the signing account").arg(sender.address));
    EXPECT_EQ(failureOf(tron.signRawTransaction(unsigned_.toVariantMap(), keyOf(recipient))),
        QStringLiteral("Dapp transaction from %1 does not match the signing account").arg(sender.address));
}

TEST_F(TronChainServiceTest, NodeErrorsReachTheCaller)
{
    TronChainService tron = service();
    node.setError(QStringLiteral("/wallet/getaccount"), QStringLiteral("account lookup failed"));
    EXPECT_EQ(failureOf(tron.getBalance(sender.address)), QStringLiteral("account lookup failed"));
    EXPECT_EQ(failureOf(tron.getBalance(QStringLiteral("T123"))), QStringLiteral("invalid tron address"));
    server.setFailure(QStringLiteral("/wallet/getchainparameters"), fakehttp::Failure::Http500);
    EXPECT_TRUE(failureOf(tron.getGas()).contains(QLatin1String("HTTP 500")));
    // Holdings cannot be listed without a catalogue to register them in.
    EXPECT_EQ(failureOf(tron.getTrackedTokenBalances(sender.address, 1, 1, { QStringLiteral("1") })),
        QStringLiteral("No token catalogue for the Tron chain"));
}

// Numbers a Tron node writes as JSON integers: one no 64 bits hold exactly,
// or a text, is refused with the node's fault named, never read as 0.
TEST(TronNodeNumbers, BalancesAndChainParametersAreExactIntegersOrRefused)
{
    fakehttp::HttpServer server;
    QByteArray body;
    server.setFallback([&](const fakehttp::Request&) { return fakehttp::Response::json(body); });
    ASSERT_TRUE(server.listen());
    TronChainService tron(server.baseUrl() + QStringLiteral("/"), std::make_shared<LoggableHttpClient>());
    const QString address = tronKey(0).address;
    const auto read = [&](const QByteArray& answer, auto call) -> QString {
        body = answer;
        try {
            return QString::fromStdString(await(call()).str());
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what()).contains(QLatin1String("where a number belongs"))
                ? QStringLiteral("refused")
                : QString::fromUtf8(e.what());
        }
    };
    const auto balance = [&] { return tron.getBalance(address); };
    const auto energyFee = [&] { return tron.getGas(); };
    struct Case {
        const char* what;
        std::function<QString()> read;
        const char* expected;
    };
    const auto fee = [](const char* value) {
        return QByteArray(R"({"chainParameter":[{"key":"getEnergyFee","value":)") + value + "}]}";
    };
    const Case cases[] = {
        { "balance", [&] { return read(R"({"balance":25})", balance); }, "25" },
        { "no balance", [&] { return read("{}", balance); }, "0" },
        { "balance 1e30", [&] { return read(R"({"balance":1e30})", balance); }, "refused" },
        { "balance as text", [&] { return read(R"({"balance":"0100"})", balance); }, "refused" },
        { "balance negative", [&] { return read(R"({"balance":-5})", balance); }, "refused" },
        { "energy fee", [&] { return read(fee("420"), energyFee); }, "420" },
        { "energy fee 1e30", [&] { return read(fee("1e30"), energyFee); }, "refused" },
        { "energy fee as text", [&] { return read(fee("\"0100\""), energyFee); }, "refused" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.read().toStdString(), c.expected) << c.what;
}
