// The checks of the message database's file: at opening, a damaged file is
// told from a sound one (and from a new, empty one) by its header, its log,
// its schema and SQLite's own check of every page; after a failed write, by
// that check again.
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
// mode: the recent rows sit only in the log, which its index describes. With
// the log begun again, 20 rows went into the file by a checkpoint, and the
// 21st row's frames of the log's second round lie over the start of the first
// round's, whose others stay after them.
struct LeftOpen {
    QByteArray db, wal, shm;
};
LeftOpen storeLeftOpen(const QString& path, bool logBegunAgain = false)
{
    auto db = SqliteConnection::open(path);
    EXPECT_TRUE(db && db->executeUpdate(QStringLiteral("PRAGMA journal_mode = WAL")));
    EXPECT_TRUE(db->executeUpdate(QStringLiteral("PRAGMA wal_autocheckpoint = 0")));
    EXPECT_TRUE(db->executeUpdate(ChatHistoryTable::getCreateTableSQL()));
    ChatHistoryTable table;
    for (int i = 0; i < (logBegunAgain ? 21 : 20); ++i) {
        if (i == 20) {
            auto checkpoint = db->executeQuery(QStringLiteral("PRAGMA wal_checkpoint(RESTART)"));
            EXPECT_TRUE(checkpoint && checkpoint->next() && checkpoint->longForColumn(0) == 0);
        }
        auto m = CVXMessage::createChatMsgEntity_OUTGO_TEXT(
            QStringLiteral("recent %1").arg(i), QStringLiteral("fp-%1").arg(i));
        EXPECT_TRUE(table.insertHistory(*db, QStringLiteral("1"), QStringLiteral("2"), m.get()));
    }
    return { testsupport::readFile(path), testsupport::readFile(path + QStringLiteral("-wal")),
        testsupport::readFile(path + QStringLiteral("-shm")) };
}

// Bytes without a pattern (a fixed seed: the same every run).
QByteArray noise(int size)
{
    QByteArray bytes(size, '\0');
    quint32 x = 0x2545f491;
    for (char& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = char(x >> 24);
    }
    return bytes;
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
    // SQLite replays a log up to its first frame that does not check: one
    // overwritten in the middle would take the rows after it along.
    constexpr int kFrame = 24 + 4096;
    const int frames = int((open.wal.size() - 32) / kFrame);
    ASSERT_GE(frames, 6);
    QByteArray middleFrame = open.wal;
    middleFrame.replace(32 + (frames / 2) * kFrame + 24, 4096, QByteArray(4096, '\x7f'));
    QByteArray middleHeader = open.wal;
    middleHeader.replace(32 + (frames / 2) * kFrame, 24, QByteArray(24, '\0'));
    // A crash while a frame was written leaves it torn at the end: nothing
    // committed is after it.
    const QByteArray tornAtTheEnd = open.wal + QByteArray(kFrame / 2, '\x33');
    QByteArray lastTorn = open.wal + open.wal.mid(32 + (frames - 1) * kFrame, kFrame);
    lastTorn.replace(lastTorn.size() - 100, 100, QByteArray(100, '\x01'));
    // The last committed frame is as much committed as one in the middle.
    QByteArray lastOverwritten = open.wal;
    lastOverwritten.replace(open.wal.size() - 1024, 1024, QByteArray(1024, '\x7f'));
    // The whole last frame, its header with its salts too, overwritten: the
    // frame no longer tells its round, yet was written in this one.
    QByteArray lastFrameGone = open.wal;
    lastFrameGone.replace(open.wal.size() - kFrame, kFrame, noise(kFrame));
    QByteArray lastFrameZeroed = open.wal;
    lastFrameZeroed.replace(open.wal.size() - kFrame, kFrame, QByteArray(kFrame, '\0'));
    // A log begun again: the frames of its first round lie after the second's.
    const LeftOpen restarted = storeLeftOpen(dir + QStringLiteral("/restarted.db"), true);
    ASSERT_GT(restarted.wal.size(), 32 + 6 * kFrame);
    // What a stop while writing leaves after the last frame: a frame header alone.
    const QByteArray lastHeaderAlone = open.wal + open.wal.mid(32 + (frames - 1) * kFrame, 24);
    const struct {
        const char* what;
        QByteArray wal;
        bool damaged;
        bool withIndex = true;
        int rows = 20; // those SQLite reads when the store is kept; -1: those of the frames left
        const LeftOpen* store = nullptr; // the store the log is of; `open` when none
    } cases[] = {
        { "the whole last frame overwritten", lastFrameGone, true },
        { "the whole last frame overwritten, without its index", lastFrameGone, true, false },
        { "the whole last frame zeroed, without its index", lastFrameZeroed, true, false },
        { "a log begun again", restarted.wal, false, true, 21, &restarted },
        { "a log begun again, without its index", restarted.wal, false, false, 21, &restarted },
        { "as left", open.wal, false },
        { "as left, without its index", open.wal, false, false },
        { "the last frame overwritten", lastOverwritten, true },
        { "the last frame overwritten, without its index", lastOverwritten, true, false },
        { "log cut in half, without its index", open.wal.left(open.wal.size() / 2), true, false },
        { "log cut inside a frame header, without its index", open.wal.left(32 + (frames / 2) * kFrame + 10), true,
            false },
        // Whole frames alone look like a log of fewer writes.
        { "log cut at a frame's end, without its index", open.wal.left(32 + (frames / 2) * kFrame), false, false, -1 },
        { "a frame header alone at the end, without its index", lastHeaderAlone, false, false },
        { "a frame torn at the end, without its index", tornAtTheEnd, false, false },
        { "log emptied", QByteArray(), true },
        { "log cut short", open.wal.left(open.wal.size() / 2), true },
        { "log header damaged", badHeader, true },
        { "log of another round", otherSalt, true },
        { "log shorter than its header", open.wal.left(10), true },
        { "a frame's page overwritten in the middle", middleFrame, true },
        { "a frame's header overwritten in the middle", middleHeader, true },
        { "a frame torn at the end", tornAtTheEnd, false },
        { "a copy of the last frame torn after it", lastTorn, false },
    };
    int n = 0;
    for (const auto& c : cases) {
        const LeftOpen& store = c.store ? *c.store : open;
        const QString path = dir + QStringLiteral("/wal-%1.db").arg(++n);
        ASSERT_TRUE(testsupport::writeFile(path, store.db));
        ASSERT_TRUE(testsupport::writeFile(path + QStringLiteral("-wal"), c.wal));
        if (c.withIndex)
            ASSERT_TRUE(testsupport::writeFile(path + QStringLiteral("-shm"), store.shm));
        MessageStoreFile::keepAsideIfDamaged(path);
        const QString kept = MessageStoreFile::keptAs(path);
        EXPECT_EQ(!kept.isEmpty(), c.damaged) << c.what;
        if (!c.damaged) {
            auto db = SqliteConnection::open(path, nullptr, false);
            ASSERT_TRUE(db);
            auto rs = db->executeQuery(QStringLiteral("SELECT COUNT(*) FROM ") + ChatHistoryTable::getTableName());
            ASSERT_TRUE(rs && rs->next());
            if (c.rows >= 0)
                EXPECT_EQ(rs->longForColumn(0), c.rows) << c.what << ": the recent rows are read from the log";
            continue;
        }
        EXPECT_EQ(testsupport::readFile(kept), store.db) << c.what;
        EXPECT_EQ(testsupport::readFile(kept + QStringLiteral("-wal")), c.wal) << c.what << ": the log goes with it";
        EXPECT_EQ(testsupport::readFile(kept + QStringLiteral("-shm")), c.withIndex ? store.shm : QByteArray())
            << c.what;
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
    // The header and the schema stay sound; a page of the table does not.
    QByteArray middle = sound;
    middle.replace(5 * 4096, 4096, QByteArray(4096, '\x7f'));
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
        { "a page in the middle overwritten", middle, true },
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

TEST(MessageStoreFile, AFailedWriteOnADamagedFileFindsTheDamage)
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

    EXPECT_EQ(MessageStoreFile::checkAfterFailedWrite(soundPath, *sound), QString())
        << "a write refused for its own reasons leaves a sound store";
    EXPECT_NE(MessageStoreFile::checkAfterFailedWrite(path, *db), QString());
    EXPECT_FALSE(MessageStoreFile::hasFailed(path)) << "a damaged file is put aside, not the store failed";
}
