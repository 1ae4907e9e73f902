#pragma once
// What the messaging benchmarks share: a Qt application with a throw-away
// home, a bare SQLite file set up like the message database (the baselines
// run against it), and the timing of a system step against its baseline.
#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

class QTimer;
struct sqlite3;
struct sqlite3_stmt;

namespace imbench {

// Runs the benchmarks inside a QApplication with TOLVANA_HOME in a temporary folder.
int runBenchmarks(int argc, char** argv);

// A bare connection on its own file in write-ahead-log mode with NORMAL sync,
// holding a copy of "chat_msg" (same columns and indexes).
class BareChatTable {
public:
    explicit BareChatTable(const QString& name);
    ~BareChatTable();
    sqlite3* db() const { return db_; }
    // One prepared insert of a full row per call, in autocommit or inside the caller's transaction.
    void insert(const QString& owner, const QString& peer, int n);
    void exec(const char* sql);

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
};

// Times baseline() and system() once per iteration (the system step is the
// measured one) and reports both means and their ratio as counters, the
// median over the iterations of each one's own ratio ("median_ratio"), and
// the process's processor time per step of each side ("baseline_cpu_us",
// "system_cpu_us", "cpu_ratio").
// farSideCpu and bareFarSideCpu, when given, are the processor time so far of
// the threads that stand in for the remote end, of the system (the test
// server and the friend) and of the baseline (the raw relay's threads): each
// is left out of its side's "system_cpu_us" or "baseline_cpu_us" and of
// "cpu_ratio" (the client's own against the bare client's), and both are kept
// in "process_cpu_ratio" (every thread of the process on both sides).
void compare(benchmark::State& state, const std::function<void()>& baseline, const std::function<void()>& system,
    const std::function<void()>& untimedSetup = {}, const std::function<double()>& farSideCpu = {},
    const std::function<double()>& bareFarSideCpu = {});

// The processor time so far of a thread, by its pthread id.
double threadCpuSeconds(unsigned long thread);

// User and system processor time of all the process's threads so far.
double processCpuSeconds();

// The text of a packet body, sender and receiver as the chat flow makes them.
QString messageText(int n);

// Processes events until done() holds; false when timeoutMs passed first.
// The thread never sleeps (for round trips of microseconds).
bool pump(const std::function<bool()>& done, int timeoutMs = 5000);
// As pump, but the thread sleeps in its event loop while no event is due, as
// an application's main thread does, and looks at done() at least every
// lookMs (for what other threads change without an event to this thread): a
// long burst's waiting leaves the processor to the threads that do the work.
// A wait whose every change comes with an event looks seldom: each look
// wakes the thread, and that is the wait's processor time, not the work's.
bool wait(const std::function<bool()>& done, int timeoutMs = 5000, int lookMs = 1);

// Resident memory of the process, and the bytes its heap holds in use.
qint64 residentBytes();
qint64 heapInUse();

// The longest turn of the main thread while it runs: a timer on the main
// thread that fires every periodMs and measures how late it came, and the
// largest heap in use it saw at those moments. On a busy machine a turn also
// holds the time the system gave other threads; longestTurnCpuMs is the
// main thread's own processor time within its longest turn.
class MainTurnProbe {
public:
    explicit MainTurnProbe(int periodMs = 2);
    ~MainTurnProbe();
    MainTurnProbe(const MainTurnProbe&) = delete;
    MainTurnProbe& operator=(const MainTurnProbe&) = delete;
    // Ends the measure (the figures stay as they are).
    void stop();
    double longestTurnMs() const;
    double longestTurnCpuMs() const;
    qint64 peakHeap() const { return peakHeap_; }

private:
    QTimer* timer_;
    int periodMs_;
    qint64 last_ = 0;
    qint64 lastCpu_ = 0;
    qint64 longestLateNs_ = 0;
    qint64 longestCpuNs_ = 0;
    qint64 peakHeap_ = 0;
};

} // namespace imbench
