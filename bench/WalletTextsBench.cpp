// The wallet's text lookup against a bare hash lookup of the same texts: 64
// source texts that have a row and the same 64 with one character more (no
// row). Each lookup result carries "x_baseline": its time per run over that of
// the bare QHash<QString, int> lookup of the same texts in the same run, and
// "x_text_baseline" over that of a bare QHash<QString, QString> from each
// source text to its English text, the text handed back as the lookup does
// (the source itself for a text without a row). The tables and the index are
// made once per process, before the first run. The I18n cases run outside
// every engine (the first locale), the InEngine ones as the wallet's screens
// call it: in an engine whose language is English.
#include "shell/Catalogue.h"
#include "veneer/EngineContext.h"
#include "wallet/l10n/WalletL10n.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/utils/WalletLocale.h"

#include <QHash>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

// The baselines' times of the last run, by present or absent.
struct Baselines {
    double hashNs = 0;
    double textNs = 0;
};
Baselines baselines[2];
enum class Side { System, Hash, Text };

const QStringList& allSources()
{
    static const QStringList sources = [] {
        QStringList out;
        for (int k = 1; k <= AppLocalizations::kMessageCount; ++k)
            out << shell::catalogue::source(AppLocalizations::entryOf(k)).toString();
        return out;
    }();
    return sources;
}

QStringList sample(bool present)
{
    QStringList out;
    for (int i = 0; i < 64; ++i) {
        // Copies, so that nothing shares the lookup's own storage.
        const QString& source = allSources().at((i * 101) % allSources().size());
        const QString s(source.data(), source.size());
        out << (present ? s : s + u'x');
    }
    return out;
}

const QHash<QString, int>& bareHash()
{
    static const QHash<QString, int> hash = [] {
        QHash<QString, int> out;
        for (int i = 0; i < allSources().size(); ++i)
            out.insert(allSources().at(i), i + 1);
        return out;
    }();
    return hash;
}

// Thread CPU time: the machine is shared, and waiting for a core is no cost of
// the lookup.
double cpuNs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

template <class F> void timed(benchmark::State& state, F&& body, bool present, Side side)
{
    const double start = cpuNs();
    for (auto _ : state)
        body();
    const double ns = (cpuNs() - start) / double(state.iterations());
    Baselines& b = baselines[present ? 1 : 0];
    if (side == Side::Hash)
        b.hashNs = ns;
    else if (side == Side::Text)
        b.textNs = ns;
    if (side != Side::Hash && b.hashNs > 0)
        state.counters["x_baseline"] = ns / b.hashNs;
    if (side == Side::System && b.textNs > 0)
        state.counters["x_text_baseline"] = ns / b.textNs;
}

void bare(benchmark::State& state, bool present)
{
    const QStringList texts = sample(present);
    const QHash<QString, int>& hash = bareHash();
    timed(
        state,
        [&] {
            for (const QString& t : texts)
                benchmark::DoNotOptimize(hash.value(t));
        },
        present, Side::Hash);
}

void bareTexts(benchmark::State& state, bool present)
{
    const QStringList texts = sample(present);
    static const QHash<QString, QString> hash = [] {
        const AppLocalizationsEn english;
        QHash<QString, QString> out;
        for (int i = 0; i < allSources().size(); ++i)
            out.insert(allSources().at(i), english.message(i + 1));
        return out;
    }();
    timed(
        state,
        [&] {
            for (const QString& t : texts)
                benchmark::DoNotOptimize(hash.value(t, t));
        },
        present, Side::Text);
}

void lookup(benchmark::State& state, bool present)
{
    const QStringList texts = sample(present);
    const AppLocalizationsEn english;
    WalletL10n::keyOf(u""); // the index, once per process
    timed(
        state,
        [&] {
            for (const QString& t : texts)
                benchmark::DoNotOptimize(WalletL10n::translate(english, t));
        },
        present, Side::System);
}

void wholeI18n(benchmark::State& state, bool present)
{
    const QStringList texts = sample(present);
    i18n(QString());
    timed(
        state,
        [&] {
            for (const QString& t : texts)
                benchmark::DoNotOptimize(i18n(t));
        },
        present, Side::System);
}

void inEngine(benchmark::State& state, bool present)
{
    const auto engine = std::make_shared<veneer::EngineContext>(QStringLiteral("bench"), nullptr, nullptr);
    const veneer::EngineContext::Scope scope(engine.get());
    WalletLocale::languageNotifier().setValue(QStringLiteral("en"));
    wholeI18n(state, present);
}

} // namespace

static void BM_BareHashPresent(benchmark::State& state)
{
    bare(state, true);
}
BENCHMARK(BM_BareHashPresent);
static void BM_BareTextHashPresent(benchmark::State& state)
{
    bareTexts(state, true);
}
BENCHMARK(BM_BareTextHashPresent);
static void BM_TranslatePresent(benchmark::State& state)
{
    lookup(state, true);
}
BENCHMARK(BM_TranslatePresent);
static void BM_I18nPresent(benchmark::State& state)
{
    wholeI18n(state, true);
}
BENCHMARK(BM_I18nPresent);
static void BM_I18nInEnginePresent(benchmark::State& state)
{
    inEngine(state, true);
}
BENCHMARK(BM_I18nInEnginePresent);

static void BM_BareHashAbsent(benchmark::State& state)
{
    bare(state, false);
}
BENCHMARK(BM_BareHashAbsent);
static void BM_BareTextHashAbsent(benchmark::State& state)
{
    bareTexts(state, false);
}
BENCHMARK(BM_BareTextHashAbsent);
static void BM_TranslateAbsent(benchmark::State& state)
{
    lookup(state, false);
}
BENCHMARK(BM_TranslateAbsent);
static void BM_I18nAbsent(benchmark::State& state)
{
    wholeI18n(state, false);
}
BENCHMARK(BM_I18nAbsent);
static void BM_I18nInEngineAbsent(benchmark::State& state)
{
    inEngine(state, false);
}
BENCHMARK(BM_I18nInEngineAbsent);

BENCHMARK_MAIN();
