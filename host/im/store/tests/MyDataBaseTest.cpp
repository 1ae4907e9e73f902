#include "StoreFixture.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/store/AlarmsHistoryTable.h"
#include "im/store/ChatHistoryTable.h"
#include "im/store/FriendsTable.h"
#include "im/store/GroupChatHistoryTable.h"
#include "os/Paths.h"
#include "os/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

namespace {

QStringList schemaNames(const QString& kind)
{
    QStringList names;
    MyDataBase::inDatabase([&](SqliteConnection& db) {
        auto rs = db.executeQuery(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%' ORDER BY name"),
            { kind });
        while (rs && rs->next())
            names << rs->stringForColumn(0);
    });
    return names;
}

using MyDataBaseTest = StoreFixture;

TEST_F(MyDataBaseTest, FreshDatabaseCreatesTablesIndexesAndVersion)
{
    EXPECT_TRUE(QFile::exists(QDir(Paths::documents()).filePath("sparrowtalk_pro.db")));
    EXPECT_EQ(schemaNames("table"), QStringList({ "alarms_history", "chat_msg", "friends_list", "groupchat_msg" }));
    EXPECT_EQ(schemaNames("index"),
        QStringList({ "idx_alarms_query", "idx_alarms_row", "idx_chat_msg_date", "idx_chat_msg_fp", "idx_chat_msg_page",
            "idx_chat_msg_query", "idx_groupchat_msg_date", "idx_groupchat_msg_fp", "idx_groupchat_msg_page",
            "idx_groupchat_msg_query" }));
    EXPECT_EQ(UserDefaults::standard().stringForKey("__current_db_version__"), "12");
}

TEST_F(MyDataBaseTest, AnyOtherStoredVersionIsRecordedAsTheCurrentOneWithoutLosingRows)
{
    inDb([&](SqliteConnection& c) {
        ASSERT_TRUE(db_->chatHistoryTable().insertHistory(c, "100", "200", text("200", "kept", "fp").get()));
    });
    // nullptr stands for a device that never stored a version (read as -1).
    for (const char* stored : { "8", "13", "9", "10", "11", "12", static_cast<const char*>(nullptr) }) {
        if (stored)
            UserDefaults::standard().setString("__current_db_version__", stored);
        else
            UserDefaults::standard().removeObjectForKey("__current_db_version__");
        testsupport::LogCapture log;
        MyDataBase::clean();
        MyDataBase::sharedInstance();
        EXPECT_EQ(log.contains("开始数据库增量迁移"), QString(stored) != "12") << stored;
        EXPECT_EQ(log.contains(QStringLiteral("从版本 %1 升级到版本 12").arg(stored ? stored : "-1")),
            QString(stored) != "12")
            << stored;
        EXPECT_EQ(UserDefaultsToolKits::getDbVersion(), 12);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM chat_msg"), 1);
    }
}

TEST_F(MyDataBaseTest, OlderTableWithoutIndexedColumnStillOpens)
{
    // A table left by an older version keeps its columns; its failing index is
    // logged and the opening goes on.
    MyDataBase::clean();
    inDb([](SqliteConnection& c) {
        c.executeUpdate("DROP TABLE alarms_history");
        c.executeUpdate("DROP INDEX IF EXISTS idx_alarms_query");
        c.executeUpdate("CREATE TABLE alarms_history (_id INTEGER PRIMARY KEY, _acount_uid TEXT)");
    });
    testsupport::LogCapture log;
    ASSERT_TRUE(MyDataBase::sharedInstance());
    EXPECT_TRUE(log.contains("[sqlite-ErrorDebug-MyDataBase-建表]"));
    EXPECT_EQ(UserDefaultsToolKits::getDbVersion(), 12);
}

TEST_F(MyDataBaseTest, QueueOutlivesLogoutAndServesTheNextAccount)
{
    DatabaseQueue* before = &MyDataBase::getDbQueue();
    inDb([&](SqliteConnection& c) {
        db_->chatHistoryTable().insertHistory(c, "100", "200", text("100", "a", "f1").get());
    });
    MyDataBase::clean();
    login("300");
    auto again = MyDataBase::sharedInstance();
    EXPECT_NE(again.get(), nullptr);
    EXPECT_EQ(&MyDataBase::getDbQueue(), before);
    inDb([&](SqliteConnection& c) {
        EXPECT_TRUE(again->chatHistoryTable().findHistory(c, "300", "200", {}, {}, 0, true).isEmpty());
        EXPECT_EQ(again->chatHistoryTable().findHistory(c, "100", "200", {}, {}, 0, true).size(), 1);
    });
}

// Who needs the store while it opens beside the login is told from a later
// turn once it is open, not held on the main thread; an open store answers
// at once.
TEST_F(MyDataBaseTest, WhenOpenWaitsForTheStoreOffTheMainThread)
{
    int told = 0;
    MyDataBase::whenOpen([&] { ++told; });
    EXPECT_EQ(told, 1) << "open already: at once";

    MyDataBase::clean();
    MyDataBase::openInBackground();
    bool open = false;
    MyDataBase::whenOpen([&] {
        ++told;
        open = MyDataBase::isOpenedOffMain();
    });
    EXPECT_EQ(told, 1) << "the caller's turn goes on";
    ASSERT_TRUE(testsupport::runUntil([&] { return told == 2; }));
    EXPECT_TRUE(open) << "opened off the main thread, before it was told";
}

TEST_F(MyDataBaseTest, FriendsTableStatementMatchesTheStoredSchema)
{
    EXPECT_EQ(FriendsTable::getCreateTableSQL(),
        "CREATE TABLE IF NOT EXISTS 'friends_list' ('_id' INTEGER PRIMARY KEY AUTOINCREMENT, 'owner_uid' TEXT "
        "NOT NULL, 'friend_uid' TEXT NOT NULL, 'nickname' TEXT, 'user_mail' TEXT, 'user_sex' TEXT, "
        "'avatar_file' TEXT, 'whats_up' TEXT, 'user_desc' TEXT, 'user_type' TEXT, 'live_status' INTEGER "
        "DEFAULT 0, 'friend_remark' TEXT, 'friend_mobile' TEXT, 'friend_more_desc' TEXT, 'register_time' TEXT, "
        "'latest_login_time' TEXT, 'update_time' TIMESTAMP DEFAULT (datetime('now', 'localtime')), "
        "UNIQUE('owner_uid', 'friend_uid') ON CONFLICT REPLACE)");
}

} // namespace

// The main thread's hook before a statement runs only once armed (writes are
// held), and what it queues, like the writes held for their send state, goes
// before the statement that asked, which then reads it.
TEST_F(MyDataBaseTest, HeldWritesAndAnArmedHookGoBeforeTheNextStatementOnly)
{
    const auto rows = [] { return scalar("SELECT COUNT(*) FROM chat_msg"); };
    int runs = 0;
    MyDataBase::setBeforeStatement([&] {
        ++runs;
        auto m = text("200", "from the hook", "hooked");
        MyDataBase::write(
            [this, m](SqliteConnection& c) { return db_->chatHistoryTable().insertHistory(c, "100", "200", m.get()); });
    });
    const auto unhook = qScopeGuard([] { MyDataBase::setBeforeStatement({}); });
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(runs, 0) << "nothing held: the hook is not run";
    MyDataBase::armBeforeStatement();
    EXPECT_EQ(rows(), 1) << "the statement read what the hook queued";
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(runs, 1) << "disarmed as it ran";

    auto held = text("200", "held", "held-fp");
    MyDataBase::holdWrite("chat:held-fp", [this, held](SqliteConnection& c) {
        return db_->chatHistoryTable().insertHistory(c, "100", "200", held.get());
    });
    EXPECT_TRUE(MyDataBase::amendHeldWrite("chat:held-fp", [&] { held->sendStatus = 1; }));
    EXPECT_FALSE(MyDataBase::amendHeldWrite("chat:other", [] { }));
    EXPECT_EQ(rows(), 2) << "the held write went before the read";
    EXPECT_FALSE(MyDataBase::hasHeldWrites());
    EXPECT_FALSE(MyDataBase::amendHeldWrite("chat:held-fp", [] { })) << "queued: no longer amended";
    EXPECT_EQ(scalar("SELECT send_status FROM chat_msg WHERE finger_print_of_protocal = 'held-fp'"), 1);
}
