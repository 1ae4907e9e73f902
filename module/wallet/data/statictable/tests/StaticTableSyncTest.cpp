#include "WalletDbTestSupport.h"
#include "harness/TaskOutcome.h"
#include "veneer/EngineContext.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/statictable/LocalStorageStaticTableTrashFlagStore.h"
#include "wallet/data/statictable/ServiceApiStaticTableGateway.h"
#include "wallet/data/statictable/StaticTableService.h"
#include "wallet/utils/SpUtil.h"
#include "walletfake/FakeWalletBackend.h"

#include <QJsonDocument>
#include <deque>
#include <gtest/gtest.h>

using namespace walletdbtest;
using fakewallet::FakeWalletBackend;

namespace {

const QString kSecret = QStringLiteral("Hk3Lm9Pq2Rs7Tv4Wx8Yz1Ab5Cd6Ef0Gh3Jk7Lm2Np9Qr4St8Uv1Wx5Yz6Ab0Cd3E");
const QString kToken = QStringLiteral("0x5aaeb6053f3e94c9b9a09f33669435e7ef1beaed");
const QString kTokenChecksum = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");

// The chain catalogue as the chain service keeps it, reloaded from the chains table.
class TestCatalog : public StaticTableTokenCatalog, public StaticTableRuntimeRefresher {
public:
    explicit TestCatalog(DaoManager& dao)
        : dao_(dao)
    {
    }
    QHash<qint64, int> chainFamilies() const override { return families; }
    QCoro::Task<qint64> addToken(
        qint64 cId, QString contract, int decimals, int order, QString symbol, QString name) override
    {
        co_return co_await dao_.tokenDao().insertToken(cId, contract, decimals, order, symbol, name);
    }
    void initSpaceToken(QList<TokenBean> tokens) override { spaceTokens = tokens; }
    QCoro::Task<void> refreshRuntime() override
    {
        ++reloads;
        chains.clear();
        families.clear();
        for (const Chain& row : co_await dao_.chainDao().getChainList()) {
            chains.insert(row.cId(), ChainBean::fromTable(row));
            families.insert(row.cId(), int(row.chainId()));
        }
    }

    QHash<qint64, std::shared_ptr<ChainBean>> chains;
    QHash<qint64, int> families;
    QList<TokenBean> spaceTokens;
    int reloads = 0;

private:
    DaoManager& dao_;
};

// Token metadata as a node would give it, with failures on demand.
class TestResolver : public StaticTableTokenInfoResolver {
public:
    QCoro::Task<ContractInfo> getTokenInfo(qint64, QString contract, QString, QString fallbackSymbol) override
    {
        ++calls;
        if (!failures.empty()) {
            const QString failure = failures.front();
            failures.pop_front();
            throw WalletCoreError(failure);
        }
        co_return ContractInfo { std::nullopt, contract, QStringLiteral("6"), QStringLiteral("Tether USD"),
            fallbackSymbol };
    }
    std::deque<QString> failures;
    int calls = 0;
};

class StaticTableSyncTest : public WalletDbTest {
protected:
    void SetUp() override
    {
        WalletDbTest::SetUp();
        ASSERT_TRUE(server.listen());
        ServiceApiSettings settings;
        settings.env = QStringLiteral("dev");
        settings.testBaseUrl = server.baseUrl();
        settings.signSecret = kSecret;
        ServiceAPi::Dependencies deps;
        deps.localeKey = [] { return QStringLiteral("en"); };
        deps.staticChains = [this] { return service->chainList(); };
        deps.chainOf = [this](qint64 cId) { return catalog.chains.value(cId); };
        api = std::make_unique<ServiceAPi>(settings, deps);
        gateway = std::make_unique<ServiceApiStaticTableGateway>(*api);
        service = std::make_unique<StaticTableService>(
            manager(), StaticTableService::Parts { *gateway, catalog, resolver, trashFlag, &catalog });
        // Made inside the engine; everything after runs outside it, as the
        // continuations of the app's coroutines do.
        scope.reset();
    }

    qint64 addAddress(qint64 cId, const QString& address)
    {
        if (accountId == 0) {
            await(manager().accountDao().addAccount(
                QStringLiteral("main"), QStringLiteral("words"), QStringLiteral("v2$x"), 1, QStringLiteral("normal")));
            accountId = await(manager().accountDao().getAccountList()).first().accountId();
        }
        const qint64 aaId
            = await(manager().accountAddressDao().insert(accountId, address, cId, QStringLiteral("mnemonic"),
                QStringLiteral("m/44'/60'/0'/0/0"), QStringLiteral("00"), QStringLiteral("00")));
        // Not reported to the back end yet.
        exec(QStringLiteral("UPDATE account_address SET register_api = 0 WHERE aa_id = ?"), { aaId });
        return aaId;
    }

    qint64 chainOf(qint64 family, const char* network)
    {
        return await(manager().chainDao().searchChainsByChainId(family, QString::fromLatin1(network)))->cId();
    }

    std::shared_ptr<veneer::EngineContext> engine
        = std::make_shared<veneer::EngineContext>(QStringLiteral("finance"), nullptr, nullptr);
    std::optional<veneer::EngineContext::Scope> scope { std::in_place, engine.get() };
    fakehttp::HttpServer server;
    FakeWalletBackend backend { server, kSecret };
    TestCatalog catalog { manager() };
    TestResolver resolver;
    LocalStorageStaticTableTrashFlagStore trashFlag;
    std::unique_ptr<ServiceAPi> api;
    std::unique_ptr<ServiceApiStaticTableGateway> gateway;
    std::unique_ptr<StaticTableService> service;
    qint64 accountId = 0;
};

StaticTableChain staticChain(const char* json)
{
    return StaticTableChain::fromJson(QJsonDocument::fromJson(QByteArray(json)).object());
}

} // namespace

// One full synchronisation: the EVM chain row is updated (it existed), the
// Tron row inserted, the association becomes a checksummed token row with a
// zero balance for the chain's address, the stale token balance is hidden
// once, and the pending address is reported and marked.
TEST_F(StaticTableSyncTest, FullSyncWritesChainsTokensBalancesAndRegistrations)
{
    await(manager().chainDao().insertChain(staticChain(
        R"({"name": "Old name", "rpcURL": "http://old", "scanURL": "s", "symbol": "ETH", "chainID": "60", "networkId": "31337", "network": "EVM", "orderBy": "9"})")));
    const qint64 evm = chainOf(60, "31337");
    const qint64 aaId = addAddress(evm, QStringLiteral("0xMine"));
    const qint64 stale = await(manager().tokenDao().insertToken(
        evm, QStringLiteral("0xStale"), 18, 1, QStringLiteral("OLD"), QStringLiteral("Old")));
    await(manager().balanceDao().insertOrUpdateBalance(aaId, QStringLiteral("5"), evm, 1, stale));
    backend.setStaticTables(FakeWalletBackend::sampleTables(QStringLiteral("http://127.0.0.1:8545"), 31337, kToken));

    await(service->init());

    EXPECT_EQ(count(QStringLiteral("chains")), 2);
    const Chain updated = *await(manager().chainDao().getChainByCId(evm));
    EXPECT_EQ(updated.chainName(), QStringLiteral("Local EVM"));
    EXPECT_EQ(updated.rpcUrl(), QStringLiteral("http://127.0.0.1:8545"));
    EXPECT_EQ(updated.orderBy(), 1);
    EXPECT_EQ(chainOf(195, "728126428") > evm, true);
    EXPECT_EQ(catalog.reloads, 1);
    EXPECT_EQ(service->currencies().size(), 2);

    ASSERT_EQ(catalog.spaceTokens.size(), 1);
    const TokenBean token = catalog.spaceTokens.first();
    EXPECT_EQ(token.address, kTokenChecksum);
    EXPECT_EQ(token.coinId, 7);
    EXPECT_EQ(token.decimals, 6);
    EXPECT_EQ(token.symbol,
        QStringLiteral("USDT")); // the fallback symbol: the association's coin name, not the coin's tag "USDT "
    EXPECT_EQ(token.coinUrl, QStringLiteral("https://icons.local/usdt.png"));
    const Token row = await(manager().tokenDao().getToken(token.tokenId));
    EXPECT_EQ(row.status(), 1);
    EXPECT_EQ(row.type(), 2);
    EXPECT_EQ(row.orderBy(), 4);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT balance FROM balances WHERE token_id = ? AND aa_id = ?"), { token.tokenId, aaId })
            .toString(),
        QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT status FROM balances WHERE token_id = ?"), { stale }).toInt(), 0);
    EXPECT_EQ(await(getStringFromLocalStorage(QStringLiteral("trashCoinFlag"), engine.get())), QStringLiteral("1"));

    ASSERT_EQ(backend.savedAddresses().size(), 1);
    EXPECT_EQ(backend.savedAddresses().first().queryItemValue(QStringLiteral("scn_ids")), QStringLiteral("11"));
    EXPECT_TRUE(await(manager().accountAddressDao().getUnregisteredAddresses()).isEmpty());

    // The tables hold chains now: a second init in this engine fetches nothing.
    const int requests = server.requestCount(FakeWalletBackend::kStaticTables);
    await(service->init());
    EXPECT_EQ(server.requestCount(FakeWalletBackend::kStaticTables), requests);
}

// The wallet closes while the back end has the address registration: the
// synchronisation ends there and the addresses stay pending for the next one.
TEST_F(StaticTableSyncTest, DroppingTheServiceWhileTheBackEndAnswersEndsTheSync)
{
    await(manager().chainDao().insertChain(staticChain(
        R"({"name": "L", "rpcURL": "r", "scanURL": "s", "symbol": "ETH", "chainID": "60", "networkId": "31337", "network": "EVM", "orderBy": "1"})")));
    addAddress(chainOf(60, "31337"), QStringLiteral("0xMine"));
    backend.setStaticTables(FakeWalletBackend::sampleTables(QStringLiteral("http://127.0.0.1:8545"), 31337, kToken));
    server.holdAnswers(FakeWalletBackend::kSaveAddress);

    const auto sync = testsupport::startTask(service->init());
    ASSERT_TRUE(testsupport::runUntil([&] { return server.heldCount(FakeWalletBackend::kSaveAddress) == 1; }));
    service.reset();

    server.releaseAnswers(FakeWalletBackend::kSaveAddress);
    ASSERT_TRUE(testsupport::runUntil([&] { return sync->done; }));
    EXPECT_EQ(sync->failure, QStringLiteral("the wallet was closed while this ran"));
    EXPECT_EQ(await(manager().accountAddressDao().getUnregisteredAddresses()).size(), 1);
}

// A failed fetch leaves the shown or hidden state of every balance as it was
// (and the trash flag unset), and a failed registration keeps the addresses pending.
TEST_F(StaticTableSyncTest, FailedFetchAndFailedRegistrationLoseNothing)
{
    await(manager().chainDao().insertChain(staticChain(
        R"({"name": "L", "rpcURL": "r", "scanURL": "s", "symbol": "ETH", "chainID": "60", "networkId": "31337", "network": "EVM", "orderBy": "1"})")));
    const qint64 evm = chainOf(60, "31337");
    const qint64 aaId = addAddress(evm, QStringLiteral("0xMine"));
    const qint64 token = await(manager().tokenDao().insertToken(
        evm, QStringLiteral("0xKept"), 18, 1, QStringLiteral("K"), QStringLiteral("Kept")));
    await(manager().balanceDao().insertOrUpdateBalance(aaId, QStringLiteral("5"), evm, 1, token));
    backend.setAnswer(FakeWalletBackend::kStaticTables, FakeWalletBackend::Answer::Http500, 1);
    backend.setAnswer(FakeWalletBackend::kSaveAddress, FakeWalletBackend::Answer::CodeZero, 1);

    await(service->init());
    EXPECT_TRUE(service->chains().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT status FROM balances WHERE token_id = ?"), { token }).toInt(), 1);
    EXPECT_FALSE(await(getStringFromLocalStorage(QStringLiteral("trashCoinFlag"), engine.get())).has_value());
    EXPECT_EQ(catalog.reloads, 1); // the runtime is reloaded even so
    // The back end refused nothing here: no static chain knows the address's chain yet.
    EXPECT_EQ(await(manager().accountAddressDao().getUnregisteredAddresses()).size(), 1);

    // Next time the tables come; registration is refused once by the back end.
    backend.setStaticTables(FakeWalletBackend::sampleTables(QStringLiteral("http://n"), 31337, kToken));
    backend.setAnswer(FakeWalletBackend::kSaveAddress, FakeWalletBackend::Answer::CodeZero, 1);
    await(service->init());
    EXPECT_EQ(await(manager().accountAddressDao().getUnregisteredAddresses()).size(), 1);
    await(service->refreshCoinDB());
    EXPECT_TRUE(await(manager().accountAddressDao().getUnregisteredAddresses()).isEmpty());
}

// Associations of one chain whose contracts differ only in letter case are
// one token on EVM chains and two on others; token rows of that kind merge.
TEST_F(StaticTableSyncTest, CaseInsensitiveDedupOnEvmOnly)
{
    QJsonObject tables = FakeWalletBackend::sampleTables(QStringLiteral("http://n"), 31337, kToken);
    QJsonObject associations = tables.value("3").toObject();
    associations.insert("101",
        QJsonObject { { "coin_name", "Upper" }, { "coin_id", 7 }, { "scn_id", 11 },
            { "contract_id", kToken.toUpper().replace("0X", "0x") } });
    associations.insert("102",
        QJsonObject { { "coin_name", "TronA" }, { "coin_id", 8 }, { "scn_id", 12 }, { "contract_id", "TAbcDef" } });
    associations.insert("103",
        QJsonObject { { "coin_name", "TronB" }, { "coin_id", 9 }, { "scn_id", 12 }, { "contract_id", "TABCDEF" } });
    associations.insert("104", QJsonObject { { "coin_name", "NoContract" }, { "coin_id", 10 }, { "scn_id", 11 } });
    tables.insert("3", associations);
    backend.setStaticTables(tables);

    await(service->init());
    EXPECT_EQ(resolver.calls, 3);
    EXPECT_EQ(catalog.spaceTokens.size(), 3);

    const qint64 evm = chainOf(60, "31337");
    const qint64 aa1 = addAddress(evm, QStringLiteral("0xA1"));
    const qint64 aa2 = addAddress(evm, QStringLiteral("0xA2"));
    const qint64 kept = catalog.spaceTokens.first().tokenId;
    const qint64 twin
        = await(manager().tokenDao().insertToken(evm, QStringLiteral("0x5AAEB6053F3E94C9B9A09F33669435E7EF1BEAED"), 6,
            1, QStringLiteral("T"), QStringLiteral("Twin")));
    await(manager().balanceDao().insertOrUpdateBalance(aa1, QStringLiteral("1"), evm, 1, kept));
    await(manager().balanceDao().insertOrUpdateBalance(aa1, QStringLiteral("2"), evm, 1, twin));
    await(manager().balanceDao().insertOrUpdateBalance(aa2, QStringLiteral("3"), evm, 1, twin));
    StaticTableTokenMergeService merge(manager(), [this] { return catalog.families; });
    await(merge.mergeDuplicateTokensByChainContract());
    EXPECT_EQ(await(manager().tokenDao().getToken(twin)).status(), -1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM balances WHERE token_id = ?"), { twin }).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT balance FROM balances WHERE token_id = ? AND aa_id = ?"), { kept, aa1 })
                  .toString(),
        QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT balance FROM balances WHERE token_id = ? AND aa_id = ?"), { kept, aa2 })
                  .toString(),
        QStringLiteral("3"));
}

// A rate-limited node is asked again after 400 and 800 ms of (virtual) time;
// another failure ends the association with a logged error.
TEST_F(StaticTableSyncTest, RateLimitedTokenInfoIsRetriedWithBackoff)
{
    testsupport::VirtualTime time;
    testsupport::LogCapture log;
    backend.setStaticTables(FakeWalletBackend::sampleTables(QStringLiteral("http://n"), 31337, kToken));
    resolver.failures = { QStringLiteral("HTTP 429"), QStringLiteral("Too Many Requests") };
    Outcome<void> out;
    capture(service->init(), &out);
    ASSERT_TRUE(testsupport::runUntil([&] { return resolver.calls == 1; }));
    time.advance(399);
    EXPECT_EQ(resolver.calls, 1);
    time.advance(1);
    ASSERT_TRUE(testsupport::runUntil([&] { return resolver.calls == 2; }));
    time.advance(800);
    ASSERT_TRUE(testsupport::runUntil([&] { return out.done; }));
    EXPECT_EQ(resolver.calls, 3);
    EXPECT_EQ(catalog.spaceTokens.size(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("getTokenInfo 限流重试 1/4 cId=")));
    EXPECT_TRUE(log.contains(QStringLiteral("backoff=800ms")));

    const struct {
        const char* error;
        bool limited;
    } cases[] = { { "HTTP 429", true }, { "TOO MANY REQUESTS", true }, { "Rate LIMIT exceeded", true },
        { "bad rate", false }, { "timeout", false } };
    for (const auto& c : cases)
        EXPECT_EQ(StaticTableCoinSyncService::isRateLimited(QString::fromLatin1(c.error)), c.limited) << c.error;
}

TEST_F(StaticTableSyncTest, BadAssociationsAndUnknownChainsAreSkipped)
{
    testsupport::LogCapture log;
    QJsonObject tables = FakeWalletBackend::sampleTables(QStringLiteral("http://n"), 31337, kToken);
    QJsonObject chains = tables.value("2").toObject();
    chains.insert("9",
        QJsonObject { { "scnId", 9 }, { "network", "X" }, { "networkId", "5" }, { "name", "Odd" }, { "rpcURL", "r" },
            { "scanURL", "s" }, { "symbol", "ODD" }, { "chainID", "9999" }, { "orderBy", 1 } });
    tables.insert("2", chains);
    QJsonObject associations = tables.value("3").toObject();
    associations.insert(
        "100", QJsonObject { { "coin_id", 7 }, { "scn_id", 11 }, { "contract_id", kToken } }); // no coin name
    tables.insert("3", associations);
    backend.setStaticTables(tables);

    await(service->init());
    EXPECT_EQ(count(QStringLiteral("chains")), 2); // the unknown coin type is not written
    ASSERT_EQ(service->chains().size(), 3);
    EXPECT_EQ(service->chains().first().first, QStringLiteral("9")); // ids in numeric order
    EXPECT_TRUE(log.contains(QStringLiteral("static chain skipped, unknown coin type 9999")));
    EXPECT_TRUE(catalog.spaceTokens.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("初始化失败 StaticTableAssociation{scnId: 11 coinName: null")));

    StaticTableAssociation blank;
    blank.coinName = QStringLiteral("  ");
    StaticTableCoin coin;
    coin.tag = QStringLiteral("USDT ");
    EXPECT_EQ(StaticTableCoinSyncService::_resolveFallbackSymbol(blank, coin), QStringLiteral("USDT"));
    EXPECT_FALSE(StaticTableCoinSyncService::_resolveFallbackSymbol(blank, std::nullopt).has_value());
    EXPECT_THROW(StaticTableCurrency::fromJson(QJsonObject { { "language", "en" } }), WalletCoreError);
    const StaticTableCurrency usd = service->currencies().value(0).second;
    EXPECT_EQ(usd.localizedName(QStringLiteral("en")), QStringLiteral("US Dollar"));
    EXPECT_EQ(usd.localizedName(QStringLiteral("ja")), QStringLiteral("美元"));
}
