// The chain service registry over a real wallet database: one service per
// active chains row by family, the not-supported error, the facade's
// fallbacks, tracked balances from the stored tokens, and block polling in
// virtual time.
#include "wallet/data/remote/rpc/RpcService.h"

#include "EvmTestNode.h"
#include "WalletDbTestSupport.h"
#include "veneer/EngineContext.h"
#include "wallet/data/remote/rpc/BitcoinChainService.h"
#include "wallet/data/remote/rpc/EvmChainService.h"
#include "wallet/data/remote/rpc/LoggableHttpClient.h"
#include "wallet/data/remote/rpc/RpcChainBalanceGateway.h"
#include "wallet/data/remote/rpc/SolanaChainService.h"
#include "wallet/data/remote/rpc/SuiChainService.h"

using evmtest::await;
using evmtest::failureOf;

namespace {

// The wallet database fixture, used as a member so that node tests can have one too.
class Db : public walletdbtest::WalletDbTest {
public:
    void TestBody() override { }
    using WalletDbTest::exec;
    using WalletDbTest::manager;
    using WalletDbTest::openDatabase;
    using WalletDbTest::scalar;
    using WalletDbTest::SetUp;
};

class Registry {
public:
    explicit Registry(Db& db)
        : db_(db)
    {
        db_.openDatabase();
    }

    qint64 addChain(const QString& name, qint64 chainId, const QString& rpcUrl, int status = 1)
    {
        db_.exec(
            QStringLiteral(
                "INSERT INTO chains (chain_name, rpc_url, block_explorer_url, symbol, decimals, chain_id, icon_url, "
                "status, path, network_id, token_icon) VALUES (?, ?, '', 'ETH', 18, ?, '', ?, '', ?, '')"),
            { name, rpcUrl, chainId, status, QString::number(++network_) });
        return db_.scalar(QStringLiteral("SELECT MAX(c_id) FROM chains")).toLongLong();
    }

private:
    Db& db_;
    int network_ = 1000;
};

// Starts init inside the engine, as engine code does, and finishes it outside:
// continuations run outside the engine's dispatch.
void initIn(veneer::EngineContext& engine, RpcService& rpc, DaoManager& daos)
{
    std::optional<QCoro::Task<void>> task;
    {
        veneer::EngineContext::Scope scope(&engine);
        task.emplace(rpc.init(daos));
    }
    await(std::move(*task));
}

class RpcServiceTest : public ::testing::Test {
protected:
    void SetUp() override { db.SetUp(); }
    DaoManager& manager() { return db.manager(); }
    void exec(const QString& statement, const QVariantList& params = {}) { db.exec(statement, params); }

    Db db;
    // The engine whose singletons (the shared HTTP client) the registry uses.
    veneer::EngineContext engine { QStringLiteral("finance"), nullptr, nullptr };
};

} // namespace

TEST_F(RpcServiceTest, OneServicePerActiveRowByFamily)
{
    Registry rows(db);
    struct Case {
        qint64 chainId;
        bool evm;
    };
    const Case cases[]
        = { { 60, true }, { 56, true }, { -1, true }, { 194, true }, { 196, true }, { 0, false }, { 195, false } };
    QList<qint64> ids;
    for (const Case& c : cases)
        ids.append(
            rows.addChain(QStringLiteral("chain %1").arg(c.chainId), c.chainId, QStringLiteral("http://127.0.0.1:9/")));
    const qint64 off = rows.addChain(QStringLiteral("off"), 60, QStringLiteral("http://127.0.0.1:9/"), 0);

    RpcService rpc;
    initIn(engine, rpc, manager());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const auto service = rpc.getService(ids.at(i));
        EXPECT_EQ(service != nullptr && dynamic_cast<EvmChainService*>(service.get()) != nullptr, cases[i].evm)
            << cases[i].chainId;
        if (cases[i].chainId == 195) {
            EXPECT_NE(dynamic_cast<TronChainService*>(service.get()), nullptr);
        } else if (cases[i].chainId == 0) {
            EXPECT_NE(dynamic_cast<BitcoinChainService*>(service.get()), nullptr);
        } else if (!cases[i].evm) {
            EXPECT_EQ(
                failureOf(rpc.getBlockNumber(ids.at(i))), QStringLiteral("Chain %1 not supported").arg(ids.at(i)));
        }
    }
    const qint64 solana = rows.addChain(QStringLiteral("Solana"), 501, QStringLiteral("http://127.0.0.1:9/"));
    const qint64 sui = rows.addChain(QStringLiteral("Sui"), 784, QStringLiteral("http://127.0.0.1:9/"));
    initIn(engine, rpc, manager());
    EXPECT_NE(dynamic_cast<SolanaChainService*>(rpc.getService(solana).get()), nullptr);
    EXPECT_NE(dynamic_cast<SuiChainService*>(rpc.getService(sui).get()), nullptr);
    EXPECT_EQ(rpc.getService(off), nullptr);
    EXPECT_EQ(failureOf(rpc.getTransferGas(999, QStringLiteral("0x1"), 1, std::nullopt)),
        QStringLiteral("Chain 999 not supported"));
    EXPECT_EQ(failureOf(rpc.transferSymbol(999, {}, {}, 1, {})), QStringLiteral("Chain 999 not supported"));

    // A second init adds the new row only; the others keep their service, URL change or not.
    const auto before = rpc.getService(ids.first());
    exec(QStringLiteral("UPDATE chains SET rpc_url = 'http://changed/' WHERE c_id = ?"), { ids.first() });
    const qint64 added = rows.addChain(QStringLiteral("new"), 60, QStringLiteral("http://127.0.0.1:9/"));
    initIn(engine, rpc, manager());
    EXPECT_EQ(rpc.getService(ids.first()), before);
    EXPECT_EQ(static_cast<EvmChainService*>(before.get())->rpcUrl(), QStringLiteral("http://127.0.0.1:9/"));
    EXPECT_NE(rpc.getService(added), nullptr);
    EXPECT_EQ(rpc.serviceIds().last(), added);

    // The add-network page replaces what a c_id holds.
    auto replacement = std::make_shared<EvmChainService>(QStringLiteral("http://other/"), QStringLiteral("other"));
    rpc.putService(ids.first(), replacement);
    EXPECT_EQ(rpc.getService(ids.first()), replacement);
}

TEST(RpcServiceEngines, EachEngineHasItsOwnRegistryAndClient)
{
    veneer::EngineContext first { QStringLiteral("finance"), nullptr, nullptr };
    veneer::EngineContext second { QStringLiteral("shop"), nullptr, nullptr };
    RpcService* registries[2];
    std::shared_ptr<LoggableHttpClient> clients[2];
    veneer::EngineContext* engines[2] = { &first, &second };
    for (int i = 0; i < 2; ++i) {
        veneer::EngineContext::Scope scope(engines[i]);
        registries[i] = &RpcService::shared();
        clients[i] = LoggableHttpClient::shared();
        EXPECT_EQ(&RpcService::shared(), registries[i]);
        EXPECT_EQ(LoggableHttpClient::shared(), clients[i]);
    }
    EXPECT_NE(registries[0], registries[1]);
    EXPECT_NE(clients[0], clients[1]);
}

TEST_F(RpcServiceTest, ANodeFailureIsZeroForTheFacadeAndNothingForTheCatalogue)
{
    Registry rows(db);
    fakehttp::HttpServer down;
    ASSERT_TRUE(down.listen());
    down.setFailure(QString(), fakehttp::Failure::Http500);
    const qint64 cId = rows.addChain(QStringLiteral("Sepolia"), 60, down.baseUrl() + QStringLiteral("/"));
    RpcService rpc;
    initIn(engine, rpc, manager());

    testsupport::LogCapture log;
    EXPECT_EQ(await(rpc.getBalance(cId, QStringLiteral("0x0000000000000000000000000000000000000001"))), BigInt(0));
    ASSERT_TRUE(testsupport::runUntil([&] {
        return log.contains(QStringLiteral("RpcService.getBalance failed for chain Sepolia (cId=%1): ").arg(cId));
    }));

    // The catalogue's gateway tells a failure from a zero balance, so a stored balance is kept.
    RpcChainBalanceGateway gateway(rpc);
    EXPECT_EQ(
        await(gateway.getBalance(cId, QStringLiteral("0x0000000000000000000000000000000000000001"))), std::nullopt);
    EXPECT_EQ(failureOf(gateway.getBalance(4242, QStringLiteral("0x1"))), QStringLiteral("Chain 4242 not supported"));

    // Tracked balances never fail either: an empty list and a log line.
    exec(QStringLiteral("INSERT INTO tokens (c_id, contract_address, token_name, symbol, decimals, order_by, logo_url) "
                        "VALUES (?, '0x00000000000000000000000000000000000000aa', 'A', 'A', 6, 1, '')"),
        { cId });
    // A balance row whose token row is gone fails the read.
    exec(QStringLiteral("INSERT INTO balances (c_id, token_id, aa_id, balance) VALUES (?, 1, 7, '5'), (?, 99, 7, '1')"),
        { cId, cId });
    EXPECT_TRUE(await(rpc.getTrackedTokenBalances(cId, QStringLiteral("0x1"), 7,
                          { QStringLiteral("0x00000000000000000000000000000000000000AA") }))
            .isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("RpcService.getTrackedTokenBalances failed for cId=%1: ").arg(cId)));
}

class RpcServiceNodeTest : public evmtest::EvmNodeTest {
protected:
    void SetUp() override
    {
        EvmNodeTest::SetUp();
        db.SetUp();
        db.openDatabase();
    }
    std::shared_ptr<LoggableHttpClient> engineClient()
    {
        veneer::EngineContext::Scope scope(&engine);
        return LoggableHttpClient::shared();
    }

    Db db;
    veneer::EngineContext engine { QStringLiteral("finance"), nullptr, nullptr };
};

TEST_F(RpcServiceNodeTest, TrackedBalancesComeFromTheStoredTokensInAnyLetterCase)
{
    Registry rows(db);
    const qint64 cId = rows.addChain(QStringLiteral("Anvil"), 60, proxy().url() + QStringLiteral("/"));
    const QString holder = evmtest::freshAddress();
    node().sendFrom(
        owner(), token(), {}, EvmChainService::transferData(holder, BigInt("18446744073709551621"))); // 2^64 + 5
    const qint64 aaId = 3;
    // The token row keeps the contract in its stored case; a native row and a second token sit beside it.
    db.exec(QStringLiteral(
                "INSERT INTO tokens (c_id, contract_address, token_name, symbol, decimals, order_by, logo_url) VALUES "
                "(?, ?, 'Test Dollar', 'TUSD', 6, 4, ''), (?, '0x00000000000000000000000000000000000000bb', 'B', 'B', "
                "18, 5, '')"),
        { cId, token(), cId });
    db.exec(QStringLiteral("INSERT INTO balances (c_id, token_id, aa_id, balance) VALUES (?, -1, ?, '0'), (?, 1, ?, "
                           "'0'), (?, 2, ?, '0')"),
        { cId, aaId, cId, aaId, cId, aaId });
    RpcService rpc;
    initIn(engine, rpc, db.manager());

    testsupport::LogCapture log;
    const QList<AssetBean> assets = await(rpc.getTrackedTokenBalances(cId, holder, aaId,
        { QStringLiteral("  ") + token().toUpper().replace(QLatin1String("0X"), QLatin1String("0x"))
                + QStringLiteral(" "),
            QString() }));
    ASSERT_EQ(assets.size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
    const AssetBean& asset = assets.first();
    EXPECT_EQ(asset.cId, cId);
    EXPECT_EQ(asset.aaId, aaId);
    EXPECT_EQ(asset.tokenId, 1);
    EXPECT_EQ(asset.symbol, QStringLiteral("TUSD"));
    EXPECT_EQ(asset.contractAddress, token());
    EXPECT_EQ(asset.orderBy, 4);
    EXPECT_EQ(asset.price, QStringLiteral("0"));
    EXPECT_FALSE(asset.balanceId.has_value());
    EXPECT_EQ(asset.amount->value, BigInt("18446744073709551621"));
    EXPECT_EQ(asset.amount->decimals, 6);

    proxy().clearMethods();
    EXPECT_TRUE(await(rpc.getTrackedTokenBalances(cId, holder, aaId, { QStringLiteral("  "), QString() })).isEmpty());
    EXPECT_TRUE(proxy().methods().isEmpty());
}

TEST_F(RpcServiceNodeTest, BlockHeightsAreAddedOnceEachWhileSomeoneListens)
{
    testsupport::VirtualTime time;
    Registry rows(db);
    const qint64 cId = rows.addChain(QStringLiteral("Anvil"), 60, proxy().url() + QStringLiteral("/"));
    RpcService rpc;
    initIn(engine, rpc, db.manager());
    const qint64 start = await(rpc.getBlockNumber(cId));

    BlockHeightController controller;
    QList<qint64> heights;
    QObject::connect(&controller, &BlockHeightController::heightAdded, [&](qint64 h) { heights.append(h); });
    controller.listen();
    bool ended = false;
    [](RpcService* rpc, qint64 cId, QPointer<BlockHeightController> c, bool* ended) -> QCoro::Task<void> {
        co_await rpc->listenBlockk(cId, c);
        *ended = true;
    }(&rpc, cId, &controller, &ended);
    ASSERT_TRUE(testsupport::runUntil([&] { return heights.size() == 1; }));
    EXPECT_EQ(heights.first(), start);

    // Answers the client has read: time moves on only once a poll is over, as
    // a node that answers within the time-out would have it.
    int answers = 0;
    engineClient()->setTraceSink([&](const QString& trace) { answers += trace.contains(QLatin1String(" <--")); });
    const auto poll = [&] {
        const int before = answers;
        time.advance(RpcService::kBlockPollMs);
        return testsupport::runUntil([&] { return answers == before + 1; });
    };
    // The height does not move: polls go on, nothing is added.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(poll());
    EXPECT_EQ(heights.size(), 1);

    node().rpc(QStringLiteral("evm_mine"));
    ASSERT_TRUE(poll());
    ASSERT_TRUE(testsupport::runUntil([&] { return heights.size() == 2; }));
    EXPECT_EQ(heights.last(), start + 1);

    controller.cancel();
    time.advance(RpcService::kBlockPollMs);
    ASSERT_TRUE(testsupport::runUntil([&] { return ended; }));
}
