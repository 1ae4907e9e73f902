// A message database that cannot keep messages: a file found damaged at start
// or while running is kept aside and replaced, and a store that fails while
// running for another reason stops messaging. Either way the user is told, and no message is acknowledged to
// the server that was not stored.
#include "MessagingFixture.h"
#include "im/client/ChatSendFlow.h"
#include "im/client/MessageSender.h"
#include "im/store/CVXMessage.h"
#include "im/store/ChatHistoryTable.h"
#include "im/store/MyDataBase.h"
#include "im/store/SqliteConnection.h"
#include "im/store/SqliteResultSet.h"
#include "os/LibSqlite.h"
#include "os/Paths.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <sqlite3.h>

namespace {

QString storePath()
{
    return QDir(Paths::documents()).filePath(QString::fromLatin1(MyDataBase::DB_FILE_NAME));
}

// A store of an earlier run, with enough of the friend's history to span
// many pages, written straight into the file.
void writeEarlierStore(const QString& owner, const QString& peer)
{
    auto db = SqliteConnection::open(storePath());
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->executeUpdate(ChatHistoryTable::getCreateTableSQL()));
    ChatHistoryTable table;
    ASSERT_TRUE(db->beginTransaction());
    for (int i = 0; i < 200; ++i) {
        auto message = CVXMessage::createChatMsgEntity_OUTGO_TEXT(
            QStringLiteral("earlier message %1 ").arg(i) + QString(100, u'x'), QStringLiteral("fp-earlier-%1").arg(i));
        ASSERT_TRUE(table.insertHistory(*db, owner, peer, message.get()));
    }
    ASSERT_TRUE(db->commit());
}

bool acknowledged(FakeImServer& server, const QString& uid, const QString& fp)
{
    for (const QJsonObject& p : server.unacknowledged(uid))
        if (p.value(QStringLiteral("fp")).toString() == fp)
            return false;
    return true;
}

// Watches what SQLite asks of the disk for the message log, as the default
// file system of the process: whether bytes written to a "-wal" file since
// its last sync are still only in the system's cache (a power cut drops them).
class LogSyncWatch {
public:
    LogSyncWatch()
    {
        base_ = LIBSQLITE(sqlite3_vfs_find)(nullptr);
        vfs_ = *base_;
        vfs_.zName = "log-sync-watch";
        vfs_.szOsFile = int(sizeof(File)) + base_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &LogSyncWatch::open;
        LIBSQLITE(sqlite3_vfs_register)(&vfs_, 1);
    }
    ~LogSyncWatch()
    {
        // Files opened through it stay open past this object: they keep
        // their own methods, which only forward.
        LIBSQLITE(sqlite3_vfs_register)(base_, 1);
    }
    static bool logHasUnsyncedWrites() { return unsynced().load(); }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        bool log;
    };
    static std::atomic<bool>& unsynced()
    {
        static std::atomic<bool> flag { false };
        return flag;
    }
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags)
    {
        auto* self = static_cast<LogSyncWatch*>(vfs->pAppData);
        auto* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        file->log = (flags & SQLITE_OPEN_WAL) != 0;
        const int rc = self->base_->xOpen(self->base_, name, file->real, flags, outFlags);
        if (rc != SQLITE_OK || !file->real->pMethods) {
            file->base.pMethods = nullptr;
            return rc;
        }
        static sqlite3_io_methods methods = [&] {
            sqlite3_io_methods m = *file->real->pMethods;
            m.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
            m.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
                return real(f)->pMethods->xRead(real(f), b, n, at);
            };
            m.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
                if (reinterpret_cast<File*>(f)->log)
                    unsynced() = true;
                return real(f)->pMethods->xWrite(real(f), b, n, at);
            };
            m.xTruncate
                = [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); };
            m.xSync = [](sqlite3_file* f, int flags) {
                const int rc = real(f)->pMethods->xSync(real(f), flags);
                if (rc == SQLITE_OK && reinterpret_cast<File*>(f)->log)
                    unsynced() = false;
                return rc;
            };
            m.xFileSize
                = [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); };
            m.xLock = [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); };
            m.xUnlock = [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); };
            m.xCheckReservedLock
                = [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); };
            m.xFileControl
                = [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); };
            m.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
            m.xDeviceCharacteristics
                = [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); };
            m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
            };
            m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
            };
            m.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
            m.xShmUnmap
                = [](sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); };
            m.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
                return real(f)->pMethods->xFetch(real(f), at, n, out);
            };
            m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
                return real(f)->pMethods->xUnfetch(real(f), at, p);
            };
            return m;
        }();
        file->base.pMethods = &methods;
        return rc;
    }

    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs vfs_ {};
};

} // namespace

class MessageStoreFailureTest : public MessagingFixture {
protected:
    void SetUp() override
    {
        MessagingFixture::SetUp();
        // A home of its own: the store's file is checked when it is first opened.
        qputenv("TOLVANA_HOME", (testsupport::home() + QStringLiteral("/store")).toUtf8());
        MyDataBase::setStoreObserver([this](const MyDataBase::StoreEvent& event) { events << event; });
    }
    void TearDown() override
    {
        MessagingFixture::TearDown();
        MyDataBase::setStoreObserver({});
    }

    QList<MyDataBase::StoreEvent> events;

    // A friend's message from the server, which keeps it until it is acknowledged.
    QString receive(const QString& text)
    {
        const QString fp = FakeImServer::newFingerPrint();
        server->sendPacket(kMe, FakeImServer::commonData(kFriend, kMe, friendBody(kFriend, kMe, text), 3, fp));
        return fp;
    }

    // A damaged store found at start: kept as it was, a fresh one in its place,
    // the user told, and what arrives stored before it is acknowledged.
    void expectKeptAsideAndReplaced(const QByteArray& damaged)
    {
        ASSERT_TRUE(testsupport::writeFile(storePath(), damaged));
        loginMe();
        const QString kept = MyDataBase::damagedFileKeptAs();
        ASSERT_FALSE(kept.isEmpty());
        EXPECT_TRUE(kept.startsWith(storePath() + QStringLiteral(".damaged-"))) << kept.toStdString();
        EXPECT_EQ(testsupport::readFile(kept), damaged) << "the damaged file is kept, byte for byte";
        ASSERT_TRUE(testsupport::runUntil([&] { return !events.isEmpty(); }));
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events[0].kind, MyDataBase::StoreEvent::Kind::DamagedFileKeptAside);
        EXPECT_EQ(events[0].detail, kept);
        EXPECT_FALSE(MyDataBase::isFailed());

        const QString fp = receive("after the damage");
        ASSERT_TRUE(testsupport::runUntil([&] { return acknowledged(*server, kMe, fp); }));
        EXPECT_EQ(storedCount(kFriend), 1) << "the message is in the new store";
    }
};

TEST_F(MessageStoreFailureTest, AStoreWithAGarbledHeaderIsKeptAsideAndReplaced)
{
    writeEarlierStore(kMe, kFriend);
    QByteArray damaged = testsupport::readFile(storePath());
    damaged.replace(0, 16, QByteArray(16, '\xa5'));
    expectKeptAsideAndReplaced(damaged);
}

TEST_F(MessageStoreFailureTest, AStoreCutShortIsKeptAsideAndReplaced)
{
    writeEarlierStore(kMe, kFriend);
    const QByteArray whole = testsupport::readFile(storePath());
    ASSERT_GT(whole.size(), 8 * 4096);
    expectKeptAsideAndReplaced(whole.left(whole.size() / 2));
}

// The header and the schema are sound: only a walk of every page finds it.
TEST_F(MessageStoreFailureTest, AStoreOverwrittenInTheMiddleIsKeptAsideAndReplaced)
{
    writeEarlierStore(kMe, kFriend);
    QByteArray damaged = testsupport::readFile(storePath());
    ASSERT_GT(damaged.size(), 12 * 4096);
    damaged.replace(6 * 4096, 4096, QByteArray(4096, '\x7f'));
    expectKeptAsideAndReplaced(damaged);
}

// Damage that comes while the store is open: the write it spoils is written
// again into a fresh file, which keeps what comes after.
TEST_F(MessageStoreFailureTest, AStoreDamagedWhileRunningIsKeptAsideAndTheMessageKeptInAFreshOne)
{
    loginMe();
    const QString first = receive("kept in the first file");
    ASSERT_TRUE(testsupport::runUntil([&] { return acknowledged(*server, kMe, first); }));
    ASSERT_EQ(storedCount(kFriend), 1);
    MyDataBase::waitForWrites();

    // Another writer changes the file (so the store reads its pages again),
    // then the page of the message table is overwritten under it.
    qint64 root = 0;
    {
        auto other = SqliteConnection::open(storePath(), nullptr, false);
        ASSERT_TRUE(other);
        auto rs = other->executeQuery(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'chat_msg'"));
        ASSERT_TRUE(rs && rs->next());
        root = rs->longForColumn(0);
        rs.reset();
        ASSERT_TRUE(other->executeUpdate(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        ASSERT_TRUE(other->executeUpdate(QStringLiteral("PRAGMA user_version = 7")));
    }
    ASSERT_GT(root, 1);
    {
        QFile file(storePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek((root - 1) * 4096));
        ASSERT_EQ(file.write(QByteArray(4096, '\x7f')), 4096);
    }
    const QByteArray damaged = testsupport::readFile(storePath());

    const QString next = receive("after the damage");
    ASSERT_TRUE(testsupport::runUntil([&] { return !events.isEmpty(); }));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].kind, MyDataBase::StoreEvent::Kind::DamagedFileKeptAside);
    const QString kept = MyDataBase::damagedFileKeptAs();
    EXPECT_EQ(events[0].detail, kept);
    EXPECT_EQ(testsupport::readFile(kept), damaged) << "the damaged file is kept, byte for byte";
    ASSERT_TRUE(testsupport::runUntil([&] { return acknowledged(*server, kMe, next); }));
    EXPECT_FALSE(MyDataBase::isFailed());
    EXPECT_EQ(storedCount(kFriend), 1) << "the message is in the fresh store";
    const QString later = receive("and the next");
    ASSERT_TRUE(testsupport::runUntil([&] { return acknowledged(*server, kMe, later); }));
    EXPECT_EQ(storedCount(kFriend), 2);
}

TEST_F(MessageStoreFailureTest, AStoreThatFailsWhileRunningStopsMessagingAndAcknowledgesOnlyWhatItKept)
{
    loginMe();
    const QString first = receive("kept");
    ASSERT_TRUE(testsupport::runUntil([&] { return acknowledged(*server, kMe, first); }));
    EXPECT_EQ(storedCount(kFriend), 1);
    EXPECT_TRUE(events.isEmpty());

    // From now on the file refuses every new message row.
    {
        auto other = SqliteConnection::open(storePath());
        ASSERT_TRUE(other);
        ASSERT_TRUE(other->executeUpdate(QStringLiteral(
            "CREATE TRIGGER refuse_rows BEFORE INSERT ON chat_msg BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END")));
    }
    const QString lost = receive("not kept");
    ASSERT_TRUE(testsupport::runUntil([&] { return MyDataBase::isFailed(); }));
    ASSERT_TRUE(testsupport::runUntil([&] { return !events.isEmpty(); }));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].kind, MyDataBase::StoreEvent::Kind::Failed);
    settle();
    EXPECT_FALSE(acknowledged(*server, kMe, lost)) << "a message that was not stored is never acknowledged";

    // Messaging has stopped: what arrives is left with the server, sends are refused.
    const QString later = receive("while stopped");
    settle();
    EXPECT_FALSE(acknowledged(*server, kMe, later));
    EXPECT_EQ(server->resendUnacknowledged(kMe), 2);
    settle();
    EXPECT_FALSE(acknowledged(*server, kMe, lost));
    EXPECT_FALSE(acknowledged(*server, kMe, later));

    const int sentBefore = server->countOfType(2);
    QVariant completed;
    MessageSender::sendPlainTextMessageAsync(
        kFriend, "not sent", std::nullopt, [&](const QVariant&, const QVariant& code) { completed = code; });
    settle();
    EXPECT_TRUE(ui.toasts.contains("error:message_store_failed_send")) << ui.toasts.join('|').toStdString();
    EXPECT_EQ(server->countOfType(2), sentBefore) << "nothing is sent that could not be kept";
    EXPECT_EQ(completed, QVariant(ChatSendFlow::kRefused)) << "the caller hears it was refused";
    EXPECT_EQ(storedCount(kFriend), 1) << "what was stored stays";
}

TEST_F(MessageStoreFailureTest, AMessageFromAnUnknownSenderIsAcknowledgedOnlyOnceItIsStored)
{
    loginMe();
    // The sender is looked up on the server before the message is stored.
    http->setDelayMs(QString(), 300);
    const QString fp = FakeImServer::newFingerPrint();
    server->sendPacket(kMe, FakeImServer::commonData(kStranger, kMe, friendBody(kStranger, kMe, "who am I"), 3, fp));
    settle();
    EXPECT_FALSE(acknowledged(*server, kMe, fp)) << "not stored yet, so not acknowledged yet";
    ASSERT_TRUE(testsupport::runUntil([&] { return acknowledged(*server, kMe, fp); }, 10000));
    EXPECT_EQ(storedCount(kStranger), 1);
}

// The server will not send an acknowledged message again: what the store
// committed is on the disk, not only in the system's cache.
TEST_F(MessageStoreFailureTest, WhatIsAcknowledgedIsOnTheDisk)
{
    LogSyncWatch watch;
    loginMe();
    QStringList fps;
    for (int i = 0; i < 20; ++i)
        fps << receive(QStringLiteral("burst %1").arg(i));
    ASSERT_TRUE(testsupport::runUntil([&] {
        return std::all_of(fps.begin(), fps.end(), [&](const QString& fp) { return acknowledged(*server, kMe, fp); });
    }));
    MyDataBase::waitForWrites();
    EXPECT_EQ(storedCount(kFriend), 20);
    EXPECT_FALSE(LogSyncWatch::logHasUnsyncedWrites()) << "committed frames wait in the cache for a later sync";
}
