#include "ImBenchSupport.h"

#include "harness/TestPaths.h"
#include "os/Log.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <malloc.h>
#include <pthread.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace imbench {

int runBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tolvana-bench-XXXXXX"));
    qputenv("TOLVANA_HOME", home.path().toUtf8());
    // The benchmarks run beside the bundle, not in it: the libraries opened
    // at their first use (the network backend, ...) are found there.
    if (qEnvironmentVariableIsEmpty("TOLVANA_BUNDLE"))
        qputenv("TOLVANA_BUNDLE", testpaths::inBuild(QStringLiteral("bin")).toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

BareChatTable::BareChatTable(const QString& name)
{
    const QString path = QDir(QString::fromUtf8(qgetenv("TOLVANA_HOME"))).filePath(name);
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    sqlite3_open(path.toUtf8().constData(), &db_);
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = NORMAL");
    exec("CREATE TABLE chat_msg (_id INTEGER PRIMARY KEY AUTOINCREMENT, _acount_uid TEXT, _uid TEXT, senderId TEXT, "
         "senderDisplayName TEXT, date INTEGER, msgType TEXT, finger_print_of_protocal TEXT, quote_fp TEXT, "
         "quote_sender_uid TEXT, quote_sender_nick TEXT, quote_status INTEGER, quote_content TEXT, quote_type "
         "INTEGER, text TEXT, _update_time TIMESTAMP default (datetime('now', 'localtime')), send_status INTEGER)");
    exec("CREATE INDEX q ON chat_msg(_acount_uid, _uid, _update_time)");
    exec("CREATE INDEX f ON chat_msg(finger_print_of_protocal)");
    exec("CREATE INDEX d ON chat_msg(_acount_uid, _uid, date)");
    exec("CREATE INDEX p ON chat_msg(_acount_uid, _uid, _id)");
    sqlite3_prepare_v2(db_,
        "INSERT INTO chat_msg (_acount_uid, _uid, senderId, senderDisplayName, date, text, msgType, "
        "finger_print_of_protocal, quote_fp, quote_sender_uid, quote_sender_nick, quote_status, "
        "quote_content, quote_type, send_status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        -1, &insert_, nullptr);
}

BareChatTable::~BareChatTable()
{
    sqlite3_finalize(insert_);
    sqlite3_close_v2(db_);
}

void BareChatTable::exec(const char* sql)
{
    sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

void BareChatTable::insert(const QString& owner, const QString& peer, int n)
{
    const QByteArray o = owner.toUtf8();
    const QByteArray p = peer.toUtf8();
    const QByteArray text = messageText(n).toUtf8();
    const QByteArray fp = QStringLiteral("bare-%1").arg(n).toUtf8();
    sqlite3_bind_text(insert_, 1, o.constData(), int(o.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 2, p.constData(), int(p.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 3, p.constData(), int(p.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 4, "peer", -1, SQLITE_STATIC);
    sqlite3_bind_int64(insert_, 5, 1'700'000'000 + n);
    sqlite3_bind_text(insert_, 6, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 7, "0", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert_, 8, fp.constData(), int(fp.size()), SQLITE_TRANSIENT);
    for (int i = 9; i <= 11; ++i)
        sqlite3_bind_null(insert_, i);
    sqlite3_bind_int(insert_, 12, 0);
    sqlite3_bind_null(insert_, 13);
    sqlite3_bind_int(insert_, 14, 0);
    sqlite3_bind_int(insert_, 15, 1);
    sqlite3_step(insert_);
    sqlite3_reset(insert_);
}

double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double threadCpuSeconds(unsigned long thread)
{
    clockid_t clock {};
    timespec t {};
    if (pthread_getcpuclockid(pthread_t(thread), &clock) != 0 || clock_gettime(clock, &t) != 0)
        return 0;
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void compare(benchmark::State& state, const std::function<void()>& baseline, const std::function<void()>& system,
    const std::function<void()>& untimedSetup, const std::function<double()>& farSideCpu,
    const std::function<double()>& bareFarSideCpu)
{
    using Clock = std::chrono::steady_clock;
    double baseSeconds = 0;
    double systemSeconds = 0;
    double baseCpu = 0;
    double systemCpu = 0;
    double processCpu = 0;
    double baseProcessCpu = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        state.PauseTiming();
        if (untimedSetup)
            untimedSetup();
        const double bc0 = processCpuSeconds();
        const double bareFar0 = bareFarSideCpu ? bareFarSideCpu() : 0;
        const auto b0 = Clock::now();
        baseline();
        const double base = std::chrono::duration<double>(Clock::now() - b0).count();
        const double bareProcess = processCpuSeconds() - bc0;
        baseProcessCpu += bareProcess;
        baseCpu += bareProcess - (bareFarSideCpu ? bareFarSideCpu() - bareFar0 : 0);
        state.ResumeTiming();
        const double sc0 = processCpuSeconds();
        const double far0 = farSideCpu ? farSideCpu() : 0;
        const auto s0 = Clock::now();
        system();
        const double own = std::chrono::duration<double>(Clock::now() - s0).count();
        const double process = processCpuSeconds() - sc0;
        processCpu += process;
        systemCpu += process - (farSideCpu ? farSideCpu() - far0 : 0);
        baseSeconds += base;
        systemSeconds += own;
        if (base > 0)
            ratios.push_back(own / base);
    }
    const double n = double(state.iterations());
    state.counters["baseline_us"] = baseSeconds / n * 1e6;
    state.counters["system_us"] = systemSeconds / n * 1e6;
    state.counters["ratio"] = baseSeconds > 0 ? systemSeconds / baseSeconds : 0;
    // Processor time of every thread of the process (user and system), which
    // a machine's load or idle cores' sleep do not stretch as they do latency.
    state.counters["baseline_cpu_us"] = baseCpu / n * 1e6;
    state.counters["system_cpu_us"] = systemCpu / n * 1e6;
    state.counters["cpu_ratio"] = baseCpu > 0 ? systemCpu / baseCpu : 0;
    if (farSideCpu || bareFarSideCpu) {
        state.counters["process_cpu_us"] = processCpu / n * 1e6;
        state.counters["baseline_process_cpu_us"] = baseProcessCpu / n * 1e6;
        state.counters["process_cpu_ratio"] = baseProcessCpu > 0 ? processCpu / baseProcessCpu : 0;
    }
    if (!ratios.empty()) {
        // Each run's two sides ran next to each other: their ratio leaves out
        // what the machine did to both, and the median the runs it stalled.
        const auto middle = ratios.begin() + qsizetype(ratios.size() / 2);
        std::nth_element(ratios.begin(), middle, ratios.end());
        state.counters["median_ratio"] = *middle;
    }
}

QString messageText(int n)
{
    return QStringLiteral("message number %1, a line of chat of ordinary length").arg(n);
}

bool pump(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

bool wait(const std::function<bool()>& done, int timeoutMs, int lookMs)
{
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(lookMs);
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

MainTurnProbe::MainTurnProbe(int periodMs)
    : timer_(new QTimer)
    , periodMs_(periodMs)
{
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(periodMs);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
        auto wallNs = [] {
            return std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
        auto cpuNs = [] {
            timespec cpu {};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
            return qint64(cpu.tv_sec) * 1'000'000'000 + cpu.tv_nsec;
        };
        qint64 now = wallNs();
        qint64 cpuNow = cpuNs();
        if (last_ != 0) {
            longestLateNs_ = std::max(longestLateNs_, now - last_ - qint64(periodMs_) * 1'000'000);
            longestCpuNs_ = std::max(longestCpuNs_, cpuNow - lastCpu_);
        }
        // The heap's walk is not free (several milliseconds over a large
        // heap): looked at about every 25th tick, and left out of the turn
        // it would otherwise add to.
        if (last_ == 0 || (now / 1'000'000 / periodMs_) % 25 == 0) {
            peakHeap_ = std::max(peakHeap_, heapInUse());
            now = wallNs();
            cpuNow = cpuNs();
        }
        last_ = now;
        lastCpu_ = cpuNow;
    });
    timer_->start();
}

MainTurnProbe::~MainTurnProbe()
{
    delete timer_;
}

void MainTurnProbe::stop()
{
    timer_->stop();
}

double MainTurnProbe::longestTurnMs() const
{
    return double(longestLateNs_) / 1e6;
}

double MainTurnProbe::longestTurnCpuMs() const
{
    return double(longestCpuNs_) / 1e6;
}

} // namespace imbench
