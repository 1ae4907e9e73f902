// Paging a long list: a page through ListModel (read on a background thread,
// applied on the main thread, window trimmed) against a bare read of the same
// rows from the same SQLite table (a prepared statement on its own connection,
// every column stepped over; none of the list's own code). Pages at the head, middle and tail of
// 100,000 rows should cost the same, and the model's memory should not grow
// with the rows walked: the window_rows counter stays at the window, and
// memory_ratio (the model's heap growth over a walk of all rows against
// keeping those rows as read) stays far below one. Heap in use, not the
// resident size: a repetition's resident pages are still there from the one
// before, so a second walk would see no growth on either side. Reported beside the ratio: the
// same bare read handed to a plain thread and waited for (hop_baseline_us,
// ratio_to_hop), the two wakes that any page read off the main thread pays;
// and the CPU time of the whole process per page on each side (bare_cpu_us,
// hop_cpu_us, model_cpu_us, cpu_ratio): on this virtual machine a wake costs
// CPU as well as time. The source here reads on the model's worker; the
// chat's own source reads a page at once while its database queue is idle,
// and its page through the model is timed in the chat benchmark (ModelPage).
#include "BareWorker.h"
#include "harness/SqliteListSource.h"
#include "ui/ListModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kPage = 100;

QString databasePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("bench-list.db"));
        testsupport::SqliteListSource::create(p, kRows);
        return p;
    }();
    return path;
}

// Starts the list after a given key, as if the reader had scrolled there.
class FromKeySource : public ListSource {
public:
    FromKeySource(std::shared_ptr<ListSource> inner, qlonglong from)
        : inner_(std::move(inner))
        , from_(from)
    {
    }
    QHash<int, QByteArray> roleNames() const override { return inner_->roleNames(); }
    QList<ListRow> readPage(const ListPageRequest& request) override
    {
        ListPageRequest moved = request;
        if (!moved.anchor.isValid() && moved.direction == ListPageRequest::Direction::After && from_ > 0)
            moved.anchor = from_;
        return inner_->readPage(moved);
    }

private:
    std::shared_ptr<ListSource> inner_;
    qlonglong from_;
};

// Asleep until the page's events come, as the program's own loop is (the
// overload with a time limit never sleeps); the timer only bounds a look.
void waitFor(const ListModel& model)
{
    QTimer look;
    look.start(50);
    while (model.isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The bare side: the page's rows straight from SQLite, nothing of the list.
class BareRead {
public:
    BareRead()
    {
        sqlite3_open_v2(databasePath().toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(
            db_, "SELECT _id, sender, body FROM messages WHERE _id > ? ORDER BY _id LIMIT ?", -1, &page_, nullptr);
    }
    ~BareRead()
    {
        sqlite3_finalize(page_);
        sqlite3_close(db_);
    }
    BareRead(const BareRead&) = delete;
    BareRead& operator=(const BareRead&) = delete;

    // Calls row(id, sender, body) for each row after `after`; the number read.
    template <class Row> int read(qlonglong after, int limit, Row&& row)
    {
        sqlite3_bind_int64(page_, 1, after);
        sqlite3_bind_int(page_, 2, limit);
        int read = 0;
        while (sqlite3_step(page_) == SQLITE_ROW) {
            ++read;
            row(sqlite3_column_int64(page_, 0), reinterpret_cast<const char*>(sqlite3_column_text(page_, 1)),
                reinterpret_cast<const char*>(sqlite3_column_text(page_, 2)));
        }
        sqlite3_reset(page_);
        return read;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* page_ = nullptr;
};

// Bytes the allocator hands out at present, in every arena.
long heapKb()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

// CPU time of every thread of the process, in nanoseconds.
qint64 processCpuNs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// One page after each position; arg 0 is the first key of the walk.
void BM_PageAgainstBareRead(benchmark::State& state)
{
    const qlonglong from = state.range(0);
    BareRead bare;
    auto source
        = std::make_shared<FromKeySource>(std::make_shared<testsupport::SqliteListSource>(databasePath()), from);
    ListModel model(source, { kPage, 500 });
    model.start(ListModel::Start::Head);
    waitFor(model);

    benchbase::BareWorker worker;
    qint64 bareNs = 0;
    qint64 handedNs = 0;
    qint64 modelNs = 0;
    qint64 bareCpuNs = 0;
    qint64 handedCpuNs = 0;
    qint64 modelCpuNs = 0;
    qlonglong anchor = from + kPage;
    for (auto _ : state) {
        if (!model.canFetchMore({})) {
            state.PauseTiming();
            model.start(ListModel::Start::Head);
            waitFor(model);
            anchor = from + kPage;
            state.ResumeTiming();
        }
        QElapsedTimer timer;
        qint64 cpu = processCpuNs();
        timer.start();
        const int read = bare.read(anchor, kPage, [](qint64 id, const char* sender, const char* body) {
            benchmark::DoNotOptimize(id);
            benchmark::DoNotOptimize(sender);
            benchmark::DoNotOptimize(body);
        });
        bareNs += timer.nsecsElapsed();
        bareCpuNs += processCpuNs() - cpu;
        benchmark::DoNotOptimize(read);

        cpu = processCpuNs();
        timer.restart();
        worker.runAndWait([&] {
            benchmark::DoNotOptimize(bare.read(anchor, kPage, [](qint64 id, const char* sender, const char* body) {
                benchmark::DoNotOptimize(id);
                benchmark::DoNotOptimize(sender);
                benchmark::DoNotOptimize(body);
            }));
        });
        handedNs += timer.nsecsElapsed();
        handedCpuNs += processCpuNs() - cpu;

        cpu = processCpuNs();
        timer.restart();
        model.fetchMore({});
        waitFor(model);
        modelNs += timer.nsecsElapsed();
        modelCpuNs += processCpuNs() - cpu;
        anchor += kPage;
    }
    state.counters["bare_us"] = benchmark::Counter(double(bareNs) / 1000 / state.iterations());
    state.counters["model_us"] = benchmark::Counter(double(modelNs) / 1000 / state.iterations());
    state.counters["ratio"] = benchmark::Counter(bareNs > 0 ? double(modelNs) / double(bareNs) : 0);
    state.counters["hop_baseline_us"] = benchmark::Counter(double(handedNs) / 1000 / state.iterations());
    state.counters["ratio_to_hop"] = benchmark::Counter(handedNs > 0 ? double(modelNs) / double(handedNs) : 0);
    state.counters["bare_cpu_us"] = benchmark::Counter(double(bareCpuNs) / 1000 / state.iterations());
    state.counters["hop_cpu_us"] = benchmark::Counter(double(handedCpuNs) / 1000 / state.iterations());
    state.counters["model_cpu_us"] = benchmark::Counter(double(modelCpuNs) / 1000 / state.iterations());
    state.counters["cpu_ratio"] = benchmark::Counter(bareCpuNs > 0 ? double(modelCpuNs) / double(bareCpuNs) : 0);
}
BENCHMARK(BM_PageAgainstBareRead)->Arg(0)->Arg(50000)->Arg(95000)->Unit(benchmark::kMicrosecond);

// Walks all 100,000 rows a page at a time: the window and the memory stay put.
void BM_WalkTheWholeList(benchmark::State& state)
{
    for (auto _ : state) {
        ListModel model(std::make_shared<testsupport::SqliteListSource>(databasePath()), { kPage, 500 });
        model.start(ListModel::Start::Head);
        waitFor(model);
        // Memory is measured once the window is full.
        for (int i = 0; i < 5; ++i) {
            model.fetchMore({});
            waitFor(model);
        }
        const long before = heapKb();
        const long residentBefore = residentKb();
        int widest = 0;
        while (model.canFetchMore({})) {
            model.fetchMore({});
            waitFor(model);
            widest = std::max(widest, model.rowCount());
        }
        const long modelGrowth = heapKb() - before;
        const long residentGrowth = residentKb() - residentBefore;

        // The bare baseline: the same rows kept as they are read, as plain
        // text, with none of the list's own types.
        BareRead bare;
        const long bareBefore = heapKb();
        struct KeptRow {
            qint64 id;
            QString sender;
            QString body;
        };
        std::vector<KeptRow> all;
        qlonglong anchor = 0;
        while (bare.read(anchor, kPage, [&](qint64 id, const char* sender, const char* body) {
            all.push_back({ id, QString::fromUtf8(sender), QString::fromUtf8(body) });
            anchor = id;
        }) == kPage) { }
        const long bareGrowth = heapKb() - bareBefore;
        benchmark::DoNotOptimize(all.size());

        state.counters["window_rows"] = benchmark::Counter(widest);
        state.counters["heap_growth_kb"] = benchmark::Counter(double(modelGrowth));
        state.counters["rss_growth_kb"] = benchmark::Counter(double(residentGrowth));
        state.counters["all_rows_kb"] = benchmark::Counter(double(bareGrowth));
        // A walk that gave memory back counts as no growth.
        state.counters["memory_ratio"]
            = benchmark::Counter(bareGrowth > 0 ? double(std::max(0L, modelGrowth)) / double(bareGrowth) : 0);
    }
}
BENCHMARK(BM_WalkTheWholeList)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
