// Formatting and grouping the wallet home's token rows: 1,000 balance lines
// (amounts from 1 unit to far beyond 2^64, 18 and 6 decimals, 100 coins over
// several chains). Each case runs after its bare baseline, the same work done
// with plain integers, strings and standard containers, and carries
// "x_baseline": its time per run over that baseline's in the same run.
//   FormatTokenRows    the list text of each line; bare: each integer as
//                      plain decimal text.
//   GroupTokenRows     lines of one coin grouped into one row (exact sums of
//                      amounts and valuations, rows sorted by their order);
//                      bare: each line's rounded text, grouped by coin in a
//                      hash, amounts and valuations summed as scaled
//                      integers, rows stably sorted.
//   CoinsListTokenRows one row per line with its chain's icon and address;
//                      bare: each line's rounded text, icon and address
//                      looked up and copied into a plain row.
#include "BaselineTiming.h"
#include "wallet/model/MutilChainUtils.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using benchbase::Side;
using benchbase::timed;
constexpr int kRows = 1000;
using BigInt = AmountFormatter::BigInt;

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

BigInt tenTo(int n)
{
    BigInt p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// The amount rounded half up to six decimals, as plain text.
std::string bareText(const BigInt& value, int decimals)
{
    const BigInt unit = tenTo(decimals - 6);
    std::string digits = BigInt((value * 2 + unit) / (unit * 2)).str();
    if (digits.size() < 7)
        digits.insert(0, 7 - digits.size(), '0');
    digits.insert(digits.size() - 6, 1, '.');
    return digits;
}

// A decimal text as an integer of 10^-18 units.
BigInt scaled(const std::string& text)
{
    const size_t dot = text.find('.');
    std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    fraction.resize(18, '0');
    // A leading zero would make the text octal.
    const std::string digits = text.substr(0, dot) + fraction;
    const size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? BigInt(0) : BigInt(digits.substr(first));
}

struct BareRow {
    std::string amount;
    std::string valuation;
    std::string symbol;
    std::string chainIcon;
    std::string address;
    qint64 orderBy = 0;
    qint64 cId = 0;
};

// The lines as plain values, taken apart once before timing.
struct BareLine {
    BigInt value;
    int decimals = 0;
    qint64 coinId = -1;
    qint64 cId = 0;
    qint64 orderBy = 0;
    std::string symbol;
    std::string valuation;
};

std::vector<BareLine> bareLines(const QList<AssetBean>& rows)
{
    std::vector<BareLine> out;
    for (const AssetBean& a : rows)
        out.push_back({ a.amount->value, a.amount->decimals, a.coinId.value_or(-1), a.cId, a.orderBy,
            a.symbol.toStdString(), a.valuation.toStdString() });
    return out;
}

std::vector<std::string> bareIcons()
{
    std::vector<std::string> icons;
    for (int id = 0; id < 7; ++id)
        icons.push_back("chain" + std::to_string(id) + ".png");
    return icons;
}

} // namespace

static void BM_BaselineIntegerText(benchmark::State& state)
{
    const QList<AssetBean> rows = lines();
    timed(state, "format", Side::Baseline, [&] {
        for (const AssetBean& a : rows)
            benchmark::DoNotOptimize(QString::fromStdString(a.amount->value.str()));
    });
}
BENCHMARK(BM_BaselineIntegerText);

static void BM_FormatTokenRows(benchmark::State& state)
{
    const QList<AssetBean> rows = lines();
    timed(state, "format", Side::System, [&] {
        for (const AssetBean& a : rows)
            benchmark::DoNotOptimize(a.amount->formatString());
    });
}
BENCHMARK(BM_FormatTokenRows);

static void BM_BaselineGroup(benchmark::State& state)
{
    const std::vector<BareLine> rows = bareLines(lines());
    const std::vector<std::string> icons = bareIcons();
    timed(state, "group", Side::Baseline, [&] {
        std::vector<BareRow> out;
        std::unordered_map<qint64, size_t> groupOf;
        std::vector<BigInt> amountSums;
        std::vector<BigInt> valuationSums;
        std::vector<int> members;
        for (const BareLine& line : rows) {
            const std::string text = bareText(line.value, line.decimals);
            if (line.coinId == -1) {
                out.push_back(
                    { text, line.valuation, line.symbol, icons[size_t(line.cId)], {}, line.orderBy, line.cId });
                continue;
            }
            const auto [it, added] = groupOf.try_emplace(line.coinId, out.size());
            if (added) {
                out.push_back({ {}, {}, line.symbol, icons[size_t(line.cId)], {}, line.orderBy, line.cId });
                amountSums.resize(out.size());
                valuationSums.resize(out.size());
                members.resize(out.size());
            }
            amountSums[it->second] += scaled(text);
            valuationSums[it->second] += scaled(line.valuation);
            ++members[it->second];
        }
        for (const auto& [coin, at] : groupOf) {
            out[at].amount = amountSums[at].str();
            out[at].valuation = valuationSums[at].str();
            if (members[at] > 1)
                out[at].chainIcon = "-";
        }
        std::stable_sort(
            out.begin(), out.end(), [](const BareRow& a, const BareRow& b) { return a.orderBy < b.orderBy; });
        benchmark::DoNotOptimize(out.data());
    });
}
BENCHMARK(BM_BaselineGroup);

static void BM_GroupTokenRows(benchmark::State& state)
{
    const QList<AssetBean> rows = lines();
    const ChainMap map = chains();
    timed(
        state, "group", Side::System, [&] { benchmark::DoNotOptimize(MutilChainUtils::cover2MutilChain(rows, map)); });
}
BENCHMARK(BM_GroupTokenRows);

static void BM_BaselineCoinsList(benchmark::State& state)
{
    const std::vector<BareLine> rows = bareLines(lines());
    const std::vector<std::string> icons = bareIcons();
    std::vector<std::pair<qint64, std::string>> addresses;
    for (qint64 id = 0; id < 7; ++id)
        addresses.emplace_back(id, "0x" + std::to_string(id));
    timed(state, "coins", Side::Baseline, [&] {
        std::vector<BareRow> out;
        out.reserve(rows.size());
        for (const BareLine& line : rows) {
            BareRow row { bareText(line.value, line.decimals), line.valuation, line.symbol, icons[size_t(line.cId)], {},
                line.orderBy, line.cId };
            const auto found = std::find_if(
                addresses.cbegin(), addresses.cend(), [&line](const auto& a) { return a.first == line.cId; });
            if (found != addresses.cend())
                row.address = found->second;
            out.push_back(std::move(row));
        }
        benchmark::DoNotOptimize(out.data());
    });
}
BENCHMARK(BM_BaselineCoinsList);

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
    timed(state, "coins", Side::System,
        [&] { benchmark::DoNotOptimize(MutilChainUtils::coinsList(rows, addresses, map)); });
}
BENCHMARK(BM_CoinsListTokenRows);

BENCHMARK_MAIN();
