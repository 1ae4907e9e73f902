#pragma once
// The one serial queue that owns a SQLite connection. Every statement runs in a
// block handed to inDatabase/inTransaction, in order with everything queued
// before it; the caller waits until the block has run, so it may read what the
// block produced. While nothing is queued the block runs on the caller's
// thread (the connection is used by one thread at a time, under a lock);
// otherwise on the queue's own thread. A block must not use the queue again
// (no nesting).
//
// Writes may also be queued without waiting (write, writeBatch): they run in
// the order they were queued, before any block handed in later, so a read
// always sees every write queued before it. Their outcome is reported on the
// main queue, in the order they were queued, at most kReportsPerTurn per turn
// of the main queue: a round of a thousand writes does not hold the main
// thread for the continuations of all of them at once.
#include <QList>
#include <QMutex>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class DispatchQueue;
class SqliteConnection;

class DatabaseQueue {
public:
    // Opens the file on the queue's thread; isOpen() tells whether that worked.
    DatabaseQueue(const QString& path, const QString& label);
    ~DatabaseQueue();
    DatabaseQueue(const DatabaseQueue&) = delete;
    DatabaseQueue& operator=(const DatabaseQueue&) = delete;

    bool isOpen() const { return static_cast<bool>(connection_); }
    QString path() const { return path_; }
    QString openError() const { return openError_; }

    // Runs block(connection) and waits for it. Without an open connection the
    // block is not run and false is returned.
    bool inDatabase(const std::function<void(SqliteConnection&)>& block);
    // As inDatabase inside a transaction: rolled back when the block sets
    // rollback to true (or the commit fails), committed otherwise. Returns
    // whether the transaction was committed.
    bool inTransaction(const std::function<void(SqliteConnection&, bool& rollback)>& block);

    // One write: true when it stored what it should. Runs on the queue's thread.
    using Write = std::function<bool(SqliteConnection&)>;
    // Told on the main queue whether the write (or the whole batch) was stored.
    using Done = std::function<void(bool stored)>;
    static constexpr qsizetype kReportsPerTurn = 64;

    // Queues one write and returns at once. Writes queued while the queue is
    // busy, or while the transaction of the writes before them runs, are run
    // together in one transaction (a lone write in one of its own), each under
    // its own savepoint, so a failing write spoils only itself.
    void write(Write write, Done done = {});
    // Queues several writes at once, as write() does each of them: they run
    // in one round (one transaction), each under its own savepoint.
    void writeEach(QList<std::pair<Write, Done>> writes);
    // Queues writes that are stored together or not at all: one transaction,
    // rolled back whole when any of them fails.
    void writeBatch(QList<Write> writes, Done done = {});
    // Queues a read in line with the writes and returns at once: it sees
    // every write queued before it and none queued after. Runs on the queue's
    // thread (in the round's transaction when writes share its round, else on
    // its own); done, when given, is called on the main queue after it (also
    // when there is no open connection and the read did not run).
    void readInOrder(std::function<void(SqliteConnection&)> read, std::function<void()> done = {});
    // Runs read(connection) at once on the caller's thread when nothing is
    // queued or running, without waiting for the queue or the connection: it
    // sees every write queued before it. False, and read not run, when the
    // queue is busy, the connection in use elsewhere or not open.
    bool readIfIdle(const std::function<void(SqliteConnection&)>& read);
    // Waits until every write queued so far has run.
    void waitForWrites();
    // Called on the queue's thread, with the connection, after a round of
    // queued writes of which at least one was not stored. True when it put a
    // fresh file in place of a damaged one (reopen): the whole round runs
    // again, once, on the fresh file. Set before the first write.
    void setWriteFailedHandler(std::function<bool(SqliteConnection&)> handler) { writeFailed_ = std::move(handler); }
    // On the queue's thread only (a write-failed handler): closes the file,
    // runs between (which may move it and its companions away), opens the
    // file at the same path again, made when missing, and runs opened on the
    // new connection. Whether a connection is open afterwards.
    bool reopen(const std::function<void()>& between, const std::function<void(SqliteConnection&)>& opened);

    // For a file in write-ahead-log mode: the log is copied back into the file
    // (with its disk syncs) on a thread and connection of its own once it holds
    // `frames` pages, instead of inside the commit that filled it, which would
    // keep every write queued behind it waiting for the disk. A log that grows
    // far past that (the background copy cannot keep up) is copied by the
    // writer again.
    void checkpointInBackground(int frames = kCheckpointFrames);
    // Waits until the background copy asked for so far has run.
    void waitForCheckpoint();
    // At a clean exit: runs the queued writes, copies the whole log back into
    // the file and closes it, so that no history is left only in the log
    // (which SQLite drops without a word when it is damaged). Later blocks do
    // not run and later writes are reported as not stored.
    void close();

private:
    struct Pending {
        Write write;
        Done done;
        // A read in line with the writes: it changes nothing, so it needs
        // neither a savepoint nor, in a round of reads alone, a transaction.
        bool read = false;
    };
    static constexpr qsizetype kMaxWritesPerCommit = 1000;
    static constexpr int kCheckpointFrames = 1000; // SQLite's own default
    static int onWalCommit(void* self, struct sqlite3* db, const char* name, int frames);
    void checkpoint();
    std::shared_ptr<DispatchQueue> checkpointQueue(bool make = false);
    void enqueue(QList<Pending> writes);
    void drainWrites();
    QList<Pending> takePending();
    bool runWrite(const Write& write, bool inTransaction);
    // Runs the writes in one round (one transaction unless all are reads);
    // what each stored. The first run of a round takes in the writes queued
    // meanwhile; a run again (on a fresh file) runs only its writes.
    QList<bool> runRound(QList<Pending>& writes, bool first);
    void run(const std::function<void()>& work);
    // Whether every queued job has run within kIdleWait (a timed wait).
    bool idleSoon() const;
    void jobEnded();
    static constexpr std::chrono::microseconds kIdleWait { 200 };
    // How long the queue's thread waits on a timer after its last job before
    // it sleeps without one: the writes of messages that come one after
    // another (a chat's row after its message, a burst) find it in a light
    // sleep, which it leaves sooner than a deep one.
    static constexpr std::chrono::microseconds kStayAwake { 200 };
    // Hands the outcomes of a round to the main queue's reports.
    void report(QList<std::pair<Done, bool>> outcomes);

    QString path_;
    QString openError_;
    std::shared_ptr<DispatchQueue> queue_;
    std::unique_ptr<SqliteConnection> connection_;
    QRecursiveMutex connectionMutex_;
    std::atomic<int> queuedJobs_ { 0 };
    mutable std::mutex idleMutex_;
    mutable std::condition_variable idleChanged_;
    QMutex pendingMutex_;
    QList<Pending> pending_;
    bool drainQueued_ = false;
    std::function<bool(SqliteConnection&)> writeFailed_;
    int checkpointFrames_ = 0;
    int nextCheckpoint_ = 0; // the log's size that asks for the next copy; writer only
    QMutex checkpointMutex_;
    std::shared_ptr<DispatchQueue> checkpointQueue_;
    std::unique_ptr<SqliteConnection> checkpointConnection_; // on checkpointQueue_ only
    std::atomic<bool> checkpointQueued_ { false };
    // Outcomes waiting for the main queue; shared with the queued drains,
    // which may run after this queue is gone.
    struct Reports;
    std::shared_ptr<Reports> reports_;
};
