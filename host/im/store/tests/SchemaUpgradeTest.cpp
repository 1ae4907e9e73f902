// Message databases written by earlier schemas (versions 9 to 11, kept under
// data/) opened by this one: their rows stay, the message tables gain the send
// state and the resent mark, the recent chats the index that finds a chat's
// row, and the file turns to the write-ahead log.
#include "StoreFixture.h"
#include "harness/TestPaths.h"
#include "im/base/AlarmDto.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/store/AlarmsHistoryTable.h"
#include "im/store/ChatHistoryTable.h"
#include "im/store/GroupChatHistoryTable.h"
#include "os/Paths.h"
#include "os/UserDefaults.h"

#include <QDir>
#include <QFile>

namespace {

class SchemaUpgradeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MyDataBase::clean();
        auto user = std::make_shared<UserEntity>();
        user->setUser_uid("100");
        IMClientHooks::setLocalUserProvider([user] { return user; });
        CVXMessage::setLoginUserIdSource([] { return QStringLiteral("100"); });
    }
    // Opens the saved file of that version with this schema; the upgrade from
    // it to this version is logged.
    static std::shared_ptr<MyDataBase> upgradeFrom(int version)
    {
        const QString target = QDir(Paths::ensure(Paths::documents())).filePath("sparrowtalk_pro.db");
        EXPECT_TRUE(QFile::copy(
            testpaths::inSource(QStringLiteral(TOLVANA_IM_STORE_TEST_DATA "/sparrowtalk_pro-v%1.db").arg(version)),
            target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        UserDefaults::standard().setString("__current_db_version__", QString::number(version));
        testsupport::LogCapture log;
        auto db = MyDataBase::sharedInstance();
        EXPECT_TRUE(log.contains(QStringLiteral("开始数据库增量迁移: %1 -> 12").arg(version)));
        EXPECT_EQ(UserDefaultsToolKits::getDbVersion(), 12);
        return db;
    }
    void TearDown() override
    {
        IMClientHooks::setLocalUserProvider({});
        CVXMessage::setLoginUserIdSource({});
        MyDataBase::clean();
    }

    static QVariantList row(const QString& sql)
    {
        QVariantList out;
        MyDataBase::inDatabase([&](SqliteConnection& db) {
            auto rs = db.executeQuery(sql);
            if (rs && rs->next())
                for (int i = 0; i < rs->columnCount(); ++i)
                    out << rs->value(i);
        });
        return out;
    }
};

TEST_F(SchemaUpgradeTest, AVersionNineFileKeepsItsRowsAndGainsTheSendState)
{
    auto db = upgradeFrom(9);
    ASSERT_TRUE(db);

    // Every row is still there, with what it held.
    EXPECT_EQ(row("SELECT COUNT(*) FROM chat_msg").value(0).toInt(), 3);
    EXPECT_EQ(row("SELECT COUNT(*) FROM groupchat_msg").value(0).toInt(), 1);
    EXPECT_EQ(row("SELECT COUNT(*) FROM alarms_history").value(0).toInt(), 1);
    EXPECT_EQ(row("SELECT text, quote_fp, quote_content, send_status FROM chat_msg WHERE finger_print_of_protocal = "
                  "'fp-v9-2'"),
        (QVariantList { "reply", "fp-v9-1", "hello from v9", QVariant() }));
    EXPECT_EQ(
        row("SELECT COUNT(*) FROM pragma_table_info('groupchat_msg') WHERE name = 'send_status'").value(0).toInt(), 1);
    EXPECT_EQ(row("PRAGMA journal_mode").value(0).toString(), "wal");
    EXPECT_EQ(row("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('idx_chat_msg_page', 'idx_groupchat_msg_page')")
                  .value(0)
                  .toInt(),
        2);

    // Read as before: old rows are delivered; the chat keeps its order.
    MyDataBase::inDatabase([](SqliteConnection& c) {
        c.executeUpdate("UPDATE chat_msg SET _update_time = datetime('now', 'localtime')");
        c.executeUpdate("UPDATE groupchat_msg SET _update_time = datetime('now', 'localtime')");
    });
    QList<CVXMessage::Ptr> chat;
    QList<CVXMessage::Ptr> group;
    MyDataBase::inDatabase([&](SqliteConnection& c) {
        chat = db->chatHistoryTable().findHistory(c, "100", "200", {}, {}, 0, true);
        group = db->groupChatHistoryTable().findHistory(c, "100", "g1", {}, {}, 0, true);
    });
    ASSERT_EQ(chat.size(), 3);
    EXPECT_EQ(chat.at(0)->msgType, 91);
    EXPECT_EQ(chat.at(1)->text, "reply");
    EXPECT_EQ(chat.at(1)->quote_fp, "fp-v9-1");
    EXPECT_EQ(chat.at(2)->text, "hello from v9");
    for (const auto& m : chat)
        EXPECT_EQ(m->sendStatus, 1);
    ASSERT_EQ(group.size(), 1);
    EXPECT_EQ(group.at(0)->fingerPrintOfParent, "fp-g-1");

    // New rows keep their send state.
    auto failed = CVXMessage::createChatMsgEntity_OUTGO_TEXT("failed one", "fp-new");
    failed->sendStatus = 2;
    MyDataBase::inDatabase(
        [&](SqliteConnection& c) { ASSERT_TRUE(db->chatHistoryTable().insertHistory(c, "100", "200", failed.get())); });
    MyDataBase::inDatabase(
        [&](SqliteConnection& c) { chat = db->chatHistoryTable().findHistory(c, "100", "200", {}, {}, 0, true); });
    ASSERT_EQ(chat.size(), 4);
    EXPECT_EQ(chat.at(0)->sendStatus, 2);

    // Opening again changes nothing further.
    MyDataBase::clean();
    testsupport::LogCapture again;
    MyDataBase::sharedInstance();
    EXPECT_FALSE(again.contains("开始数据库增量迁移"));
    EXPECT_EQ(row("SELECT COUNT(*) FROM chat_msg").value(0).toInt(), 4);
}

TEST_F(SchemaUpgradeTest, AVersionTenFileGainsTheResentMarkAndKeepsItsFailedRows)
{
    auto db = upgradeFrom(10);
    ASSERT_TRUE(db);
    for (const char* table : { "chat_msg", "groupchat_msg" })
        EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('%1') WHERE name = 'resent'").arg(table))
                      .value(0)
                      .toInt(),
            1)
            << table;

    // The failed reply is still failed and not yet resent; once marked, it
    // reads as resent after the file is opened again.
    QList<CVXMessage::Ptr> chat;
    auto read = [&] {
        MyDataBase::inDatabase([&](SqliteConnection& c) {
            chat = MyDataBase::sharedInstance()->chatHistoryTable().findHistory(c, "100", "200", {}, {}, 0, true);
        });
    };
    MyDataBase::inDatabase([](SqliteConnection& c) {
        c.executeUpdate("UPDATE chat_msg SET _update_time = datetime('now', 'localtime')");
    });
    read();
    ASSERT_EQ(chat.size(), 3);
    EXPECT_EQ(chat.at(1)->text, "reply that failed");
    EXPECT_EQ(chat.at(1)->sendStatus, 2);
    EXPECT_FALSE(chat.at(1)->resent);
    MyDataBase::inDatabase(
        [&](SqliteConnection& c) { EXPECT_TRUE(db->chatHistoryTable().markResent(c, "100", "fp-v9-2")); });
    MyDataBase::clean();
    read();
    ASSERT_EQ(chat.size(), 3);
    EXPECT_TRUE(chat.at(1)->resent);
    EXPECT_FALSE(chat.at(0)->resent);
}

TEST_F(SchemaUpgradeTest, AVersionElevenFileFindsARecentChatRowByItsIndex)
{
    auto db = upgradeFrom(11);
    ASSERT_TRUE(db);
    EXPECT_EQ(row("SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_alarms_row'").value(0).toInt(), 1);
    QString plan;
    MyDataBase::inDatabase([&](SqliteConnection& c) {
        auto rs = c.executeQuery("EXPLAIN QUERY PLAN UPDATE alarms_history SET title = 't' WHERE _acount_uid = '100' "
                                 "AND alarmType = '4' AND dataId = '300'");
        while (rs && rs->next())
            plan += rs->stringForColumn(3);
    });
    EXPECT_TRUE(plan.contains("idx_alarms_row")) << plan.toStdString();

    // A chat with its row updates it in place; a chat without one gains a row.
    const auto save = [&](const char* dataId, const char* content) {
        AlarmDto alarm;
        alarm.setAlarmType(AlarmDto::FriendChat);
        alarm.setDataId(dataId);
        alarm.setTitle("peer");
        alarm.setAlarmContent(content);
        alarm.setDate(QDateTime::fromSecsSinceEpoch(1'700'000'500));
        alarm.setFlagNum("1");
        bool saved = false;
        MyDataBase::inDatabase([&](SqliteConnection& c) { saved = db->alarmsHistoryTable().saveHistory(c, &alarm); });
        return saved;
    };
    EXPECT_TRUE(save("300", "newer"));
    EXPECT_TRUE(save("400", "first"));
    EXPECT_EQ(row("SELECT COUNT(*) FROM alarms_history").value(0).toInt(), 3);
    EXPECT_EQ(row("SELECT alarm_content, flag_num FROM alarms_history WHERE dataId = '300'"),
        (QVariantList { "newer", "1" }));
    EXPECT_EQ(row("SELECT alarm_content FROM alarms_history WHERE dataId = '200'"), (QVariantList { "reply" }));
    EXPECT_EQ(row("SELECT alarm_content FROM alarms_history WHERE dataId = '400'"), (QVariantList { "first" }));
}

} // namespace
