#include "im/store/MyDataBase.h"

#include "im/base/UserDefaultsToolKits.h"
#include "im/store/AlarmsHistoryTable.h"
#include "im/store/ChatHistoryTable.h"
#include "im/store/DatabaseQueue.h"
#include "im/store/FriendsTable.h"
#include "im/store/GroupChatHistoryTable.h"
#include "im/store/MessageStoreFile.h"
#include "im/store/SqliteConnection.h"
#include "im/store/SqliteResultSet.h"
#include "os/Clock.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "os/Paths.h"

#include <QDir>
#include <QMutex>
#include <QScopeGuard>
#include <QSet>
#include <atomic>
#include <map>
#include <optional>

namespace {

QMutex& instanceMutex()
{
    static QMutex m;
    return m;
}

std::shared_ptr<MyDataBase>& instance()
{
    static std::shared_ptr<MyDataBase> db;
    return db;
}

const char* const kIndexes[] = {
    "CREATE INDEX IF NOT EXISTS idx_chat_msg_query ON chat_msg(_acount_uid, _uid, _update_time)",
    "CREATE INDEX IF NOT EXISTS idx_chat_msg_fp ON chat_msg(finger_print_of_protocal)",
    "CREATE INDEX IF NOT EXISTS idx_chat_msg_date ON chat_msg(_acount_uid, _uid, date)",
    "CREATE INDEX IF NOT EXISTS idx_groupchat_msg_query ON groupchat_msg(_acount_uid, _gid, _update_time)",
    "CREATE INDEX IF NOT EXISTS idx_groupchat_msg_fp ON groupchat_msg(finger_print_of_protocal)",
    "CREATE INDEX IF NOT EXISTS idx_groupchat_msg_date ON groupchat_msg(_acount_uid, _gid, date)",
    // A chat's rows in row-id order: a page is read straight off this index,
    // whatever the size of the chat.
    "CREATE INDEX IF NOT EXISTS idx_chat_msg_page ON chat_msg(_acount_uid, _uid, _id)",
    "CREATE INDEX IF NOT EXISTS idx_groupchat_msg_page ON groupchat_msg(_acount_uid, _gid, _id)",
};

// A chat's recent-chat row, found by every message (version 12).
const char* const kAlarmsRowIndex
    = "CREATE INDEX IF NOT EXISTS idx_alarms_row ON alarms_history(_acount_uid, alarmType, dataId)";

// The alarms table's query index, filled with the table's name.
QString alarmsQueryIndex()
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS idx_alarms_query ON %1(_acount_uid, _update_time2025)")
        .arg(AlarmsHistoryTable::getTableName());
}

// The columns later versions added to both message tables: the send state
// (version 10) and the resent mark (version 11).
const char* const kSendStatusColumn = "send_status";
const char* const kResentColumn = "resent";

bool hasColumn(SqliteConnection& db, const QString& table, const QString& column)
{
    auto rs = db.executeQuery(
        QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?"), { table, column });
    return rs && rs->next() && rs->longForColumn(0) > 0;
}

bool tableExists(SqliteConnection& db, const QString& table)
{
    auto rs = db.executeQuery(
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), { table });
    return rs && rs->next() && rs->longForColumn(0) > 0;
}

// Adds an integer column to a message table that lacks it. Rows stored before
// it existed read NULL: delivered for the send state, not resent for the mark.
void addColumn(const QString& table, const char* name)
{
    MyDataBase::inDatabase([&](SqliteConnection& db) {
        const QString column = QLatin1String(name);
        if (!tableExists(db, table) || hasColumn(db, table, column))
            return;
        if (!db.executeUpdate(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER").arg(table, column)))
            // text-check: allow (log tag)
            MyDataBase::printErrorForDebug(&db, QStringLiteral("MyDataBase-升级"));
    });
}

// Counts the cleans: an opening asked for before one is not made after it.
quint64 cleanCount = 0; // under instanceMutex

std::function<void()>& beforeStatement()
{
    static std::function<void()> hook;
    return hook;
}
// Whether the hook has writes to hand over (main thread): a statement with
// nothing held pays no call.
bool beforeStatementArmed = false;
bool opening = false; // on the main thread, while it opens the store

// Queues the writes held back for the rest of the main thread's turn, ahead
// of a statement of that thread that may read what they write.
void runBeforeStatement()
{
    static bool running = false;
    if (!beforeStatementArmed || running || opening || !beforeStatement() || !DispatchQueue::main().isCurrent())
        return;
    running = true;
    beforeStatementArmed = false;
    beforeStatement()();
    running = false;
}

// The writes held until their send state is known (see holdWrite), shared by
// every thread: whoever writes or reads next queues them first, under the
// lock, so that nothing queued after them overtakes them.
struct HeldWrites {
    QMutex mutex;
    std::atomic<bool> any { false };
    DatabaseQueue* queue = nullptr;
    QList<std::pair<MyDataBase::Write, MyDataBase::Done>> writes;
    QSet<QString> keys;
    qint64 heldSinceMs = 0; // when the first of the writes held now was held
    bool turnEndQueued = false; // main thread
    // The deadline timer queued now (0: none). A timer dropped unrun (a
    // test's virtual clock going away) clears it too, so that the next held
    // write queues a timer of its own.
    std::atomic<quint64> deadline { 0 };
    quint64 deadlines = 0; // main thread

    // Forgets the keys; a handful keeps its table, which a send a message
    // would otherwise allocate and free again.
    void forgetKeys()
    {
        if (keys.size() > 64)
            keys.clear();
        else
            keys.removeIf([](const QString&) { return true; });
    }
};
HeldWrites& held()
{
    static auto* h = new HeldWrites;
    return *h;
}

void releaseHeld()
{
    HeldWrites& h = held();
    if (!h.any.load(std::memory_order_acquire))
        return;
    QMutexLocker lock(&h.mutex);
    if (!h.queue)
        return;
    h.queue->writeEach(std::move(h.writes));
    h.writes.clear();
    h.forgetKeys();
    h.queue = nullptr;
    h.any.store(false, std::memory_order_release);
}

// The deadline of the writes held now: they go kHoldMs after the first was
// held unless they went before. One timer at a time serves every round (a
// write held and released each message would otherwise make a timer each):
// when it comes early for the round held now, it waits again for the rest.
void queueDeadline(qint64 delayMs)
{
    struct Queued {
        quint64 id = 0;
        // Only while it is the one queued now.
        void clear() const
        {
            quint64 expected = id;
            held().deadline.compare_exchange_strong(expected, 0);
        }
        ~Queued() { clear(); }
    };
    HeldWrites& h = held();
    auto queued = std::make_shared<Queued>();
    queued->id = ++h.deadlines;
    h.deadline.store(queued->id);
    DispatchQueue::main().after(delayMs, [queued] {
        HeldWrites& h = held();
        qint64 left = 0;
        {
            QMutexLocker lock(&h.mutex);
            if (h.queue)
                left = h.heldSinceMs + MyDataBase::kHoldMs - Clock::current().nowMs();
        }
        if (left > 0) {
            queueDeadline(left);
            return;
        }
        queued->clear();
        releaseHeld();
    });
}

} // namespace

MyDataBase::MyDataBase() = default;
MyDataBase::~MyDataBase() = default;

std::shared_ptr<MyDataBase> MyDataBase::sharedInstance()
{
    QMutexLocker lock(&instanceMutex());
    return openLocked();
}

std::shared_ptr<MyDataBase> MyDataBase::openLocked()
{
    if (instance())
        return instance();
    const bool onMain = DispatchQueue::main().isCurrent();
    if (onMain)
        opening = true;
    const auto opened = qScopeGuard([onMain] {
        if (onMain)
            opening = false;
    });

    const int version = UserDefaultsToolKits::getDbVersion();
    const bool current = version == TARGET_DB_VERSION;
    Log::info(QStringLiteral("[sqlite-MyDataBase] 当前APP中的库版本：%1, 目标库版本：%2, 需要重建数据库吗？%3")
            .arg(version)
            .arg(TARGET_DB_VERSION)
            .arg(current ? QStringLiteral("【否】") : QStringLiteral("【是】")));
    if (!current) {
        Log::info(QStringLiteral("[sqlite-MyDataBase] 开始执行数据库增量迁移，从版本 %1 升级到版本 %2")
                .arg(version)
                .arg(TARGET_DB_VERSION));
        migrateDatabase(version, TARGET_DB_VERSION);
    }
    createAllTables();

    std::shared_ptr<MyDataBase> db(new MyDataBase());
    db->openedOffMain_ = !onMain;
    db->chatHistoryTable_ = std::make_unique<ChatHistoryTable>();
    db->alarmsHistoryTable_ = std::make_unique<AlarmsHistoryTable>();
    db->groupChatHistoryTable_ = std::make_unique<GroupChatHistoryTable>();
    db->friendsTable_ = std::make_unique<FriendsTable>();
    instance() = db;
    return db;
}

void MyDataBase::setBeforeStatement(std::function<void()> hook)
{
    beforeStatement() = std::move(hook);
}

void MyDataBase::armBeforeStatement()
{
    beforeStatementArmed = true;
}

void MyDataBase::holdWrite(const QString& key, Write write, Done done)
{
    DatabaseQueue& queue = getDbQueue();
    HeldWrites& h = held();
    {
        QMutexLocker lock(&h.mutex);
        if (h.queue && h.queue != &queue) {
            // The home moved under test: what was held belongs to the other file.
            h.queue->writeEach(std::move(h.writes));
            h.writes.clear();
            h.forgetKeys();
            h.queue = nullptr;
        }
        if (!h.queue) {
            h.queue = &queue;
            h.any.store(true, std::memory_order_release);
            h.heldSinceMs = Clock::current().nowMs();
        }
        h.writes.append({ std::move(write), std::move(done) });
        h.keys.insert(key);
    }
    if (h.deadline.load() == 0)
        queueDeadline(kHoldMs);
}

void MyDataBase::writeBesideHeld(Write write, Done done)
{
    HeldWrites& h = held();
    if (h.any.load(std::memory_order_acquire)) {
        DatabaseQueue& queue = getDbQueue();
        QMutexLocker lock(&h.mutex);
        if (h.queue == &queue) {
            h.writes.append({ std::move(write), std::move(done) });
            return;
        }
    }
    MyDataBase::write(std::move(write), std::move(done));
}

bool MyDataBase::amendHeldWrite(const QString& key, const std::function<void()>& amend)
{
    HeldWrites& h = held();
    if (!h.any.load(std::memory_order_acquire))
        return false;
    {
        QMutexLocker lock(&h.mutex);
        if (!h.keys.contains(key))
            return false;
        amend();
    }
    // What the writes waited for is known: they go at the end of this turn,
    // with the others amended in it (a burst's ACKs arrive together).
    if (!h.turnEndQueued && DispatchQueue::main().isCurrent()) {
        h.turnEndQueued = true;
        DispatchQueue::main().async([] {
            held().turnEndQueued = false;
            releaseHeld();
        });
    }
    return true;
}

void MyDataBase::releaseHeldWrites()
{
    releaseHeld();
}

bool MyDataBase::hasHeldWrites()
{
    return held().any.load(std::memory_order_acquire);
}

void MyDataBase::openInBackground()
{
    quint64 asked = 0;
    {
        QMutexLocker lock(&instanceMutex());
        if (instance())
            return;
        asked = cleanCount;
    }
    DispatchQueue::global().async([asked] {
        QMutexLocker lock(&instanceMutex());
        if (cleanCount == asked)
            openLocked();
    });
}

void MyDataBase::whenOpen(std::function<void()> then)
{
    quint64 asked = 0;
    {
        QMutexLocker lock(&instanceMutex());
        asked = cleanCount;
        if (instance()) {
            lock.unlock();
            then();
            return;
        }
    }
    DispatchQueue::global().async([asked, then = std::move(then)]() mutable {
        {
            // Held by the opener until the store is open.
            QMutexLocker lock(&instanceMutex());
            if (cleanCount == asked)
                openLocked();
        }
        DispatchQueue::main().async(std::move(then));
    });
}

bool MyDataBase::isOpenedOffMain()
{
    QMutexLocker lock(&instanceMutex());
    return instance() && instance()->openedOffMain_;
}

void MyDataBase::clean()
{
    // Writes still queued run against this instance's tables: they finish
    // (and are stored) before it goes. Not under the lock, which they take;
    // without an instance there is nothing to wait for (and no file to open).
    bool open = false;
    {
        QMutexLocker lock(&instanceMutex());
        open = static_cast<bool>(instance());
    }
    if (open)
        waitForWrites();
    QMutexLocker lock(&instanceMutex());
    ++cleanCount;
    instance().reset();
}

namespace {
struct QueueRegistry {
    QMutex mutex;
    std::map<QString, DatabaseQueue*> queues;
};
// The queues are never destroyed: they must outlive every static that may
// still run a statement while the process exits.
QueueRegistry& queueRegistry()
{
    static auto* registry = new QueueRegistry;
    return *registry;
}
} // namespace

void MyDataBase::closeAtExit()
{
    releaseHeld();
    QueueRegistry& registry = queueRegistry();
    QMutexLocker lock(&registry.mutex);
    for (auto& [path, queue] : registry.queues)
        queue->close();
}

DatabaseQueue& MyDataBase::getDbQueue()
{
    // One queue per file path for the life of the process. In the app the
    // documents folder never moves, so this is the one queue; tests move the
    // home between cases and get a queue per home.
    QueueRegistry& registry = queueRegistry();
    // Every statement asks for the queue: the folder is looked up (and made,
    // which costs file-system calls) only when the home has moved.
    // (Its bytes as they are: no text is decoded for the comparison.)
    static QByteArray lastHome;
    static DatabaseQueue* lastQueue = nullptr;
    QMutexLocker lock(&registry.mutex);
    const QByteArray home = qgetenv("TOLVANA_HOME");
    if (lastQueue && home == lastHome)
        return *lastQueue;
    const QString path = QDir(Paths::ensure(Paths::documents())).filePath(QString::fromLatin1(DB_FILE_NAME));
    auto& queue = registry.queues[path];
    if (!queue) {
        MessageStoreFile::keepAsideIfDamaged(path);
        queue = new DatabaseQueue(path, QStringLiteral("com.sparrowtalk.db.queue"));
        Log::info(QStringLiteral("[sqlite-MyDataBase] 数据库存储路径：%1").arg(path));
        if (!queue->isOpen())
            Log::error(QStringLiteral("[sqlite-MyDataBase] 数据库打开失败：%1").arg(queue->openError()));
        DatabaseQueue* opened = queue;
        queue->setWriteFailedHandler([path, opened](SqliteConnection& db) {
            const QString damage = MessageStoreFile::checkAfterFailedWrite(path, db);
            if (damage.isEmpty())
                return false;
            // Found damaged while open: the file goes aside, messaging goes
            // on at once in a fresh one with the tables of this version.
            bool keptAside = false;
            const bool open = opened->reopen([&] { keptAside = MessageStoreFile::keepAsideDamaged(path, damage); },
                [](SqliteConnection& fresh) {
                    setUpConnection(fresh);
                    createSchema(fresh);
                });
            if (!open)
                MessageStoreFile::markFailed(
                    path, QStringLiteral("a fresh file cannot be opened: %1").arg(opened->openError()));
            return keptAside && open;
        });
        queue->inDatabase([](SqliteConnection& db) { setUpConnection(db); });
        // The log's copy into the file syncs the disk: a send must not wait for it.
        queue->checkpointInBackground();
    }
    lastHome = home;
    lastQueue = queue;
    return *queue;
}

void MyDataBase::setUpConnection(SqliteConnection& db)
{
    // Write-ahead log with FULL sync: a commit returns once its frames are on
    // the disk, so a message acknowledged to the server (which will not send
    // it again) outlives a power cut. The queue commits the writes that wait
    // behind a commit together, so a burst pays for few syncs, and the log's
    // copy into the file syncs off the writer. Temporary pages in memory: a queued write's
    // savepoint copies every page it changes, and in a file of the system's
    // temporary folder that was a write call per page (a pull of a thousand
    // messages made hundreds), with the chats' text outside the home.
    if (!db.executeUpdate(QStringLiteral("PRAGMA journal_mode = WAL"))
        || !db.executeUpdate(QStringLiteral("PRAGMA synchronous = FULL"))
        || !db.executeUpdate(QStringLiteral("PRAGMA temp_store = MEMORY")))
        // text-check: allow (log tag)
        printErrorForDebug(&db, QStringLiteral("MyDataBase-日志模式"));
}

void MyDataBase::createSchema(SqliteConnection& db)
{
    QStringList statements { ChatHistoryTable::getCreateTableSQL(), AlarmsHistoryTable::getCreateTableSQL(),
        GroupChatHistoryTable::getCreateTableSQL(), FriendsTable::getCreateTableSQL() };
    for (const char* sql : kIndexes)
        statements << QString::fromLatin1(sql);
    statements << alarmsQueryIndex() << QString::fromLatin1(kAlarmsRowIndex);
    for (const QString& sql : std::as_const(statements))
        if (!db.executeUpdate(sql))
            // text-check: allow (log tag)
            printErrorForDebug(&db, QStringLiteral("MyDataBase-建表"));
}

void MyDataBase::setStoreObserver(StoreObserver observer)
{
    MessageStoreFile::setObserver(std::move(observer));
}

bool MyDataBase::isFailed()
{
    return MessageStoreFile::hasFailed(getDbQueue().path());
}

void MyDataBase::markFailed(const QString& why)
{
    MessageStoreFile::markFailed(getDbQueue().path(), why);
}

QString MyDataBase::damagedFileKeptAs()
{
    return MessageStoreFile::keptAs(getDbQueue().path());
}

bool MyDataBase::inDatabase(const std::function<void(SqliteConnection&)>& block)
{
    runBeforeStatement();
    releaseHeld();
    return getDbQueue().inDatabase(block);
}

bool MyDataBase::inTransaction(const std::function<void(SqliteConnection&, bool&)>& block)
{
    runBeforeStatement();
    releaseHeld();
    return getDbQueue().inTransaction(block);
}

void MyDataBase::write(std::function<bool(SqliteConnection&)> write, std::function<void(bool)> done)
{
    releaseHeld();
    getDbQueue().write(std::move(write), std::move(done));
}

void MyDataBase::writeBatch(QList<std::function<bool(SqliteConnection&)>> writes, std::function<void(bool)> done)
{
    releaseHeld();
    getDbQueue().writeBatch(std::move(writes), std::move(done));
}

void MyDataBase::readInOrder(std::function<void(SqliteConnection&)> read, std::function<void()> done)
{
    runBeforeStatement();
    releaseHeld();
    getDbQueue().readInOrder(std::move(read), std::move(done));
}

bool MyDataBase::readIfIdle(const std::function<void(SqliteConnection&)>& read)
{
    runBeforeStatement();
    releaseHeld();
    return getDbQueue().readIfIdle(read);
}

void MyDataBase::waitForWrites()
{
    runBeforeStatement();
    releaseHeld();
    getDbQueue().waitForWrites();
}

bool MyDataBase::createTable(const QString& sql)
{
    bool ok = false;
    inDatabase([&](SqliteConnection& db) {
        ok = db.executeUpdate(sql);
        if (!ok)
            // text-check: allow (log tag)
            printErrorForDebug(&db, QStringLiteral("MyDataBase-建表"));
    });
    return ok;
}

bool MyDataBase::dropTable(const QString& sql)
{
    Log::info(QStringLiteral("[sqlite-MyDataBase] 正在尝试删除表：%1").arg(sql));
    bool ok = false;
    inDatabase([&](SqliteConnection& db) {
        ok = db.executeUpdate(sql);
        if (!ok)
            // text-check: allow (log tag)
            printErrorForDebug(&db, QStringLiteral("MyDataBase-删表"));
    });
    return ok;
}

void MyDataBase::createAllTables()
{
    Log::info(QStringLiteral("[sqlite-MyDataBase] 正在尝试新建数据库表结构."));
    createTable(ChatHistoryTable::getCreateTableSQL());
    createTable(AlarmsHistoryTable::getCreateTableSQL());
    createTable(GroupChatHistoryTable::getCreateTableSQL());
    createTable(FriendsTable::getCreateTableSQL());
    // A file of an older version keeps its tables; give them what this
    // version reads before anything reads them.
    for (const char* column : { kSendStatusColumn, kResentColumn }) {
        addColumn(ChatHistoryTable::getTableName(), column);
        addColumn(GroupChatHistoryTable::getTableName(), column);
    }
    for (const char* sql : kIndexes)
        createTable(QString::fromLatin1(sql));
    createTable(alarmsQueryIndex());
    createTable(QString::fromLatin1(kAlarmsRowIndex));
    UserDefaultsToolKits::saveDbVersion(TARGET_DB_VERSION);
}

void MyDataBase::migrateDatabase(int fromVersion, int toVersion)
{
    // Tables and indexes are created when missing; version 10 added the send
    // state to the message tables, version 11 the resent mark, version 12 the
    // index that finds a chat's recent-chat row. The stored version lives in the defaults,
    // not in the file, so the step checks the table itself and is run again by
    // createAllTables on every opening.
    Log::info(QStringLiteral("[sqlite-MyDataBase] 开始数据库增量迁移: %1 -> %2").arg(fromVersion).arg(toVersion));
    if (fromVersion < 10 && toVersion >= 10) {
        addColumn(ChatHistoryTable::getTableName(), kSendStatusColumn);
        addColumn(GroupChatHistoryTable::getTableName(), kSendStatusColumn);
    }
    if (fromVersion < 11 && toVersion >= 11) {
        addColumn(ChatHistoryTable::getTableName(), kResentColumn);
        addColumn(GroupChatHistoryTable::getTableName(), kResentColumn);
    }
    if (fromVersion < 12 && toVersion >= 12) {
        MyDataBase::inDatabase([](SqliteConnection& db) {
            if (tableExists(db, AlarmsHistoryTable::getTableName())
                && !db.executeUpdate(QString::fromLatin1(kAlarmsRowIndex)))
                // text-check: allow (log tag)
                MyDataBase::printErrorForDebug(&db, QStringLiteral("MyDataBase-升级"));
        });
    }
    UserDefaultsToolKits::saveDbVersion(toVersion);
    Log::info(QStringLiteral("[sqlite-MyDataBase] 数据库增量迁移完成"));
}

void MyDataBase::dropAllTables()
{
    Log::info(QStringLiteral("[sqlite-MyDataBase] 删除之前的数据库表结构."));
    for (const QString& name : { ChatHistoryTable::getTableName(), AlarmsHistoryTable::getTableName(),
             GroupChatHistoryTable::getTableName(), FriendsTable::getTableName() })
        dropTable(QStringLiteral("DROP TABLE IF EXISTS '%1'").arg(name));
}

QVariant MyDataBase::nullSafe(const QString& value)
{
    return value.isNull() ? QVariant() : QVariant(value);
}

void MyDataBase::printErrorForDebug(SqliteConnection* db, const QString& tag)
{
    if (!db)
        return;
    Log::error(QStringLiteral("[sqlite-ErrorDebug-%1] errorMsg=%2, errorCode=%3")
            .arg(tag, db->lastErrorMessage(), QString::number(db->lastErrorCode())));
}
