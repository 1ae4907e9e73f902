// Formatting and grouping the wallet home's token rows: 1,000 balance lines
// (amounts from 1 unit to far beyond 2^64, 18 and 6 decimals, 100 coins over
// several chains). Each result carries "x_baseline": its time per run over
// that of the bare baseline in the same run, writing the same 1,000 integers
// as plain decimal text.
#include "wallet/model/MutilChainUtils.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int kRows = 1000;
double baselineNs = 0;

QList<AssetBean> lines()
{
    QList<AssetBean> out;
    AmountFormatter::BigInt value("123456789012345678901234567890");
    for (int i = 0; i < kRows; ++i) {
        AssetBean a;
        a.cId = i % 7;
        a.aaId = i;
        a.tokenId = i % 10 == 0 ? -1 : i;
        a.coinId = i % 3 == 0 ? std::optional<qint64>() : std::optional<qint64>(i % 100);
        a.symbol = QStringLiteral("T%1").arg(i % 100);
        a.valuation = QStringLiteral("%1.25").arg(i);
        a.orderBy = i % 50;
        value = value / 3 + i + 1;
        a.amount = std::make_shared<AmountFormatter>(AmountFormatter::of(value, i % 2 ? 18 : 6));
        out << a;
    }
    return out;
}

ChainMap chains()
{
    ChainMap map;
    for (qint64 id = 0; id < 7; ++id) {
        auto c = std::make_shared<ChainBean>();
        c->cId = id;
        c->chainIcon = QStringLiteral("chain%1.png").arg(id);
        map.insert(id, c);
    }
    return map;
}

template <class F> void timed(benchmark::State& state, F&& body, bool isBaseline = false)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count()
        / double(state.iterations());
    if (isBaseline)
        baselineNs = ns;
    else if (baselineNs > 0)
        state.counters["x_baseline"] = ns / baselineNs;
}

} // namespace

static void BM_BaselineIntegerText(benchmark::State& state)
{
    const QList<AssetBean> rows = lines();
    timed(
        state,
        [&] {
            for (const AssetBean& a : rows)
                benchmark::DoNotOptimize(QString::fromStdString(a.amount->value.str()));
        },
        true);
}
BENCHMARK(BM_BaselineIntegerText);

static void BM_FormatTokenRows(benchmark::State& state)
{
    const QList<AssetBean> rows = lines();
    timed(state, [&] {
        for (const AssetBean& a : rows)
            benchmark::DoNotOptimize(a.amount->formatString());
    });
}
BENCHMARK(BM_FormatTokenRows);

static void BM_GroupTokenRows(benchmark::State& state)
{
    const QList<AssetBean> rows = lines();
    const ChainMap map = chains();
    timed(state, [&] { benchmark::DoNotOptimize(MutilChainUtils::cover2MutilChain(rows, map)); });
}
BENCHMARK(BM_GroupTokenRows);

static void BM_CoinsListTokenRows(benchmark::State& state)
{
    const QList<AssetBean> rows = lines();
    const ChainMap map = chains();
    QList<std::shared_ptr<AddressBean>> addresses;
    for (qint64 id = 0; id < 7; ++id) {
        auto a = std::make_shared<AddressBean>();
        a->cId = id;
        a->address = QStringLiteral("0x%1").arg(id);
        addresses << a;
    }
    timed(state, [&] { benchmark::DoNotOptimize(MutilChainUtils::coinsList(rows, addresses, map)); });
}
BENCHMARK(BM_CoinsListTokenRows);

BENCHMARK_MAIN();
