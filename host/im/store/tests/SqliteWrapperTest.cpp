#include "harness/TestSupport.h"
#include "im/store/DatabaseQueue.h"
#include "im/store/SqliteConnection.h"
#include "im/store/SqliteResultSet.h"
#include "os/DispatchQueue.h"

#include <QDir>
#include <QtConcurrent>
#include <gtest/gtest.h>

namespace {

QString dbPath()
{
    return QDir(testsupport::home()).filePath(QStringLiteral("wrapper.db"));
}

TEST(SqliteWrapper, BoundValuesKeepTheirKindAndAreNeverSqlText)
{
    DatabaseQueue queue(dbPath(), QStringLiteral("test.db"));
    ASSERT_TRUE(queue.isOpen());
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --");
    const qint64 big = (qint64(1) << 40) + 7;
    queue.inDatabase([&](SqliteConnection& db) {
        ASSERT_TRUE(db.executeUpdate(QStringLiteral("CREATE TABLE t (a TEXT, b INTEGER, c REAL, d BLOB)")));
        ASSERT_TRUE(db.executeUpdate(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?)"),
            { hostile, QVariant::fromValue<qlonglong>(big), 1.5, QByteArray("\0\1", 2) }));
        ASSERT_TRUE(db.executeUpdate(
            QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?)"), { QVariant(), QVariant(), QVariant(), QVariant() }));
        auto rs = db.executeQuery(QStringLiteral("SELECT a, b, c, d FROM t WHERE a = ?"), { hostile });
        ASSERT_TRUE(rs);
        ASSERT_TRUE(rs->next());
        EXPECT_EQ(rs->stringForColumn(0), hostile);
        EXPECT_EQ(rs->longForColumn(QStringLiteral("B")), big);
        EXPECT_DOUBLE_EQ(rs->doubleForColumn(2), 1.5);
        EXPECT_EQ(rs->value(3).toByteArray(), QByteArray("\0\1", 2));
        EXPECT_FALSE(rs->next());
        EXPECT_FALSE(rs->hadError());

        auto nulls = db.executeQuery(QStringLiteral("SELECT a, b FROM t WHERE a IS NULL"));
        ASSERT_TRUE(nulls && nulls->next());
        EXPECT_TRUE(nulls->columnIsNull(0));
        EXPECT_TRUE(nulls->stringForColumn(0).isNull());
        EXPECT_EQ(nulls->intOrDefault(1, -1), -1);
    });
}

TEST(SqliteWrapper, ErrorsAreReportedNotThrown)
{
    DatabaseQueue queue(dbPath(), QStringLiteral("test.db"));
    queue.inDatabase([&](SqliteConnection& db) {
        EXPECT_FALSE(db.executeUpdate(QStringLiteral("INSERT INTO missing VALUES (1)")));
        EXPECT_TRUE(db.lastErrorMessage().contains(QStringLiteral("missing")));
        EXPECT_EQ(db.executeQuery(QStringLiteral("SELECT nope FROM nowhere")), nullptr);
        // Wrong parameter count is refused rather than silently bound as NULL.
        ASSERT_TRUE(db.executeUpdate(QStringLiteral("CREATE TABLE IF NOT EXISTS u (a)")));
        EXPECT_FALSE(db.executeUpdate(QStringLiteral("INSERT INTO u VALUES (?)"), { 1, 2 }));
    });
    DatabaseQueue broken(QStringLiteral("/nonexistent-dir/x/y.db"), QStringLiteral("test.broken"));
    EXPECT_FALSE(broken.isOpen());
    bool ran = false;
    EXPECT_FALSE(broken.inDatabase([&](SqliteConnection&) { ran = true; }));
    EXPECT_FALSE(ran);
}

TEST(SqliteWrapper, DatabaseFilesAreOwnerOnly)
{
    const QString older = QDir(testsupport::home()).filePath(QStringLiteral("older.db"));
    {
        DatabaseQueue queue(older, QStringLiteral("test.db"));
        queue.inDatabase([](SqliteConnection& db) { db.executeUpdate(QStringLiteral("CREATE TABLE t (a)")); });
    }
    ASSERT_TRUE(
        QFile::setPermissions(older, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    for (const QString& path : { dbPath(), older }) {
        DatabaseQueue queue(path, QStringLiteral("test.db"));
        ASSERT_TRUE(queue.isOpen());
        EXPECT_TRUE(queue.inDatabase([](SqliteConnection& db) {
            EXPECT_TRUE(db.executeUpdate(QStringLiteral("CREATE TABLE IF NOT EXISTS t (a)")));
            EXPECT_TRUE(db.executeUpdate(QStringLiteral("INSERT INTO t VALUES (1)")));
        }));
        EXPECT_EQ(testsupport::fileMode(path), 0600u) << path.toStdString();
    }
}

TEST(SqliteWrapper, TransactionRollsBackWhenAsked)
{
    DatabaseQueue queue(dbPath(), QStringLiteral("test.db"));
    queue.inDatabase([](SqliteConnection& db) { db.executeUpdate(QStringLiteral("CREATE TABLE t (a INTEGER)")); });
    EXPECT_FALSE(queue.inTransaction([](SqliteConnection& db, bool& rollback) {
        db.executeUpdate(QStringLiteral("INSERT INTO t VALUES (1)"));
        rollback = true;
    }));
    EXPECT_TRUE(queue.inTransaction(
        [](SqliteConnection& db, bool&) { db.executeUpdate(QStringLiteral("INSERT INTO t VALUES (2)")); }));
    qint64 sum = -1;
    queue.inDatabase([&](SqliteConnection& db) {
        auto rs = db.executeQuery(QStringLiteral("SELECT SUM(a) FROM t"));
        if (rs && rs->next())
            sum = rs->longForColumn(0);
    });
    EXPECT_EQ(sum, 2);
}

TEST(SqliteWrapper, CallsFromManyThreadsAreSerialisedAndSynchronous)
{
    DatabaseQueue queue(dbPath(), QStringLiteral("test.db"));
    queue.inDatabase([](SqliteConnection& db) { db.executeUpdate(QStringLiteral("CREATE TABLE t (a INTEGER)")); });
    // Read-then-write without a transaction only stays exact when blocks never overlap.
    auto bump = [&queue] {
        for (int i = 0; i < 50; ++i) {
            queue.inDatabase([](SqliteConnection& db) {
                auto rs = db.executeQuery(QStringLiteral("SELECT COUNT(*) FROM t"));
                const qint64 n = rs && rs->next() ? rs->longForColumn(0) : -1;
                rs.reset();
                db.executeUpdate(QStringLiteral("INSERT INTO t VALUES (?)"), { QVariant::fromValue<qlonglong>(n) });
            });
        }
    };
    QList<QFuture<void>> runs;
    for (int i = 0; i < 4; ++i)
        runs << QtConcurrent::run(bump);
    for (auto& run : runs)
        run.waitForFinished();
    qint64 distinct = 0;
    queue.inDatabase([&](SqliteConnection& db) {
        auto rs = db.executeQuery(QStringLiteral("SELECT COUNT(DISTINCT a) FROM t"));
        if (rs && rs->next())
            distinct = rs->longForColumn(0);
    });
    EXPECT_EQ(distinct, 200);
}

} // namespace
