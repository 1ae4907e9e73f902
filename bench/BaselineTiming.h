#pragma once
// Timing a case against its bare baseline in the same run, for the benchmarks
// whose cases and baselines run as cases of their own: the baseline records
// its time per run under a name, and the case of the same name, run after it,
// reports "x_baseline", its own time per run over the baseline's.
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <string>

namespace benchbase {

enum class Side { Baseline, System };

inline std::map<std::string, double>& baselineNs()
{
    static std::map<std::string, double> times;
    return times;
}

template <class F> void timed(benchmark::State& state, const std::string& name, Side side, F&& body)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count()
        / double(state.iterations());
    if (side == Side::Baseline)
        baselineNs()[name] = ns;
    else if (const double base = baselineNs()[name]; base > 0)
        state.counters["x_baseline"] = ns / base;
}

} // namespace benchbase
