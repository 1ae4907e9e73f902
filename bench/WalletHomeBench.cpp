// The wallet home of a wallet with 200 tokens over 10 chains (an address and
// a coin balance on each chain, 20 token balances each), on the wallet's own
// database file. The case runs after its bare baseline and carries
// "x_baseline", its time per run over the baseline's in the same run.
//   BuildHomeState  the home's state built from the database: the balance
//                   lines read (balance rows and their tokens), found in a
//                   coin table of twice as many coins, priced, valued,
//                   sorted and put in the home's store; bare: the
//                   same rows read straight from the same file (a bare
//                   read-only connection, every column stepped over), the
//                   account's balance rows and then their tokens by id.
//                                                               target <= 3
#include "BareRows.h"
#include "BaselineTiming.h"
#include "WalletTestWorld.h"
#include "harness/TestPaths.h"
#include "veneer/EngineContext.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/data/db/WalletDatabase.h"
#include "wallet/data/statictable/StaticTableCoin.h"
#include "wallet/model/state/Wallet.h"
#include "wallet/service/AccountService.h"
#include "wallet/service/BalanceService.h"
#include "wallet/service/ChainService.h"
#include "wallet/service/MarketService.h"
#include "wallet/service/sdk/WalletEngine.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <qcoro/qcorotask.h>
#include <sqlite3.h>
#include <utility>

namespace {

using benchbase::Side;
using benchbase::timed;
constexpr int kChains = 10;
constexpr int kTokensPerChain = 20;
const QString kNowhere = QStringLiteral("http://127.0.0.1:1");

// The wallet engine over the seeded database, and the home's handler on it.
struct HomeWorld {
    std::shared_ptr<veneer::EngineContext> engine
        = std::make_shared<veneer::EngineContext>(QStringLiteral("finance"), nullptr, nullptr);
    std::unique_ptr<MarketService> market;
    std::shared_ptr<AccountService> accounts;
    std::shared_ptr<WalletStore> store;
    std::unique_ptr<WalletHandler> home;
    wallettest::SeededWallet seeded;
    // The back end's coin table: every coin of the wallet (named in lower
    // case) among as many others.
    QList<StaticTableCoin> coins;

    template <class F> decltype(auto) in(F&& f)
    {
        veneer::EngineContext::Scope scope(engine.get());
        return f();
    }

    bool start()
    {
        wallettest::configureWallet(kNowhere);
        if (!wallettest::writeChainConfig(wallettest::evmChains(kChains, kNowhere)))
            return false;
        in([] { wallettest::startEngine([](const QString&) { }); });
        WalletEngine& core = in([] { return std::ref(WalletEngine::current()); });
        QCoro::waitFor(in([&] { return core.chainService().init(); }));
        seeded = QCoro::waitFor(in(
            [&] { return wallettest::seedWallet(core.daoManager(), core.chainService().chains(), kTokensPerChain); }));
        if (seeded.addresses != kChains || seeded.tokens != kChains * kTokensPerChain)
            return false;
        for (const std::shared_ptr<ChainBean>& chain : core.chainService().chains()) {
            coins << coin(chain->symbol.toLower(), coins.size());
            for (int t = 0; t < kTokensPerChain; ++t)
                coins << coin(QStringLiteral("token %1 %2").arg(chain->cId).arg(t), coins.size());
        }
        for (int other = coins.size(), end = 2 * coins.size(); other < end; ++other)
            coins << coin(QStringLiteral("other coin %1").arg(other), other);
        market = std::make_unique<MarketService>(core.daoManager(), core.api());
        accounts = std::make_shared<AccountService>(core.daoManager(), core.balanceService());
        QCoro::waitFor(in([&] { return accounts->refreshAccount(); }));
        if (accounts->accountList().isEmpty())
            return false;
        store = WalletHandler::makeStore();
        WalletHandler::Ports ports { *accounts, core.chainService(), *market, core.balanceService(),
            [this] { return coins; }, nullptr };
        home = in([&] { return std::make_unique<WalletHandler>(store, ports); });
        store->dispatch(InitialiseWallet { accounts->accountList().last(), ChainBean::all() });
        return true;
    }

    static StaticTableCoin coin(const QString& logicName, qsizetype id)
    {
        StaticTableCoin c;
        c.coinId = QString::number(id + 1);
        c.logicName = logicName;
        return c;
    }
};

HomeWorld* world = nullptr;

// A prepared statement on a bare read-only connection to the wallet's file.
struct BareQuery {
    BareQuery(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement, nullptr); }
    ~BareQuery() { sqlite3_finalize(statement); }
    // Steps over every row and column; calls row(statement) on each row.
    template <class F> int run(F&& row)
    {
        const int rows = benchbare::stepEveryColumn(statement, std::forward<F>(row));
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return rows;
    }
    int column(const char* name) const
    {
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            if (qstrcmp(sqlite3_column_name(statement, c), name) == 0)
                return c;
        return -1;
    }
    sqlite3_stmt* statement = nullptr;
};

// Ids as a JSON array, for "IN (SELECT value FROM json_each(?))".
QByteArray jsonList(const QList<qint64>& ids)
{
    QByteArray out = "[";
    for (qint64 id : ids)
        out += (out.size() > 1 ? "," : "") + QByteArray::number(id);
    return out + ']';
}

} // namespace

static void BM_BaselineBareReads(benchmark::State& state)
{
    sqlite3* db = nullptr;
    const QByteArray file = WalletDatabase::defaultPath().toUtf8();
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    BareQuery addresses(db, "SELECT aa_id FROM account_address WHERE account_id = ?");
    // The account's balance rows, then their tokens by id: the same rows the
    // home reads, by the same indexes, with none of the wallet's code.
    BareQuery balances(
        db, "SELECT * FROM balances WHERE NOT (status = -1) AND aa_id IN (SELECT value FROM json_each(?))");
    BareQuery tokens(db, "SELECT * FROM tokens WHERE token_id IN (SELECT value FROM json_each(?))");
    const qint64 accountId = world->seeded.accountId;
    int rows = 0;
    timed(state, "home", Side::Baseline, [&] {
        sqlite3_bind_int64(addresses.statement, 1, accountId);
        QList<qint64> aaIds;
        addresses.run([&](sqlite3_stmt* s) { aaIds << sqlite3_column_int64(s, 0); });
        const QByteArray aaList = jsonList(aaIds);
        sqlite3_bind_text(balances.statement, 1, aaList.constData(), int(aaList.size()), SQLITE_STATIC);
        QList<qint64> tokenIds;
        rows = balances.run([&](sqlite3_stmt* s) {
            if (const qint64 id = sqlite3_column_int64(s, balances.column("token_id")); id != -1)
                tokenIds << id;
        });
        const QByteArray tokenList = jsonList(tokenIds);
        sqlite3_bind_text(tokens.statement, 1, tokenList.constData(), int(tokenList.size()), SQLITE_STATIC);
        rows += tokens.run([](sqlite3_stmt*) { });
        benchmark::DoNotOptimize(rows);
    });
    state.counters["rows"] = rows;
    sqlite3_close_v2(db);
}
BENCHMARK(BM_BaselineBareReads)->Unit(benchmark::kMillisecond);

static void BM_BuildHomeState(benchmark::State& state)
{
    timed(state, "home", Side::System, [&] { QCoro::waitFor(world->in([] { return world->home->fetchBalance(); })); });
    state.counters["lines"] = double(world->store->state().balanceList.size());
}
BENCHMARK(BM_BuildHomeState)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The bench runs beside the bundle, not in it.
    if (qEnvironmentVariableIsEmpty("TOLVANA_BUNDLE"))
        qputenv("TOLVANA_BUNDLE", testpaths::inBuild(QStringLiteral("bin")).toUtf8());
    QApplication app(argc, argv);
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tolvana-bench-XXXXXX"));
    qputenv("TOLVANA_HOME", home.path().toUtf8());
    qputenv("TOLVANA_KEYCHAIN", "file");
    HomeWorld homeWorld;
    if (!homeWorld.start()) {
        std::fprintf(stderr, "the seeded wallet could not be set up\n");
        return 1;
    }
    world = &homeWorld;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
