// The checks of the message database's file: at opening, a damaged file is
// told from a sound one (and from a new, empty one) by its header and schema;
// after a failed write, by SQLite's own check of every page.
#include "im/store/MessageStoreFile.h"

#include "harness/TestSupport.h"
#include "im/store/CVXMessage.h"
#include "im/store/ChatHistoryTable.h"
#include "im/store/SqliteConnection.h"
#include "im/store/SqliteResultSet.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A sound file of many pages, without a journal left beside it.
QByteArray soundStore(const QString& path)
{
    {
        auto db = SqliteConnection::open(path);
        EXPECT_TRUE(db && db->executeUpdate(ChatHistoryTable::getCreateTableSQL()));
        ChatHistoryTable table;
        EXPECT_TRUE(db->beginTransaction());
        for (int i = 0; i < 200; ++i) {
            auto m = CVXMessage::createChatMsgEntity_OUTGO_TEXT(QString(100, u'x'), QStringLiteral("fp-%1").arg(i));
            EXPECT_TRUE(table.insertHistory(*db, QStringLiteral("1"), QStringLiteral("2"), m.get()));
        }
        EXPECT_TRUE(db->commit());
    }
    return testsupport::readFile(path);
}

// The files a process leaves when it ends without closing a store in WAL
// mode: the recent rows sit only in the log, which its index describes.
struct LeftOpen {
    QByteArray db, wal, shm;
};
LeftOpen storeLeftOpen(const QString& path)
{
    auto db = SqliteConnection::open(path);
    EXPECT_TRUE(db && db->executeUpdate(QStringLiteral("PRAGMA journal_mode = WAL")));
    EXPECT_TRUE(db->executeUpdate(QStringLiteral("PRAGMA wal_autocheckpoint = 0")));
    EXPECT_TRUE(db->executeUpdate(ChatHistoryTable::getCreateTableSQL()));
    ChatHistoryTable table;
    for (int i = 0; i < 20; ++i) {
        auto m = CVXMessage::createChatMsgEntity_OUTGO_TEXT(
            QStringLiteral("recent %1").arg(i), QStringLiteral("fp-%1").arg(i));
        EXPECT_TRUE(table.insertHistory(*db, QStringLiteral("1"), QStringLiteral("2"), m.get()));
    }
    return { testsupport::readFile(path), testsupport::readFile(path + QStringLiteral("-wal")),
        testsupport::readFile(path + QStringLiteral("-shm")) };
}

} // namespace

// The recent history of a store left open lives in its log: a log emptied,
// cut or damaged would be dropped by SQLite without a word.
TEST(MessageStoreFile, ALogThatDoesNotMatchItsIndexKeepsTheWholeStoreAside)
{
    const QString dir = testsupport::home();
    const LeftOpen open = storeLeftOpen(dir + QStringLiteral("/open.db"));
    ASSERT_GT(open.wal.size(), 32 + 4096);
    ASSERT_GE(open.shm.size(), 136);
    QByteArray badHeader = open.wal;
    badHeader[12] = char(badHeader[12] ^ 0x55);
    QByteArray otherSalt = open.wal;
    otherSalt[16] = char(otherSalt[16] ^ 0x01);
    const struct {
        const char* what;
        QByteArray wal;
        bool damaged;
    } cases[] = {
        { "as left", open.wal, false },
        { "log emptied", QByteArray(), true },
        { "log cut short", open.wal.left(open.wal.size() / 2), true },
        { "log header damaged", badHeader, true },
        { "log of another round", otherSalt, true },
        { "log shorter than its header", open.wal.left(10), true },
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString path = dir + QStringLiteral("/wal-%1.db").arg(++n);
        ASSERT_TRUE(testsupport::writeFile(path, open.db));
        ASSERT_TRUE(testsupport::writeFile(path + QStringLiteral("-wal"), c.wal));
        ASSERT_TRUE(testsupport::writeFile(path + QStringLiteral("-shm"), open.shm));
        MessageStoreFile::keepAsideIfDamaged(path);
        const QString kept = MessageStoreFile::keptAs(path);
        EXPECT_EQ(!kept.isEmpty(), c.damaged) << c.what;
        if (!c.damaged) {
            auto db = SqliteConnection::open(path, nullptr, false);
            ASSERT_TRUE(db);
            auto rs = db->executeQuery(QStringLiteral("SELECT COUNT(*) FROM ") + ChatHistoryTable::getTableName());
            ASSERT_TRUE(rs && rs->next());
            EXPECT_EQ(rs->longForColumn(0), 20) << "the recent rows are read from the log";
            continue;
        }
        EXPECT_EQ(testsupport::readFile(kept), open.db) << c.what;
        EXPECT_EQ(testsupport::readFile(kept + QStringLiteral("-wal")), c.wal) << c.what << ": the log goes with it";
        EXPECT_EQ(testsupport::readFile(kept + QStringLiteral("-shm")), open.shm) << c.what;
        for (const char* suffix : { "", "-wal", "-shm" })
            EXPECT_FALSE(QFile::exists(path + QLatin1String(suffix))) << c.what << suffix;
    }
}

TEST(MessageStoreFile, OnlyADamagedFileIsKeptAsideAndItsBytesStayAsTheyWere)
{
    const QString dir = testsupport::home();
    const QByteArray sound = soundStore(dir + QStringLiteral("/sound.db"));
    ASSERT_GT(sound.size(), 8 * 4096);
    QByteArray garbled = sound;
    garbled.replace(0, 16, QByteArray(16, '\0'));
    QByteArray badPageSize = sound;
    badPageSize[16] = 0x03;
    const struct {
        const char* what;
        QByteArray bytes;
        bool damaged;
    } cases[] = {
        { "sound", sound, false },
        // SQLite writes a store's header with its first table: an empty file
        // where a store was is one whose history went.
        { "emptied", QByteArray(), true },
        { "garbled header", garbled, true },
        { "page size not a power of two", badPageSize, true },
        { "cut short", sound.left(sound.size() / 2), true },
        { "shorter than a header", sound.left(50), true },
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString path = dir + QStringLiteral("/case-%1.db").arg(++n);
        ASSERT_TRUE(testsupport::writeFile(path, c.bytes));
        MessageStoreFile::keepAsideIfDamaged(path);
        const QString kept = MessageStoreFile::keptAs(path);
        EXPECT_EQ(!kept.isEmpty(), c.damaged) << c.what;
        EXPECT_FALSE(MessageStoreFile::hasFailed(path)) << c.what;
        if (c.damaged) {
            EXPECT_EQ(testsupport::readFile(kept), c.bytes) << c.what;
            EXPECT_FALSE(QFile::exists(path)) << c.what << ": the place is free for a fresh file";
        } else {
            EXPECT_EQ(testsupport::readFile(path), c.bytes) << c.what << ": left where it was";
        }
    }
}

TEST(MessageStoreFile, AFailedWriteOnADamagedFileFailsTheStore)
{
    const QString path = testsupport::home() + QStringLiteral("/store.db");
    QByteArray bytes = soundStore(path);
    // A page in the middle of the table overwritten: the header stays sound.
    bytes.replace(5 * 4096, 4096, QByteArray(4096, '\x7f'));
    ASSERT_TRUE(testsupport::writeFile(path, bytes));
    auto db = SqliteConnection::open(path);
    ASSERT_TRUE(db);

    const QString soundPath = testsupport::home() + QStringLiteral("/sound.db");
    soundStore(soundPath);
    auto sound = SqliteConnection::open(soundPath);
    ASSERT_TRUE(sound);

    MessageStoreFile::checkAfterFailedWrite(soundPath, *sound);
    EXPECT_FALSE(MessageStoreFile::hasFailed(soundPath)) << "a write refused for its own reasons leaves a sound store";
    MessageStoreFile::checkAfterFailedWrite(path, *db);
    EXPECT_TRUE(MessageStoreFile::hasFailed(path));
}
