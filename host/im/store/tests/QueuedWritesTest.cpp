// Writes queued on the database queue without waiting: close writes share one
// commit yet keep their own outcomes, a batch is stored whole or not at all,
// a page of a chat is read straight off its index, and the log is copied back
// into the file in the background.
#include "StoreFixture.h"
#include "im/store/ChatHistoryTable.h"
#include "im/store/DatabaseQueue.h"
#include "os/DispatchQueue.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <numeric>
#include <sqlite3.h>
#include <thread>

namespace {

// The rows of chat_msg a copy of the file holds without its log; -1 when the
// copy cannot be read.
qint64 rowsInTheFileAlone(const QString& path)
{
    const QString alone = testsupport::home() + "/alone.db";
    QFile::remove(alone);
    if (!QFile::copy(path, alone))
        return -1;
    const auto copy = SqliteConnection::open(alone);
    const auto rows = copy ? copy->executeQuery("SELECT COUNT(*) FROM chat_msg") : nullptr;
    return rows && rows->next() ? rows->longForColumn(0) : -1;
}

class QueuedWritesTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        inDb([this](SqliteConnection& c) { sqlite3_commit_hook(c.handle(), &QueuedWritesTest::onCommit, &commits_); });
    }
    void TearDown() override
    {
        inDb([](SqliteConnection& c) { sqlite3_commit_hook(c.handle(), nullptr, nullptr); });
        StoreFixture::TearDown();
    }
    static int onCommit(void* counter)
    {
        ++*static_cast<std::atomic<int>*>(counter);
        return 0;
    }

    // Inserts one text row of peer "200"; fails on purpose for fp "bad".
    DatabaseQueue::Write insert(const QString& fp)
    {
        auto m = text("200", "body " + fp, fp);
        return [this, m](SqliteConnection& c) {
            return m->fingerPrintOfProtocal != "bad" && db_->chatHistoryTable().insertHistory(c, "100", "200", m.get());
        };
    }

    std::atomic<int> commits_ { 0 };
};

TEST_F(QueuedWritesTest, WritesQueuedWhileTheQueueIsBusyShareOneCommitButNotTheirFailures)
{
    QSemaphore running;
    QSemaphore release;
    DatabaseQueue& queue = MyDataBase::getDbQueue();
    const int before = commits_;
    queue.write([&](SqliteConnection&) {
        running.release();
        release.acquire();
        return true;
    });
    // Queued while the first write runs: they join its transaction.
    running.acquire();
    QList<int> outcomes;
    for (const QString fp : { "a", "b", "bad", "c" })
        queue.write(insert(fp), [&outcomes](bool stored) { outcomes << stored; });
    release.release();
    queue.waitForWrites();
    EXPECT_EQ(commits_ - before, 1) << "the running write and the four queued behind it were committed together";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM chat_msg"), 3) << "the failing write spoiled only itself";
    ASSERT_TRUE(testsupport::runUntil([&] { return outcomes.size() == 4; }));
    EXPECT_EQ(outcomes, (QList<int> { 1, 1, 0, 1 })) << "each outcome reaches the main thread, in order";
}

// The outcomes of a long round reach the main thread a bounded slice per
// turn: work queued meanwhile runs between slices, and every outcome arrives
// once, in order.
TEST_F(QueuedWritesTest, ALongRoundReportsItsOutcomesInBoundedSlicesInOrder)
{
    QSemaphore running;
    QSemaphore release;
    DatabaseQueue& queue = MyDataBase::getDbQueue();
    queue.write([&](SqliteConnection&) {
        running.release();
        release.acquire();
        return true;
    });
    running.acquire();
    const int total = int(DatabaseQueue::kReportsPerTurn) * 6 + 5;
    QList<int> order;
    bool queued = false;
    qsizetype longestWait = 0;
    for (int i = 0; i < total; ++i) {
        queue.write([](SqliteConnection&) { return true; },
            [&, i](bool) {
                order << i;
                if (std::exchange(queued, true))
                    return;
                const qsizetype at = order.size();
                DispatchQueue::main().async([&, at] {
                    queued = false;
                    longestWait = std::max(longestWait, order.size() - at);
                });
            });
    }
    release.release();
    queue.waitForWrites();
    ASSERT_TRUE(testsupport::runUntil([&] { return order.size() == total && !queued; }));
    EXPECT_LE(longestWait, DatabaseQueue::kReportsPerTurn);
    QList<int> expected(total);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
}

// A batch, and a lone write of several statements, is one transaction: it
// commits once, and when any part fails, none of it stays and the caller
// learns it.
TEST_F(QueuedWritesTest, ABatchIsStoredWholeOrRolledBackWhole)
{
    const auto asBatch = [](QList<DatabaseQueue::Write> writes, DatabaseQueue::Done done) {
        MyDataBase::writeBatch(std::move(writes), std::move(done));
    };
    const auto asOneWrite = [](QList<DatabaseQueue::Write> writes, DatabaseQueue::Done done) {
        MyDataBase::write(
            [writes](SqliteConnection& db) {
                for (const auto& w : writes)
                    if (!w(db))
                        return false;
                return true;
            },
            std::move(done));
    };
    struct Case {
        const char* name;
        std::function<void(QList<DatabaseQueue::Write>, DatabaseQueue::Done)> queue;
        QStringList fps;
        bool stored;
        qint64 rows;
    } cases[] = {
        { "batch, all good", asBatch, { "a", "b", "c" }, true, 3 },
        { "batch, one fails", asBatch, { "d", "bad", "e" }, false, 0 },
        { "lone write, all good", asOneWrite, { "f", "g" }, true, 2 },
        { "lone write, an insert then a failure", asOneWrite, { "h", "bad" }, false, 0 },
    };
    qint64 total = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<DatabaseQueue::Write> writes;
        for (const QString& fp : c.fps)
            writes << insert(fp);
        int outcome = -1;
        const int before = commits_;
        c.queue(writes, [&outcome](bool stored) { outcome = stored; });
        MyDataBase::waitForWrites();
        ASSERT_TRUE(testsupport::runUntil([&] { return outcome != -1; }));
        EXPECT_EQ(outcome, int(c.stored));
        total += c.rows;
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM chat_msg"), total);
        EXPECT_EQ(commits_ - before, 1);
    }
}

TEST_F(QueuedWritesTest, AReadSeesEveryWriteQueuedBeforeIt)
{
    for (int i = 0; i < 50; ++i)
        MyDataBase::write(insert(QString::number(i)));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM chat_msg"), 50);
}

TEST_F(QueuedWritesTest, AReadAtOnceRunsOnTheCallersThreadOnlyWhileNothingIsQueuedAndNeverWaits)
{
    MyDataBase::write(insert("1"));
    MyDataBase::waitForWrites();
    qint64 rows = -1;
    QThread* ranOn = nullptr;
    const auto count = [&](SqliteConnection& c) {
        ranOn = QThread::currentThread();
        const auto rs = c.executeQuery("SELECT COUNT(*) FROM chat_msg");
        rows = rs && rs->next() ? rs->longForColumn(0) : -1;
    };
    ASSERT_TRUE(MyDataBase::readIfIdle(count));
    EXPECT_EQ(ranOn, QThread::currentThread());
    EXPECT_EQ(rows, 1);

    // Behind a queued write nothing is read; once it ran, its row is seen.
    QSemaphore gate;
    MyDataBase::write([&gate](SqliteConnection&) { return gate.tryAcquire(1, 10000); });
    MyDataBase::write(insert("2"));
    rows = -1;
    EXPECT_FALSE(MyDataBase::readIfIdle(count));
    EXPECT_EQ(rows, -1) << "not run";
    gate.release();
    MyDataBase::waitForWrites();
    ASSERT_TRUE(MyDataBase::readIfIdle(count));
    EXPECT_EQ(rows, 2);

    // The connection in use on another thread: no wait for it.
    QSemaphore inside;
    QSemaphore leave;
    std::thread other([&] {
        MyDataBase::inDatabase([&](SqliteConnection&) {
            inside.release();
            leave.tryAcquire(1, 10000);
        });
    });
    ASSERT_TRUE(inside.tryAcquire(1, 10000));
    rows = -1;
    EXPECT_FALSE(MyDataBase::readIfIdle(count));
    EXPECT_EQ(rows, -1);
    leave.release();
    other.join();
}

TEST_F(QueuedWritesTest, APageIsReadOffTheChatIndexWithoutSorting)
{
    // The paged reads as the table runs them, with their values in place.
    static QStringList statements;
    statements.clear();
    inDb([](SqliteConnection& c) {
        sqlite3_trace_v2(
            c.handle(), SQLITE_TRACE_STMT,
            [](unsigned, void*, void* stmt, void*) {
                char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt));
                statements << QString::fromUtf8(sql);
                sqlite3_free(sql);
                return 0;
            },
            nullptr);
    });
    inDb([&](SqliteConnection& c) {
        db_->chatHistoryTable().findHistory(c, "100", "200", {}, {}, 0, true);
        db_->chatHistoryTable().findHistory(c, "100", "200", {}, "fp", 0, true);
        db_->chatHistoryTable().findHistory(c, "100", "200", {}, {}, 1'700'000'000, true);
        sqlite3_trace_v2(c.handle(), 0, nullptr, nullptr);
    });
    ASSERT_EQ(statements.size(), 3);
    for (const QString& sql : std::as_const(statements)) {
        QStringList plan;
        inDb([&](SqliteConnection& c) {
            auto rs = c.executeQuery("EXPLAIN QUERY PLAN " + sql);
            while (rs && rs->next())
                plan << rs->stringForColumn(3);
        });
        const QString text = plan.join('\n');
        EXPECT_TRUE(text.contains("idx_chat_msg_page")) << text.toStdString();
        EXPECT_FALSE(text.contains("TEMP B-TREE")) << text.toStdString();
    }
}

} // namespace

// The write-ahead log is copied into the file on a connection of its own, so
// the log stays short although no commit copies it.
TEST_F(QueuedWritesTest, TheLogIsCopiedIntoTheFileInTheBackgroundAndStaysShort)
{
    DatabaseQueue& queue = MyDataBase::getDbQueue();
    queue.checkpointInBackground(8);
    const auto restore = qScopeGuard([&] { queue.checkpointInBackground(); });
    queue.waitForWrites();
    const qint64 logBefore = QFileInfo(queue.path() + "-wal").size(); // the schema's pages
    for (int i = 0; i < 60; ++i) {
        queue.write(insert(QStringLiteral("fp%1").arg(i)));
        queue.waitForCheckpoint();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM chat_msg"), 60);
    // Each copy finished before the next write, which then started the log over:
    // 60 rows of pages never made it longer.
    EXPECT_LE(QFileInfo(queue.path() + "-wal").size(), std::max<qint64>(logBefore, 40 * (4096 + 24)));

    // The file alone, without its log, holds what was copied.
    EXPECT_GE(rowsInTheFileAlone(queue.path()), 50);
}

// A clean exit leaves no history only in the log: SQLite drops a damaged or
// emptied log without a word, and with it whatever it held.
class StoreAtExitTest : public StoreFixture { };

TEST_F(StoreAtExitTest, ClosingAtExitCopiesTheWholeLogIntoTheFile)
{
    DatabaseQueue& queue = MyDataBase::getDbQueue();
    // Nothing copied in the background: every row below stays in the log.
    queue.checkpointInBackground(1 << 20);
    for (int i = 0; i < 30; ++i) {
        auto m = text("200", QStringLiteral("body %1").arg(i), QStringLiteral("fp%1").arg(i));
        queue.write(
            [this, m](SqliteConnection& c) { return db_->chatHistoryTable().insertHistory(c, "100", "200", m.get()); });
    }
    queue.waitForWrites();
    ASSERT_GT(QFileInfo(queue.path() + "-wal").size(), 30 * 24) << "the rows are in the log";
    MyDataBase::closeAtExit();
    EXPECT_FALSE(queue.isOpen());
    EXPECT_LE(QFileInfo(queue.path() + "-wal").size(), 0) << "the log is empty or gone";

    EXPECT_EQ(rowsInTheFileAlone(queue.path()), 30) << "every row is in the file itself";
}
