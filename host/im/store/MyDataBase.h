#pragma once
// The device's message database "sparrowtalk_pro.db" in the documents folder,
// shared by every account (rows carry their owner's IM user id).
//
// The database queue (one serial queue, one connection) is made on first use
// and lives for the process; MyDataBase itself is dropped at logout (clean) and
// made again, which re-runs the opening steps. Reads and other statements run
// through inDatabase/inTransaction, synchronously for the caller; stores that
// nobody waits for are queued with write/writeBatch and run in order before
// any later statement; a read nobody waits for (readInOrder) is queued with
// them, in their order. Blocks must not use the queue again. The file is kept
// in write-ahead-log mode with NORMAL sync. Safe to call from any thread.
//
// A file found damaged when the queue opens it (every page is checked, on the
// opener's thread), or after a write fails and the file then fails its check,
// is renamed aside (never deleted) and a fresh file takes its place at once;
// the writes of the round that failed are written again into it. A store
// whose damaged file cannot be moved, or that cannot keep a received message,
// is marked failed for the rest of the process: messaging stops (nothing is
// received, acknowledged or sent) until the app starts again. Both are told
// to the state observer.
#include "im/store/MessageStoreFile.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class AlarmsHistoryTable;
class ChatHistoryTable;
class DatabaseQueue;
class FriendsTable;
class GroupChatHistoryTable;
class SqliteConnection;

class MyDataBase {
public:
    static constexpr int TARGET_DB_VERSION = 12;
    static constexpr const char* DB_FILE_NAME = "sparrowtalk_pro.db";

    ~MyDataBase();

    static std::shared_ptr<MyDataBase> sharedInstance();
    // Opens (and migrates) the store on a background thread, so that the
    // first use on the main thread (the login's answer) finds it ready.
    static void openInBackground();
    // Runs then on the main queue once the store is open: at once when it is
    // (main thread), else from a later turn, the waiting for an open in
    // progress (openInBackground) done off the main thread. After a clean
    // meanwhile nothing is opened for it; then still runs (it checks its own
    // session).
    static void whenOpen(std::function<void()> then);
    // Whether the store in use was opened by a thread other than the main one.
    static bool isOpenedOffMain();
    static void clean();

    // The queue of the documents folder in use (the home can only move under test).
    static DatabaseQueue& getDbQueue();
    // At a clean exit: every open store's log is copied into its file and the
    // file closed (DatabaseQueue::close). Opens nothing.
    static void closeAtExit();
    static bool inDatabase(const std::function<void(SqliteConnection&)>& block);
    static bool inTransaction(const std::function<void(SqliteConnection&, bool& rollback)>& block);
    // Writes that the caller does not wait for (see DatabaseQueue).
    static void write(std::function<bool(SqliteConnection&)> write, std::function<void(bool)> done = {});
    static void writeBatch(QList<std::function<bool(SqliteConnection&)>> writes, std::function<void(bool)> done = {});
    // A read queued in line with the writes (see DatabaseQueue).
    static void readInOrder(std::function<void(SqliteConnection&)> read, std::function<void()> done = {});
    // A read run at once on the caller's thread while the queue is idle, else
    // not at all (false; see DatabaseQueue).
    static bool readIfIdle(const std::function<void(SqliteConnection&)>& read);
    static void waitForWrites();
    // Run on the main thread before each statement, read or wait of that
    // thread (not before queued writes): writes held back until the end of
    // the turn are queued by it first, so that the statement sees them.
    // The hook runs only once armed (main thread), at the next statement, and
    // is disarmed as it runs: whoever holds writes back arms it.
    static void setBeforeStatement(std::function<void()> hook);
    static void armBeforeStatement();

    using Write = std::function<bool(SqliteConnection&)>;
    using Done = std::function<void(bool)>;
    // Writes held back for a moment, to be stored in one commit with what
    // follows them: an outgoing message's row waits for its send state (its
    // ACK), and the recent-chat row saved meanwhile joins it. The held writes
    // are queued together, in order, before any other write, statement or
    // wait (from any thread), at the end of the turn a held write was
    // amended in, or kHoldMs after the first was held, whichever is first.
    static constexpr int kHoldMs = 100;
    static void holdWrite(const QString& key, Write write, Done done = {}); // main thread
    // Joins the held writes when some are held, queued at once otherwise.
    static void writeBesideHeld(Write write, Done done = {});
    // Runs amend under the hold's lock while the write held under key is
    // still held (its data may change until it is queued); whether it was.
    static bool amendHeldWrite(const QString& key, const std::function<void()>& amend);
    static void releaseHeldWrites();
    static bool hasHeldWrites();

    // What happened to the store, for the user to be told.
    using StoreEvent = MessageStoreFile::Event;
    using StoreObserver = MessageStoreFile::Observer;
    // Called on the main queue with every event, those before it was set included.
    static void setStoreObserver(StoreObserver observer);
    // Whether the store of the documents folder in use has failed.
    static bool isFailed();
    static void markFailed(const QString& why);
    // Where the damaged file of the documents folder in use was kept; empty when none was.
    static QString damagedFileKeptAs();

    // The settings every connection to the file gets, and the tables and
    // indexes of this version made in a fresh file, on the given connection.
    static void setUpConnection(SqliteConnection& db);
    static void createSchema(SqliteConnection& db);

    static bool createTable(const QString& sql);
    static bool dropTable(const QString& sql);
    static void createAllTables();
    static void migrateDatabase(int fromVersion, int toVersion);
    static void dropAllTables();

    // A missing text becomes the SQL NULL marker.
    static QVariant nullSafe(const QString& value);
    static void printErrorForDebug(SqliteConnection* db, const QString& tag);

    ChatHistoryTable& chatHistoryTable() const { return *chatHistoryTable_; }
    AlarmsHistoryTable& alarmsHistoryTable() const { return *alarmsHistoryTable_; }
    GroupChatHistoryTable& groupChatHistoryTable() const { return *groupChatHistoryTable_; }
    FriendsTable& friendsTable() const { return *friendsTable_; }

private:
    MyDataBase();
    static std::shared_ptr<MyDataBase> openLocked();

    std::unique_ptr<ChatHistoryTable> chatHistoryTable_;
    std::unique_ptr<AlarmsHistoryTable> alarmsHistoryTable_;
    std::unique_ptr<GroupChatHistoryTable> groupChatHistoryTable_;
    std::unique_ptr<FriendsTable> friendsTable_;
    bool openedOffMain_ = false;
};
