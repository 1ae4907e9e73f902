#include "im/store/DatabaseQueue.h"

#include "im/store/SqliteConnection.h"
#include "im/store/SqliteResultSet.h"
#include "os/DispatchQueue.h"
#include "os/LibSqlite.h"
#include "os/Log.h"

#include <QMutexLocker>
#include <algorithm>
#include <chrono>
#include <sqlite3.h>

struct DatabaseQueue::Reports {
    QMutex mutex;
    QList<std::pair<Done, bool>> waiting;
    bool drainQueued = false;

    // Runs on the main queue: a slice of the outcomes, then the rest later.
    static void drain(const std::shared_ptr<Reports>& self)
    {
        QList<std::pair<Done, bool>> slice;
        {
            QMutexLocker lock(&self->mutex);
            const qsizetype n = std::min(self->waiting.size(), kReportsPerTurn);
            slice = self->waiting.mid(0, n);
            self->waiting.remove(0, n);
            if (self->waiting.isEmpty()) {
                self->drainQueued = false;
                // A burst's outcomes leave no table of their size behind.
                self->waiting.squeeze();
            }
        }
        for (const auto& [done, stored] : std::as_const(slice))
            done(stored);
        QMutexLocker lock(&self->mutex);
        if (self->drainQueued)
            DispatchQueue::main().async([self] { drain(self); });
    }
};

DatabaseQueue::DatabaseQueue(const QString& path, const QString& label)
    : path_(path)
    , queue_(DispatchQueue::serial(label, kStayAwake))
    , reports_(std::make_shared<Reports>())
{
    // The connection is made on the queue's thread, where it will be used.
    queue_->sync([this] { connection_ = SqliteConnection::open(path_, &openError_); });
}

DatabaseQueue::~DatabaseQueue()
{
    if (const auto checkpoints = checkpointQueue())
        checkpoints->sync([this] { checkpointConnection_.reset(); });
    queue_->sync([this] { connection_.reset(); });
}

void DatabaseQueue::checkpointInBackground(int frames)
{
    if (!connection_ || frames < 1)
        return;
    queue_->sync([this, frames] {
        QMutexLocker lock(&connectionMutex_);
        checkpointFrames_ = frames;
        nextCheckpoint_ = frames;
        // Replaces SQLite's automatic checkpoint, which runs inside the commit.
        LIBSQLITE(sqlite3_wal_hook)(connection_->handle(), &DatabaseQueue::onWalCommit, this);
    });
}

int DatabaseQueue::onWalCommit(void* self, sqlite3* db, const char* name, int frames)
{
    auto* queue = static_cast<DatabaseQueue*>(self);
    if (frames >= queue->checkpointFrames_ * 16) {
        LIBSQLITE(sqlite3_wal_checkpoint_v2)(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    // Asked again only once the log has grown by another step (or started
    // over): a copy still catching up is not woken after every commit.
    if (frames < queue->nextCheckpoint_ - queue->checkpointFrames_)
        queue->nextCheckpoint_ = queue->checkpointFrames_;
    if (frames >= queue->nextCheckpoint_) {
        queue->nextCheckpoint_ = frames + queue->checkpointFrames_;
        if (!queue->checkpointQueued_.exchange(true))
            queue->checkpointQueue(true)->async([queue] { queue->checkpoint(); });
    }
    return SQLITE_OK;
}

std::shared_ptr<DispatchQueue> DatabaseQueue::checkpointQueue(bool make)
{
    // Made at the first checkpoint: a store that never fills its log needs no thread.
    QMutexLocker lock(&checkpointMutex_);
    if (!checkpointQueue_ && make)
        checkpointQueue_ = DispatchQueue::serial(queue_->label() + QStringLiteral(".checkpoint"));
    return checkpointQueue_;
}

void DatabaseQueue::checkpoint()
{
    checkpointQueued_ = false;
    if (!checkpointConnection_) {
        QString error;
        checkpointConnection_ = SqliteConnection::open(path_, &error, false);
        if (!checkpointConnection_) {
            Log::warn(QStringLiteral("[DatabaseQueue] 无法打开检查点连接：%1").arg(error));
            return;
        }
        // A connection learns that the file keeps a log only once it reads it.
        if (auto mode = checkpointConnection_->executeQuery(QStringLiteral("PRAGMA journal_mode")))
            mode->next();
    }
    // PASSIVE: copies what it can without waiting for the writer, which goes on meanwhile.
    const int rc = LIBSQLITE(sqlite3_wal_checkpoint_v2)(
        checkpointConnection_->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        Log::warn(QStringLiteral("[DatabaseQueue] 检查点失败：%1").arg(checkpointConnection_->lastErrorMessage()));
}

void DatabaseQueue::waitForCheckpoint()
{
    waitForWrites();
    if (const auto checkpoints = checkpointQueue())
        checkpoints->sync([] { });
}

void DatabaseQueue::close()
{
    waitForWrites();
    if (const auto checkpoints = checkpointQueue())
        checkpoints->sync([this] { checkpointConnection_.reset(); });
    queue_->sync([this] {
        QMutexLocker lock(&connectionMutex_);
        if (!connection_)
            return;
        drainWrites();
        const int rc = LIBSQLITE(sqlite3_wal_checkpoint_v2)(
            connection_->handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (rc != SQLITE_OK)
            Log::warn(QStringLiteral("[DatabaseQueue] 退出时检查点失败：%1").arg(connection_->lastErrorMessage()));
        connection_.reset();
    });
}

void DatabaseQueue::run(const std::function<void()>& work)
{
    // Nested use from a block already on the queue runs in place, as before.
    if (queue_->isCurrent()) {
        work();
        return;
    }
    if (idleSoon()) {
        // With nothing queued, the caller may use the connection itself: the
        // order of statements is the same, and the hop to the queue's thread
        // would cost more than a page read.
        QMutexLocker idle(&connectionMutex_);
        if (queuedJobs_.load() == 0) {
            work();
            return;
        }
    }
    queue_->sync([&] {
        QMutexLocker lock(&connectionMutex_);
        work();
    });
}

bool DatabaseQueue::inDatabase(const std::function<void(SqliteConnection&)>& block)
{
    bool ran = false;
    run([&] {
        if (!connection_)
            return;
        block(*connection_);
        ran = true;
    });
    return ran;
}

bool DatabaseQueue::inTransaction(const std::function<void(SqliteConnection&, bool&)>& block)
{
    bool committed = false;
    run([&] {
        if (!connection_ || !connection_->beginTransaction())
            return;
        bool rollback = false;
        block(*connection_, rollback);
        if (rollback) {
            connection_->rollback();
            return;
        }
        committed = connection_->commit();
        if (!committed)
            connection_->rollback();
    });
    return committed;
}

void DatabaseQueue::report(QList<std::pair<Done, bool>> outcomes)
{
    outcomes.removeIf([](const std::pair<Done, bool>& o) { return !o.first; });
    if (outcomes.isEmpty())
        return;
    QMutexLocker lock(&reports_->mutex);
    reports_->waiting.append(std::move(outcomes));
    if (reports_->drainQueued)
        return;
    reports_->drainQueued = true;
    DispatchQueue::main().async([reports = reports_] { Reports::drain(reports); });
}

void DatabaseQueue::write(Write write, Done done)
{
    enqueue({ Pending { std::move(write), std::move(done) } });
}

void DatabaseQueue::writeEach(QList<std::pair<Write, Done>> writes)
{
    QList<Pending> pending;
    pending.reserve(writes.size());
    for (auto& [write, done] : writes)
        pending.append(Pending { std::move(write), std::move(done) });
    enqueue(std::move(pending));
}

void DatabaseQueue::enqueue(QList<Pending> writes)
{
    if (writes.isEmpty())
        return;
    {
        QMutexLocker lock(&pendingMutex_);
        pending_.append(std::move(writes));
        if (drainQueued_)
            return;
        drainQueued_ = true;
        ++queuedJobs_;
    }
    // Handed over once the lock is free: the woken queue takes the writes at
    // once instead of waiting for this thread to let go of them.
    queue_->async([this] {
        {
            QMutexLocker lock(&connectionMutex_);
            drainWrites();
        }
        jobEnded();
    });
}

QList<DatabaseQueue::Pending> DatabaseQueue::takePending()
{
    QList<Pending> writes;
    QMutexLocker lock(&pendingMutex_);
    writes.swap(pending_);
    drainQueued_ = false;
    return writes;
}

bool DatabaseQueue::runWrite(const Write& write, bool inTransaction)
{
    if (!inTransaction)
        return write(*connection_);
    // A savepoint around each write keeps the outcomes apart: a failing
    // write takes back its own statements and nothing else.
    if (!connection_->executeUpdate(QStringLiteral("SAVEPOINT queued_write")))
        return false;
    const bool stored = write(*connection_);
    if (!stored)
        connection_->executeUpdate(QStringLiteral("ROLLBACK TO SAVEPOINT queued_write"));
    connection_->executeUpdate(QStringLiteral("RELEASE SAVEPOINT queued_write"));
    return stored;
}

void DatabaseQueue::drainWrites()
{
    QList<Pending> writes = takePending();
    if (writes.isEmpty())
        return;
    QList<std::pair<Done, bool>> outcomes;
    if (!connection_) {
        for (const Pending& p : std::as_const(writes))
            outcomes.append({ p.done, false });
        report(std::move(outcomes));
        return;
    }
    QList<bool> stored = runRound(writes, true);
    // A damaged file put aside for a fresh one: what this round wrote, stored
    // or not, is written again into the file that will keep it (its reads
    // have been answered already).
    if (stored.contains(false) && writeFailed_ && writeFailed_(*connection_) && connection_)
        stored = runRound(writes, false);
    outcomes.reserve(writes.size());
    for (qsizetype i = 0; i < writes.size(); ++i)
        outcomes.append({ writes.at(i).done, stored.at(i) });
    report(std::move(outcomes));
}

QList<bool> DatabaseQueue::runRound(QList<Pending>& writes, bool first)
{
    // Every write runs in a transaction, a lone one too, so that its
    // statements commit once. Writes queued while the transaction runs (the
    // rest of a caller's turn: a message, its recent-chat rows) join it, up to
    // a bound that keeps a commit short. A round of reads alone (a page of a
    // chat) takes no write lock and commits nothing.
    const bool onlyReads = std::all_of(writes.cbegin(), writes.cend(), [](const Pending& p) { return p.read; });
    const bool began = !onlyReads && connection_->beginTransaction();
    QList<bool> stored;
    for (;;) {
        for (qsizetype i = stored.size(); i < writes.size(); ++i) {
            const Pending& p = writes.at(i);
            if (p.read)
                stored.append(first ? p.write(*connection_) : true);
            else
                stored.append(runWrite(p.write, began));
        }
        if (!first || !began || writes.size() >= kMaxWritesPerCommit)
            break;
        QList<Pending> more = takePending();
        if (more.isEmpty())
            break;
        writes.append(std::move(more));
    }
    if (began && !connection_->commit()) {
        connection_->rollback();
        stored.fill(false);
    }
    return stored;
}

bool DatabaseQueue::reopen(const std::function<void()>& between, const std::function<void(SqliteConnection&)>& opened)
{
    if (const auto checkpoints = checkpointQueue())
        checkpoints->sync([this] { checkpointConnection_.reset(); });
    QMutexLocker lock(&connectionMutex_);
    // The file and its log go as they are: closing the last connection would
    // otherwise copy the log into the file first.
    if (connection_)
        LIBSQLITE(sqlite3_db_config)(connection_->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    connection_.reset();
    if (between)
        between();
    openError_.clear();
    connection_ = SqliteConnection::open(path_, &openError_);
    if (!connection_)
        return false;
    if (opened)
        opened(*connection_);
    if (checkpointFrames_ > 0) {
        nextCheckpoint_ = checkpointFrames_;
        LIBSQLITE(sqlite3_wal_hook)(connection_->handle(), &DatabaseQueue::onWalCommit, this);
    }
    return true;
}

void DatabaseQueue::writeBatch(QList<Write> writes, Done done)
{
    // Ordered behind the single writes queued before it.
    write(
        [writes = std::move(writes)](SqliteConnection& db) {
            if (!db.executeUpdate(QStringLiteral("SAVEPOINT queued_batch")))
                return false;
            for (const Write& w : writes) {
                if (!w(db)) {
                    db.executeUpdate(QStringLiteral("ROLLBACK TO SAVEPOINT queued_batch"));
                    db.executeUpdate(QStringLiteral("RELEASE SAVEPOINT queued_batch"));
                    return false;
                }
            }
            return db.executeUpdate(QStringLiteral("RELEASE SAVEPOINT queued_batch"));
        },
        std::move(done));
}

void DatabaseQueue::readInOrder(std::function<void(SqliteConnection&)> read, std::function<void()> done)
{
    // One more entry of the write queue, which keeps its order; it stores nothing.
    Pending pending {
        [read = std::move(read)](SqliteConnection& db) {
            read(db);
            return true;
        },
        done ? Done([done = std::move(done)](bool) { done(); }) : Done(),
        true,
    };
    enqueue({ std::move(pending) });
}

bool DatabaseQueue::readIfIdle(const std::function<void(SqliteConnection&)>& read)
{
    if (queue_->isCurrent() || queuedJobs_.load() != 0)
        return false;
    const std::unique_lock lock(connectionMutex_, std::try_to_lock);
    // Under the connection's lock nothing queued later runs before the read.
    if (!lock.owns_lock() || !connection_ || queuedJobs_.load() != 0)
        return false;
    read(*connection_);
    return true;
}

bool DatabaseQueue::idleSoon() const
{
    // Most waits are for a write or two: a short timed wait for the last job
    // to end, rather than the hop to the queue's thread.
    if (queuedJobs_.load() == 0)
        return true;
    std::unique_lock lock(idleMutex_);
    return idleChanged_.wait_for(lock, kIdleWait, [this] { return queuedJobs_.load() == 0; });
}

void DatabaseQueue::jobEnded()
{
    {
        std::lock_guard lock(idleMutex_);
        --queuedJobs_;
    }
    idleChanged_.notify_all();
}

void DatabaseQueue::waitForWrites()
{
    if (!idleSoon())
        queue_->sync([] { });
}
