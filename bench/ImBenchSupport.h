#pragma once
// What the messaging benchmarks share: a Qt application with a throw-away
// home, a bare SQLite file set up like the message database (the baselines
// run against it), and the timing of a system step against its baseline.
#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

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
// measured one) and reports both means and their ratio as counters.
void compare(benchmark::State& state, const std::function<void()>& baseline, const std::function<void()>& system,
    const std::function<void()>& untimedSetup = {});

// The text of a packet body, sender and receiver as the chat flow makes them.
QString messageText(int n);

} // namespace imbench
