#include "WalletServiceFixture.h"
#include "base/Common.h"
#include "harness/TestSupport.h"
#include "os/Log.h"
#include "tronnode/FakeTronNode.h"
#include "wallet/core/Keccak256.h"
#include "wallet/core/PasswordHashCodec.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/data/remote/rpc/RpcService.h"
#include "wallet/data/statictable/StaticTableService.h"
#include "wallet/service/AccountService.h"
#include "wallet/service/AddressService.h"
#include "wallet/service/BalanceService.h"
#include "wallet/service/ChainService.h"
#include "wallet/service/WalletKeys.h"
#include "wallet/service/signer/EoaSigner.h"
#include "wallet/utils/HexUtils.h"
#include "wallet/utils/SpUtil.h"

#include <QCryptographicHash>
#include <QMutex>
#include <gtest/gtest.h>
#include <secp256k1.h>
#include <secp256k1_recovery.h>
#include <sodium.h>

using evmtest::await;
using evmtest::failureOf;
using namespace wallettest;

namespace {

// BIP-39's all-zero entropy; its addresses are published in many wallets' test vectors.
const QString kAbandon
    = QStringLiteral("abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about");
const QString kAbandonEvm = QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94");
const QString kAbandonTron = QStringLiteral("TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH");
// The development node's published first account.
const QString kNodeKey = QStringLiteral("ac0974bec39a17e36ba4a6b4d238ff944bacb478cbed5efcae784d7bf4f2ff80");
const QString kNodeAddress = QStringLiteral("0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266");

class ServicesTest : public WalletServicesHarness {
protected:
    bool mnemonicWallet(const QString& words, const QString& password = QStringLiteral("pw-1"))
    {
        return await(in([&] { return addresses->setupFromMnemonic(words, QString(), password); }));
    }

    QList<QVariantList> rows(const QString& sql)
    {
        auto work = in([&] {
            return WalletEngine::current().daoManager().database().run<QList<QVariantList>>(
                [sql](Connection& c) { return c.select(sql); });
        });
        return await(std::move(work));
    }

    qint64 cIdOf(const QString& name)
    {
        return rows(QStringLiteral("SELECT c_id FROM chains WHERE chain_name = '%1'").arg(name))
            .value(0)
            .value(0)
            .toLongLong();
    }
};

} // namespace

TEST_F(ServicesTest, MnemonicWalletStoresEveryKnownChainWithOneEvmAddress)
{
    testsupport::LogCapture log;
    QJsonArray config = QJsonDocument::fromJson([&] {
        QFile f(QDir(Paths::home()).filePath(QStringLiteral("assets/json/chain/chain.json")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }())
                            .array();
    // A chain whose coin type the key library does not know is left out, not fatal.
    config.append(chainEntry(QStringLiteral("Unknown"), 9999, QStringLiteral("9"), proxy().url(), QStringLiteral("UNK"),
        8, QStringLiteral("m/44'/9999'/0'/0/0")));
    writeChainConfig(config);
    startChains();

    ASSERT_TRUE(mnemonicWallet(kAbandon));
    const auto stored
        = rows(QStringLiteral("SELECT c.chain_name, a.address, a.path, a.private_key FROM account_address a "
                              "JOIN chains c ON c.c_id = a.c_id ORDER BY a.aa_id"));
    ASSERT_EQ(stored.size(), 4);
    QStringList evm;
    for (const QVariantList& row : stored) {
        EXPECT_TRUE(row[3].toString().startsWith(QStringLiteral("enc:"))) << "keys are stored protected";
        if (row[0].toString() == QLatin1String("TRON")) {
            EXPECT_EQ(row[1].toString(), kAbandonTron);
            EXPECT_EQ(row[2].toString(), QStringLiteral("m/44'/195'/0'/0/0"));
        } else {
            evm << row[1].toString();
        }
    }
    EXPECT_EQ(evm, QStringList(3, kAbandonEvm));
    EXPECT_TRUE(log.contains(QStringLiteral("coin type 9999 is not supported")));
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("abandon"))) << line.toStdString();

    const auto account = rows(QStringLiteral("SELECT content, pwd, type, wallet_type FROM accounts"));
    ASSERT_EQ(account.size(), 1);
    EXPECT_TRUE(account[0][0].toString().startsWith(QStringLiteral("enc:")));
    EXPECT_TRUE(PasswordHashCodec::isArgon2id(account[0][1].toString()));
    EXPECT_TRUE(PasswordHashCodec::verify(QStringLiteral("pw-1"), account[0][1].toString()));
    EXPECT_EQ(account[0][2].toInt(), 0);
    EXPECT_EQ(account[0][3].toString(), QStringLiteral("eoa"));
    EXPECT_EQ(registered.size(), 4);

    // The account list keeps the entropy protected and decodes it on demand.
    await(in([&] { return accounts->refreshAccount(); }));
    ASSERT_EQ(accounts->accountList().size(), 1);
    EXPECT_NE(accounts->accountList()[0].accountContent, QString(32, QLatin1Char('0')));
    EXPECT_EQ(in([&] { return accounts->revealContent(accounts->accountList()[0]); }), QString(32, QLatin1Char('0')));
    const auto evmAddress = accounts->accountList()[0].addresses->first();
    EXPECT_FALSE(evmAddress->privateKey.isValid()) << "keys are not held with the list";
    const PrivateKey key = await(in([&] { return accounts->privateKeyOf(evmAddress->aaId); }));
    ASSERT_TRUE(key.isValid());
    EXPECT_EQ(in([&] { return WalletKeys::getAddress(key.data(), 60); }), kAbandonEvm);

    // The same words again, a broken checksum, and no password.
    EXPECT_FALSE(mnemonicWallet(kAbandon));
    EXPECT_EQ(toasts, QStringList { QStringLiteral("该钱包已导入") });
    toasts.clear();
    EXPECT_FALSE(mnemonicWallet(QString(kAbandon).replace(QStringLiteral("about"), QStringLiteral("abandon"))));
    EXPECT_TRUE(log.contains(QStringLiteral("setupFromMnemonic mnemonicToEntropy failed: ")));
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(failureOf(in(
                  [&] { return addresses->setupFromMnemonic(evmnode::AnvilNode::kMnemonic, QString(), QString()); })),
        QStringLiteral("A new wallet needs a password"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM accounts"))[0][0].toInt(), 1);
}

// A lost keyring took every wallet's secret (the wallets were kept without
// them): one wallet's words imported again give that wallet its secret back,
// as the same wallet, with its name, its rows and the history they hold; the
// other wallet stays as it was, named, waiting for its own words.
TEST_F(ServicesTest, WordsImportedAgainAfterALostKeyringRestoreTheirOwnWallet)
{
    startChains();
    ASSERT_TRUE(mnemonicWallet(kAbandon));
    // BIP-39's test words for the entropy 7f7f…7f.
    ASSERT_TRUE(
        mnemonicWallet(QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow")));
    const auto run = [&](const QString& sql) {
        auto work = in([&] {
            return WalletEngine::current().daoManager().database().run<void>([sql](Connection& c) { c.exec(sql); });
        });
        await(std::move(work));
    };
    run(QStringLiteral("UPDATE accounts SET account_name = CASE account_id WHEN 1 THEN 'Savings' ELSE 'Daily' END"));
    const auto before
        = rows(QStringLiteral("SELECT aa_id, account_id, c_id, address FROM account_address ORDER BY aa_id"));
    ASSERT_FALSE(before.isEmpty());
    // What the keyring's loss leaves once the person chose to import again.
    run(QStringLiteral("UPDATE accounts SET content = ''"));
    run(QStringLiteral("UPDATE account_address SET private_key = ''"));
    await(in([&] { return accounts->refreshAccount(); }));
    ASSERT_EQ(accounts->accountList().size(), 2);
    EXPECT_TRUE(accounts->accountList().at(0).secretLost());

    ASSERT_TRUE(mnemonicWallet(kAbandon)) << toasts.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("SELECT aa_id, account_id, c_id, address FROM account_address ORDER BY aa_id")), before)
        << "the same rows, no second wallet";
    await(in([&] { return accounts->refreshAccount(); }));
    ASSERT_EQ(accounts->accountList().size(), 2);
    const AccountBean savings = accounts->accountList().at(0);
    EXPECT_EQ(savings.walletName(), QStringLiteral("Savings"));
    EXPECT_FALSE(savings.secretLost());
    EXPECT_EQ(in([&] { return accounts->revealContent(savings); }), QString(32, QLatin1Char('0')));
    const PrivateKey key = await(in([&] { return accounts->privateKeyOf(savings.addresses->first()->aaId); }));
    ASSERT_TRUE(key.isValid());
    EXPECT_EQ(in([&] { return WalletKeys::getAddress(key.data(), 60); }), kAbandonEvm);
    const AccountBean daily = accounts->accountList().at(1);
    EXPECT_EQ(daily.walletName(), QStringLiteral("Daily"));
    EXPECT_TRUE(daily.secretLost()) << "its own words bring it back, no other";
    // A wallet that has its secret is not imported twice.
    EXPECT_FALSE(mnemonicWallet(kAbandon));
}

TEST_F(ServicesTest, PrivateKeyImportAndRefusals)
{
    startChains();
    const QByteArray edKey = QByteArray::fromHex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
    const QByteArray edPub = in([&] { return WalletKeys::publicKeyForCoin(edKey, 501); });
    const auto jsonList = [](const QByteArray& bytes) {
        QStringList parts;
        for (char b : bytes)
            parts << QString::number(quint8(b));
        return QStringLiteral("[") + parts.join(QLatin1Char(',')) + QStringLiteral("]");
    };
    struct Case {
        QString text;
        int coin;
        int size; // 0: refused
        QString toast;
    };
    const Case cases[] = {
        { QStringLiteral("0x") + kNodeKey, 60, 32, {} }, { kNodeKey.toUpper(), 60, 32, {} },
        { kNodeKey.left(2) + QStringLiteral("0x") + kNodeKey.mid(2), 60, 0,
            QStringLiteral("私钥格式错误") }, // "0x" inside stays
        { QStringLiteral("[1,2,3]"), 60, 0, QStringLiteral("私钥长度错误") },
        { kNodeKey.left(63), 60, 0, QStringLiteral("私钥格式错误") }, // odd hex holding "0": not Base58 either
        { QStringLiteral("not a key!"), 60, 0, QStringLiteral("私钥格式错误") },
        { QString(64, QLatin1Char('0')), 60, 0, QStringLiteral("私钥格式错误") }, // zero is no secp256k1 key
        { QStringLiteral("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEBAAEDCE6AF48A03BBFD25E8CD0364141"), 60, 0,
            QStringLiteral("私钥格式错误") }, // the group order
        { jsonList(edKey + edPub), 501, 64, {} },
        { jsonList(edKey + QByteArray(32, '\x07')), 501, 0,
            QStringLiteral("私钥格式错误") }, // a public key of another key
    };
    for (const Case& c : cases) {
        toasts.clear();
        const auto bytes = in([&] { return addresses->checkPk(c.text, c.coin); });
        EXPECT_EQ(bytes ? int(bytes->size()) : 0, c.size) << c.text.toStdString();
        EXPECT_EQ(toasts, c.toast.isEmpty() ? QStringList() : QStringList { c.toast }) << c.text.toStdString();
    }
    EXPECT_EQ(AddressService::normalisedKeyHex(QStringLiteral("0x") + kNodeKey.toUpper()), kNodeKey);

    const TypeChain evm
        = in([] { return TypeChain::groupsOf(WalletEngine::current().chainService().chains()).first(); });
    EXPECT_EQ(evm.name, QStringLiteral("EVM"));
    ASSERT_EQ(evm.chains.size(), 3);
    toasts.clear();
    ASSERT_TRUE(await(in([&] {
        return addresses->setupFromPrivateKey(
            QStringLiteral("0x") + kNodeKey, QStringLiteral("imported"), QStringLiteral("pw"), evm);
    })));
    const auto stored = rows(QStringLiteral("SELECT address, path FROM account_address"));
    ASSERT_EQ(stored.size(), 3);
    for (const QVariantList& row : stored) {
        EXPECT_EQ(row[0].toString(), kNodeAddress);
        EXPECT_TRUE(row[1].toString().isEmpty());
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT type FROM accounts"))[0][0].toInt(), 1);
    EXPECT_FALSE(await(in([&] {
        return addresses->setupFromPrivateKey(
            QStringLiteral("[1,2,3]"), QStringLiteral("x"), QStringLiteral("pw"), evm);
    })));
}

TEST_F(ServicesTest, PasswordChecksUpgradeOlderForms)
{
    startChains();
    const QString md5 = PasswordHashCodec::legacyMd5(QStringLiteral("123456"));
    auto add = in([&] {
        return WalletEngine::current().daoManager().database().run<void>([md5](Connection& c) {
            c.execute(QStringLiteral("INSERT INTO accounts (account_name, content, type, wallet_type, pwd) VALUES "
                                     "('old', 'x', 1, 'eoa', ?)"),
                { md5 });
        });
    });
    await(std::move(add));
    await(in([&] { return accounts->refreshAccount(); }));
    const qint64 id = accounts->accountList().at(0).accountId;
    EXPECT_FALSE(await(in([&] { return accounts->checkPwd(id, QStringLiteral("654321")); })));
    EXPECT_EQ(rows(QStringLiteral("SELECT pwd FROM accounts"))[0][0].toString(), md5);
    EXPECT_TRUE(await(in([&] { return accounts->checkPwd(id, QStringLiteral("123456")); })));
    ASSERT_TRUE(testsupport::runUntil([&] {
        return PasswordHashCodec::isArgon2id(rows(QStringLiteral("SELECT pwd FROM accounts"))[0][0].toString());
    }));
    EXPECT_TRUE(PasswordHashCodec::isArgon2id(accounts->accountList().at(0).accountPwd));
    EXPECT_TRUE(await(in([&] { return accounts->checkPwd(id, QStringLiteral("123456")); })));

    // A stored default that no longer exists falls back to the first wallet, which is stored.
    await(in([&] {
        return putStringToLocalStorage(QStringLiteral("defaultAccount"), QStringLiteral("999"), engine.get());
    }));
    EXPECT_EQ(await(in([&] { return accounts->getDefaultAccount(); })).accountId, id);
    EXPECT_EQ(await(in([&] { return getStringFromLocalStorage(QStringLiteral("defaultAccount"), engine.get()); })),
        QString::number(id));
}

TEST_F(ServicesTest, BalancesFromTheNodeAndNodeErrorsKeepThem)
{
    startChains();
    ASSERT_TRUE(mnemonicWallet(QString::fromLatin1(evmnode::AnvilNode::kMnemonic)));
    await(in([&] { return accounts->refreshAccount(); }));
    const AccountBean account = accounts->accountList().at(0);
    const qint64 anvil = cIdOf(QStringLiteral("Anvil"));
    BalanceService& balances = core().balanceService();

    {
        // A new address has no confirmed transaction to scan from: that is no fault.
        QMutex mutex;
        QStringList warned;
        const int sink = Log::addSink([&](Log::Level level, const QString& line) {
            QMutexLocker lock(&mutex);
            if (level >= Log::Level::Warning && line.contains(QLatin1String("blockNum parse failed")))
                warned << line;
        });
        await(in([&] { return balances.updateAccountBalance(account); }));
        Log::removeSink(sink);
        EXPECT_EQ(warned, QStringList());
    }
    // The node funds the accounts of its own mnemonic.
    ASSERT_EQ(account.addresses->first()->address.toLower(), node().accounts().at(0).toLower());
    const QString onNode
        = QString::fromStdString(kit::Common::safeParesBigInt(nodeBalance(node().accounts().at(0))).str());
    ASSERT_NE(onNode, QStringLiteral("0"));
    const auto stored = [&] {
        return rows(QStringLiteral("SELECT b.balance FROM balances b JOIN account_address a ON a.aa_id = b.aa_id "
                                   "WHERE b.token_id = -1 AND a.c_id = %1")
                        .arg(anvil))
            .value(0)
            .value(0)
            .toString();
    };
    EXPECT_EQ(stored(), onNode);
    const QList<AssetBean> lines = await(in([&] { return balances.getCache(account.accountId, anvil); }));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].symbol, QStringLiteral("ETH"));
    EXPECT_EQ(lines[0].name, QStringLiteral("ETH"));
    EXPECT_EQ(lines[0].amount->value, kit::Common::safeParesBigInt(onNode));

    // A node that answers nonsense must not wipe what was stored.
    testsupport::LogCapture log;
    proxy().setResult(QStringLiteral("eth_getBalance"), QStringLiteral("garbage"));
    await(in([&] { return balances.updateAccountBalance(account); }));
    EXPECT_EQ(stored(), onNode);
    proxy().setResult(QStringLiteral("eth_getBalance"), QJsonValue::Undefined);

    // Filtered and unfiltered reads, and every chain at once.
    auto hide = in([&] {
        return WalletEngine::current().daoManager().database().run<void>([anvil](Connection& c) {
            c.execute(QStringLiteral("UPDATE balances SET status = 0 WHERE c_id = ?"), { anvil });
        });
    });
    await(std::move(hide));
    EXPECT_TRUE(await(in([&] { return balances.getCache(account.accountId, anvil); })).isEmpty());
    EXPECT_EQ(await(in([&] { return balances.getCache(account.accountId, anvil, false); })).size(), 1);
}

TEST_F(ServicesTest, ClosingTheWalletWhileTheNodeIsSlowEndsTheBalanceRefresh)
{
    startChains();
    ASSERT_TRUE(mnemonicWallet(QString::fromLatin1(evmnode::AnvilNode::kMnemonic)));
    await(in([&] { return accounts->refreshAccount(); }));
    const AccountBean account = accounts->accountList().at(0);
    ASSERT_TRUE(testsupport::runUntil([&] { return addresses->backgroundRefreshes() == 0; }, 15000));
    addresses.reset();
    accounts.reset();
    refresher.reset();

    // Every node answer comes late; the wallet closes while the refresh waits.
    proxy().server().setDelayMs(QString(), 300);
    proxy().clearMethods();
    testsupport::LogCapture log;
    bool ended = false;
    [](QCoro::Task<UnreadBalances> refresh, bool* ended) -> QCoro::Task<void> {
        co_await std::move(refresh);
        *ended = true;
    }(in([&] { return WalletEngine::current().balanceService().updateAccountBalance(account); }), &ended);
    // Each of the three networks on the node asks for its block height first.
    ASSERT_TRUE(testsupport::runUntil([&] { return proxy().count(QStringLiteral("eth_blockNumber")) == 3; }, 10000));
    const std::weak_ptr<veneer::EngineContext> closed = engine;
    engine.reset();
    ASSERT_TRUE(closed.expired()) << "the engine and its services are gone";
    const QStringList asked = proxy().methods();

    // The late answers arrive; the refresh ends there, touching nothing of the closed wallet.
    ASSERT_TRUE(testsupport::runUntil([&] { return ended; }, 10000));
    EXPECT_EQ(proxy().methods(), asked) << "nothing more is asked of the node";
    EXPECT_TRUE(log.contains(QStringLiteral("the wallet was closed"))) << log.lines().join('\n').toStdString();
}

TEST_F(ServicesTest, WalletWithoutBalanceRowsListsPlaceholders)
{
    startChains();
    const TypeChain tron
        = in([] { return TypeChain::groupsOf(WalletEngine::current().chainService().chains()).last(); });
    EXPECT_EQ(tron.name, QStringLiteral("TRON"));
    ASSERT_TRUE(await(
        in([&] { return addresses->setupFromPrivateKey(kNodeKey, QStringLiteral("t"), QStringLiteral("pw"), tron); })));
    await(in([&] { return accounts->refreshAccount(); }));
    // The Tron chain has no service in this build: its refresh fails and writes nothing.
    const QList<AssetBean> lines
        = await(in([&] { return core().balanceService().getCache(accounts->accountList().at(0).accountId); }));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].name, QStringLiteral("TRON"));
    EXPECT_EQ(lines[0].symbol, QStringLiteral("TRX"));
    EXPECT_EQ(lines[0].amount->value, 0);
    EXPECT_FALSE(lines[0].balanceId.has_value());
}

TEST_F(ServicesTest, EveryTokenRowOfTheWalletBecomesALineOfItsToken)
{
    startChains();
    const QList<std::shared_ptr<ChainBean>> chains = core().chainService().chains();
    const SeededWallet seeded = await(in([&] { return seedWallet(core().daoManager(), chains, 3); }));
    ASSERT_EQ(seeded.tokens, 3 * chains.size());
    const auto linesOf = [&] { return await(in([&] { return core().balanceService().getCache(seeded.accountId); })); };
    QList<AssetBean> lines = linesOf();
    ASSERT_EQ(lines.size(), 4 * chains.size()) << "each chain's coin and its three tokens";
    const auto token = std::find_if(lines.cbegin(), lines.cend(),
        [&](const AssetBean& l) { return l.cId == chains.first()->cId && l.isToken() && l.orderBy == 1; });
    ASSERT_NE(token, lines.cend());
    const Token row = await(in([&] { return core().daoManager().tokenDao().getToken(token->tokenId); }));
    EXPECT_EQ(token->name, row.tokenName());
    EXPECT_EQ(token->symbol, row.tokenName().toUpper());
    EXPECT_EQ(token->contractAddress, row.contractAddress());
    EXPECT_EQ(token->amount->decimals, 6);
    EXPECT_EQ(token->amount->value, 2000000);
    EXPECT_TRUE(token->logo.startsWith(QLatin1String("http://127.0.0.1:9/0x"))) << token->logo.toStdString();

    // A balance row whose token is gone fails the read rather than showing a line without its token.
    const qint64 gone = token->tokenId;
    await(in([&] {
        return core().daoManager().database().run<bool>([gone](Connection& c) {
            return c.execute(QStringLiteral("DELETE FROM tokens WHERE token_id = ?"), { gone }) > 0;
        });
    }));
    EXPECT_THROW(linesOf(), DbError);
}

TEST_F(ServicesTest, ChainCatalogueSeedsOnceAndFollowsChanges)
{
    ChainService& chains = core().chainService();
    startChains();
    EXPECT_EQ(in([&] { return chains.chains().size(); }), 4);
    const auto anvil = in([&] { return chains.chainOf(cIdOf(QStringLiteral("Anvil"))); });
    ASSERT_TRUE(anvil);
    EXPECT_EQ(anvil->networkId, evmnode::AnvilNode::kChainId);

    // DefaultChain compares the stored family number with chainId.
    EXPECT_EQ(await(in([&] { return chains.DefaultChain(); }))->cId, ChainBean::all()->cId);
    await(in(
        [&] { return putStringToLocalStorage(QStringLiteral("defaultChain"), QStringLiteral("195"), engine.get()); }));
    EXPECT_EQ(await(in([&] { return chains.DefaultChain(); }))->chainName, QStringLiteral("TRON"));

    // A table that holds rows is not seeded again, even from a broken asset.
    writeChainConfig(QJsonArray { QJsonObject { { "name", "no decimals" } } });
    await(in([&] { return chains.init(); }));
    await(in([&] { return chains.deleteChain(anvil); }));
    const auto listed = in([&] { return chains.ChainList(); });
    EXPECT_EQ(listed.size(), 3);
    EXPECT_FALSE(listed.contains(anvil));
    EXPECT_EQ(rows(QStringLiteral("SELECT status FROM chains WHERE c_id = %1").arg(anvil->cId))[0][0].toInt(), -1);
}

TEST_F(ServicesTest, BrokenChainConfigurationFailsTheStart)
{
    testsupport::LogCapture log;
    writeChainConfig(QJsonArray { QJsonObject { { "name", "no decimals" }, { "chainId", 60 } } });
    EXPECT_EQ(failureOf(in([] { return WalletEngine::current().chainService().init(); })),
        QStringLiteral("Unable to load chain configuration"));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to load chain.json from both paths: ")));
    // The debug build reads its own asset path.
    EXPECT_EQ(ChainService::configAssetPath(true), QStringLiteral("assets/debug_json/chain/chain.json"));
    EXPECT_EQ(ChainService::configAssetPath(false), QStringLiteral("assets/json/chain/chain.json"));
}

TEST(ChainServiceScanRows, TokenTransfersSplitIntoFeeAndTokenLines)
{
    const QString me = QStringLiteral("0xAbC0000000000000000000000000000000000001");
    SymbolTranResult sent;
    sent.hash = QStringLiteral("0xh1");
    sent.from = me.toLower();
    sent.to = QStringLiteral("0x00000000000000000000000000000000000000b0");
    sent.contractAddress = QStringLiteral("0xc0");
    sent.blockNumber = QStringLiteral("100");
    sent.gasUsed = QStringLiteral("21000");
    sent.gasPrice = QStringLiteral("3");
    sent.value = QStringLiteral("5000");
    sent.tokenDecimal = QStringLiteral("6");
    struct Case {
        SymbolTranResult entry;
        qint64 current;
        QList<int> types;
        int status;
    };
    SymbolTranResult received = sent;
    received.to = me;
    SymbolTranResult failed = sent;
    failed.isError = QStringLiteral("1");
    SymbolTranResult coin = received;
    coin.contractAddress.reset();
    coin.blockHash = QStringLiteral("0xb");
    const Case cases[] = {
        { sent, 105, { 1, 0 }, 2 },
        { received, 112, { 0 }, 0 },
        { failed, 200, { 1, 0 }, 1 },
        { coin, 101, { 0 }, 2 },
    };
    for (const Case& c : cases) {
        const QList<TranBean> beans = ChainService::_expandTxScanRows(c.entry, me, c.current);
        QList<int> types;
        for (const TranBean& b : beans) {
            types << b.type;
            EXPECT_EQ(b.status, c.status);
        }
        EXPECT_EQ(types, c.types);
        if (beans.size() == 2) {
            EXPECT_EQ(beans[0].amount, 63000);
            EXPECT_EQ(beans[0].contract, QStringLiteral("coin"));
            EXPECT_EQ(beans[0].to, QStringLiteral("0xc0"));
        }
        EXPECT_EQ(beans.last().amount, 5000);
        if (c.entry.contractAddress) {
            EXPECT_EQ(beans.last().decimals, 6);
        }
    }
}

TEST_F(ServicesTest, AddingATokenReenablesATrackedOne)
{
    startChains();
    ChainService& chains = core().chainService();
    const qint64 anvil = cIdOf(QStringLiteral("Anvil"));
    const QString contract = token();
    const qint64 id = await(in([&] {
        return chains.addToken(
            anvil, contract, QStringLiteral("6"), 1, QStringLiteral("TUSD"), 7, QStringLiteral("Test Dollar"));
    }));
    EXPECT_EQ(rows(QStringLiteral("SELECT token_name, decimals, order_by FROM tokens WHERE token_id = %1").arg(id))[0],
        (QVariantList { QStringLiteral("Test Dollar"), 6, 1 }));
    const auto status = [&] {
        return rows(QStringLiteral("SELECT status FROM balances WHERE aa_id = 7 AND token_id = %1").arg(id))
            .value(0)
            .value(0)
            .toInt();
    };
    EXPECT_EQ(status(), 1);
    auto hide = in([&] {
        return WalletEngine::current().daoManager().database().run<void>(
            [](Connection& c) { c.execute(QStringLiteral("UPDATE balances SET status = 0 WHERE aa_id = 7")); });
    });
    await(std::move(hide));

    struct Case {
        std::optional<qint64> aaId;
        bool warn;
        QStringList toasts;
    };
    const Case cases[] = {
        { std::nullopt, true, {} }, // only the id
        { 7, false, {} }, // silently shown again
        { 7, true, { QStringLiteral("当前代币已添加") } }, // shown again, and the user is told
    };
    for (const Case& c : cases) {
        toasts.clear();
        EXPECT_EQ(await(in([&] {
            return chains.addToken(
                anvil, contract, QStringLiteral("6"), 1, QStringLiteral("TUSD"), c.aaId, std::nullopt, c.warn);
        })),
            id);
        EXPECT_EQ(toasts, c.toasts);
    }
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM tokens"))[0][0].toInt(), 1);
}

TEST_F(ServicesTest, MessageSignaturesPerCoinOnTheRightCurve)
{
    startChains();
    // The node signs for its unlocked accounts with the same deterministic
    // nonces, so a correct personal signature is the node's, byte for byte.
    const QString account = node().accounts().at(0);
    const PrivateKey key = PrivateKey::fromHex(evmtest::keyHex(0));
    ChainService& chains = core().chainService();
    const QString hello = QStringLiteral("68656c6c6f"); // "hello": five bytes, length digits "5"
    const QByteArray helloBytes("hello");
    const QString fromNode
        = strip0x(node().rpc(QStringLiteral("eth_sign"), { account, QStringLiteral("0x") + hello }).toString());

    const QString personal = await(in([&] { return chains.signPersonMessage(60, QStringLiteral("0x") + hello, key); }));
    EXPECT_EQ(personal, fromNode.toLower());
    ASSERT_EQ(personal.size(), 130);
    EXPECT_TRUE(personal.endsWith(QLatin1String("1b")) || personal.endsWith(QLatin1String("1c")));
    EXPECT_EQ(await(in([&] { return chains.signPersonMessage(60, hello, key); })), personal)
        << "without 0x the same bytes";

    // Tron: the same curve over its own prefix; the key's address is recovered from it.
    const QString tron = await(in([&] { return chains.signPersonMessage(195, hello, key); }));
    ASSERT_EQ(tron.size(), 130);
    EXPECT_NE(tron, personal);
    const QByteArray tronSig = QByteArray::fromHex(tron.toLatin1());
    secp256k1_context* ctx = secp256k1_context_create(SECP256K1_CONTEXT_VERIFY);
    secp256k1_ecdsa_recoverable_signature recoverable;
    ASSERT_EQ(secp256k1_ecdsa_recoverable_signature_parse_compact(
                  ctx, &recoverable, reinterpret_cast<const unsigned char*>(tronSig.constData()), tronSig.at(64) - 27),
        1);
    secp256k1_pubkey recovered;
    const QByteArray tronDigest = EoaSigner::tronMessageHash(helloBytes);
    ASSERT_EQ(secp256k1_ecdsa_recover(
                  ctx, &recovered, &recoverable, reinterpret_cast<const unsigned char*>(tronDigest.constData())),
        1);
    unsigned char pub[65];
    size_t pubSize = sizeof pub;
    secp256k1_ec_pubkey_serialize(ctx, pub, &pubSize, &recovered, SECP256K1_EC_UNCOMPRESSED);
    secp256k1_context_destroy(ctx);
    const QByteArray recoveredAddress
        = Keccak256::hash(QByteArray(reinterpret_cast<const char*>(pub + 1), 64)).right(20);
    EXPECT_EQ(QStringLiteral("0x") + QString::fromLatin1(recoveredAddress.toHex()), account.toLower());

    // ed25519 coins sign with ed25519; libsodium checks against the seed's public key.
    QByteArray seed = key.data();
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    ASSERT_EQ(
        crypto_sign_seed_keypair(publicKey, secretKey, reinterpret_cast<const unsigned char*>(seed.constData())), 0);
    sodium_memzero(secretKey, sizeof secretKey);
    const auto verifies = [&](const QByteArray& signature, const QByteArray& message) {
        return signature.size() == crypto_sign_BYTES
            && crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                   reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()), publicKey)
            == 0;
    };
    const QByteArray solanaMessage
        = QByteArray::fromHex(await(in([&] { return chains.signMessage(501, hello, key); })).toLatin1());
    EXPECT_TRUE(verifies(solanaMessage, helloBytes));
    const QByteArray solanaPersonal
        = QByteArray::fromHex(await(in([&] { return chains.signPersonMessage(501, hello, key); })).toLatin1());
    EXPECT_TRUE(verifies(solanaPersonal, helloBytes)) << "a Solana page gets an ed25519 signature, not an EVM one";
    const QByteArray sui
        = QByteArray::fromHex(await(in([&] { return chains.signPersonMessage(784, hello, key); })).toLatin1());
    ASSERT_EQ(sui.size(), 1 + 64 + 32);
    EXPECT_EQ(sui.at(0), 0) << "the ed25519 flag";
    EXPECT_TRUE(verifies(sui.mid(1, 64), EoaSigner::suiPersonalMessageDigest(helloBytes)));
    EXPECT_EQ(sui.right(32), QByteArray(reinterpret_cast<const char*>(publicKey), 32));

    // Raw bytes are never signed by a secp256k1 key: a page could pass a transaction hash.
    const QString prefixed = QString::fromLatin1(QByteArray("\x19"
                                                            "Ethereum Signed Message:\n5hello")
            .toHex());
    const QString digest = node().rpc(QStringLiteral("web3_sha3"), { QStringLiteral("0x") + prefixed }).toString();
    struct Refusal {
        const char* what;
        std::function<QCoro::Task<QString>()> sign;
        QString message; // empty: any failure
    };
    const QString blind
        = QStringLiteral("Blind signing of raw bytes (eth_sign) is refused; ask for a personal message signature");
    const Refusal refusals[] = {
        { "eth_sign of a digest", [&] { return chains.signMessage(60, digest, key); }, blind },
        { "raw bytes with a Tron key", [&] { return chains.signMessage(195, hello, key); }, blind },
        { "an unknown coin", [&] { return chains.signPersonMessage(0, hello, key); },
            QStringLiteral("Coin type 0 has no message signing") },
        { "not hex", [&] { return chains.signPersonMessage(60, QStringLiteral("0xzz"), key); }, {} },
        { "odd length", [&] { return chains.signMessage(501, QStringLiteral("0x123"), key); }, {} },
        { "no key", [&] { return chains.signPersonMessage(60, hello, PrivateKey()); },
            QStringLiteral("Invalid private key") },
    };
    for (const Refusal& r : refusals) {
        const QString failure = failureOf(in(r.sign));
        EXPECT_FALSE(failure.isEmpty()) << r.what;
        if (!r.message.isEmpty()) {
            EXPECT_EQ(failure, r.message) << r.what;
        }
    }
}

TEST_F(ServicesTest, SignedTransactionsThroughTheSignerAreMined)
{
    startChains();
    const qint64 anvil = cIdOf(QStringLiteral("Anvil"));
    const QString from = node().accounts().at(3);
    const PrivateKey key = PrivateKey::fromHex(evmtest::keyHex(3));
    ChainService& chains = core().chainService();

    // Signed without sending: a dapp's request is completed from the node and
    // signed; nothing goes out until we hand the node the raw transaction.
    const QString to = evmtest::freshAddress();
    const QVariantMap toSign { { QStringLiteral("from"), from }, { QStringLiteral("to"), to },
        { QStringLiteral("value"), QStringLiteral("0x7") }, { QStringLiteral("data"), QStringLiteral("0x") } };
    proxy().clearMethods();
    const QString raw = await(in([&] { return chains.signRawTransaction(anvil, toSign, key); }));
    EXPECT_FALSE(proxy().methods().contains(QStringLiteral("eth_sendRawTransaction")));
    const QString rawHash = node().rpc(QStringLiteral("eth_sendRawTransaction"), { raw }).toString();
    ASSERT_TRUE(node().waitForReceipt(rawHash).isObject());
    EXPECT_EQ(kit::Common::safeParesBigInt(nodeBalance(to)), 7);

    // A request from another account is refused, signed or sent.
    QVariantMap foreign = toSign;
    const QString stranger = evmtest::freshAddress();
    foreign.insert(QStringLiteral("from"), stranger);
    const QString notOwn = QStringLiteral("Dapp transaction from %1 does not match the signing account").arg(stranger);
    EXPECT_EQ(failureOf(in([&] { return chains.signRawTransaction(anvil, foreign, key); })), notOwn);
    EXPECT_EQ(failureOf(in([&] { return chains.sendSignTransaction(anvil, key, foreign); })), notOwn);

    // Signed and sent: the answer is the mined transaction's id.
    const QVariantMap request { { QStringLiteral("from"), from }, { QStringLiteral("to"), to },
        { QStringLiteral("value"), QStringLiteral("0x5") }, { QStringLiteral("data"), QStringLiteral("0x") } };
    const QString sent = await(in([&] { return chains.sendSignTransaction(anvil, key, request); }));
    ASSERT_TRUE(node().waitForReceipt(sent).isObject());
    EXPECT_EQ(kit::Common::safeParesBigInt(nodeBalance(to)), 12);

    // A node answering a gas price of 0 while its blocks charge a base fee gets
    // nothing signed, transfer or dapp call.
    proxy().setResult(QStringLiteral("eth_gasPrice"), QStringLiteral("0x0"));
    proxy().clearMethods();
    const QString zeroPrice = QStringLiteral("The node gave a gas price of 0; nothing was signed");
    EXPECT_EQ(failureOf(in([&] { return chains.sendSignTransaction(anvil, key, request); })), zeroPrice);
    EXPECT_EQ(failureOf(in([&] { return chains.signRawTransaction(anvil, toSign, key); })), zeroPrice);
    EXPECT_EQ(failureOf(in([&] { return core().rpcService().transferSymbol(anvil, from, to, 1, evmtest::keyHex(3)); })),
        zeroPrice);
    EXPECT_FALSE(proxy().methods().contains(QStringLiteral("eth_sendRawTransaction")));
    proxy().setResult(QStringLiteral("eth_gasPrice"), QJsonValue(QJsonValue::Undefined));

    // The chain layer's refusals reach the caller unchanged.
    EXPECT_EQ(failureOf(in([&] { return chains.sendSignTransaction(9999, key, request); })),
        QStringLiteral("Chain 9999 not supported"));
}

TEST_F(ServicesTest, TronHoldingsAreReadFromTheNodeAndRegisteredInTheCatalogue)
{
    fakehttp::HttpServer tronServer;
    ASSERT_TRUE(tronServer.listen());
    faketron::FakeTronNode tron(tronServer);
    writeChainConfig(QJsonArray { chainEntry(QStringLiteral("TRON"), 195, QStringLiteral("728126428"),
        tronServer.baseUrl(), QStringLiteral("TRX"), 6, QStringLiteral("m/44'/195'/0'/0/0")) });
    startChains();
    ASSERT_TRUE(mnemonicWallet(kAbandon));
    const qint64 tronId = cIdOf(QStringLiteral("TRON"));
    const qint64 aaId = rows(QStringLiteral("SELECT aa_id FROM account_address WHERE c_id = %1").arg(tronId))
                            .value(0)
                            .value(0)
                            .toLongLong();
    tron.setBalance(kAbandonTron, 3'000'000);
    const QString issuer = kAbandonTron; // the node names the issuer as the token's address
    tron.addAssetIssue(1002000, issuer, QStringLiteral("BitTorrent"), QStringLiteral("BTT"), 6);
    tron.setAssetHolding(kAbandonTron, 1002000, 4'200'000);

    RpcService& rpc = core().rpcService();
    EXPECT_EQ(await(in([&] { return rpc.getBalance(tronId, kAbandonTron); })), BigInt(3'000'000));
    const QList<AssetBean> held = await(
        in([&] { return rpc.getTrackedTokenBalances(tronId, kAbandonTron, aaId, { QStringLiteral("1002000") }); }));
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(held.first().amount->value, BigInt(4'200'000));
    EXPECT_EQ(held.first().amount->decimals, 6);
    // The catalogue now has the token, under the id the asset carries.
    const QList<QVariantList> token
        = rows(QStringLiteral("SELECT token_id, symbol, decimals, order_by FROM tokens WHERE c_id = %1 "
                              "AND contract_address = '%2'")
                .arg(tronId)
                .arg(issuer));
    ASSERT_EQ(token.size(), 1);
    EXPECT_EQ(token.first().at(0).toLongLong(), held.first().tokenId);
    EXPECT_EQ(token.first().at(1).toString(), QStringLiteral("BTT"));
    EXPECT_EQ(token.first().at(2).toInt(), 6);
    EXPECT_EQ(token.first().at(3).toInt(), 500);
}

// A chain begun anew (its blocks gone, the wallet's records kept) stands below
// the block of the newest transaction stored: the history is asked again from
// where the address's history began here, so a transfer on the new chain is
// recorded, not asked for from a block the chain will not reach for long.
TEST_F(ServicesTest, AStoredTransactionAboveTheChainsHeightDoesNotHideTheNewChainsTransfers)
{
    backend.setStaticTables(
        fakewallet::FakeWalletBackend::sampleTables(proxy().url(), evmnode::AnvilNode::kChainId, QString()));
    backend.readHistoryFrom(QStringLiteral("11"), node().url());
    startChains();
    await(in([] { return WalletEngine::current().staticTableService().init(); }));
    ASSERT_TRUE(mnemonicWallet(QString::fromLatin1(evmnode::AnvilNode::kMnemonic)));
    await(in([&] { return accounts->refreshAccount(); }));
    const AccountBean account = accounts->accountList().at(0);
    BalanceService& balances = core().balanceService();
    await(in([&] { return balances.updateAccountBalance(account); }));
    const QList<QVariantList> own = rows(
        QStringLiteral("SELECT a.aa_id, a.c_id, a.address FROM account_address a JOIN chains c ON c.c_id = a.c_id "
                       "WHERE c.network_id = '%1' ORDER BY a.c_id LIMIT 1")
            .arg(evmnode::AnvilNode::kChainId));
    ASSERT_EQ(own.size(), 1);
    const qint64 aaId = own[0][0].toLongLong();
    const qint64 cId = own[0][1].toLongLong();
    const QString address = own[0][2].toString();
    // What the old chain left: a successful transfer far above the new chain's blocks.
    auto old = in([=] {
        return WalletEngine::current().daoManager().database().run<void>([=](Connection& c) {
            c.execute(QStringLiteral(
                          "INSERT INTO transactions (from_address, to_address, account_address, tx_id, block, "
                          "block_num, amount, fee, gas_price, status, time, type, c_id, contract_address, approve, "
                          "aa_id, ps) VALUES (?, ?, ?, '0xold', '0xb', '999999', '1', '0', '0', 0, 1, 0, ?, 'coin', "
                          "'', ?, '')"),
                { address, address, address, cId, aaId });
        });
    });
    await(std::move(old));
    const QString sent = node()
                             .sendFrom(node().accounts().at(1), address, QStringLiteral("0x16345785d8a0000"))
                             .toObject()
                             .value(QStringLiteral("transactionHash"))
                             .toString();
    ASSERT_TRUE(sent.startsWith(QLatin1String("0x")));
    await(in([&] { return balances.updateAccountBalance(account); }));
    EXPECT_EQ(rows(QStringLiteral("SELECT amount FROM transactions WHERE lower(tx_id) = '%1'").arg(sent.toLower()))
                  .value(0)
                  .value(0)
                  .toString(),
        QStringLiteral("100000000000000000"))
        << "the transfer on the new chain is among the records";
}
