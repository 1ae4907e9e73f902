#include "StoreFixture.h"
#include "im/base/AlarmDto.h"
#include "im/base/TimeTool.h"
#include "im/store/AlarmsHistoryTable.h"
#include "im/store/FriendsTable.h"

namespace {

class RecentChatTest : public StoreFixture {
protected:
    AlarmsHistoryTable& alarms() { return db_->alarmsHistoryTable(); }

    static std::shared_ptr<AlarmDto> entry(int type, const QString& id, qint64 seconds, const QString& content)
    {
        auto a = std::make_shared<AlarmDto>();
        a->setAlarmType(type);
        a->setDataId(id);
        a->setTitle(QStringLiteral("title ") + id);
        a->setAlarmContent(content);
        a->setDate(QDateTime::fromSecsSinceEpoch(seconds));
        a->setFlagNum("2");
        return a;
    }

    // What the recent-chats provider does: one row per (owner, kind, id).
    void save(SqliteConnection& c, const AlarmDto& a)
    {
        const int exists = alarms().existsAlarmHistoryCount(c, "100", QString::number(a.alarmType()), a.dataId());
        ASSERT_NE(exists, -1);
        ASSERT_TRUE(exists == 1 ? alarms().updateHistory(c, &a) : alarms().insertHistory(c, &a));
    }

    QStringList ids(int kind)
    {
        QStringList out;
        inDb([&](SqliteConnection& c) {
            for (const auto& a : alarms().findHistory(c, kind))
                out << a->dataId();
        });
        return out;
    }
};

TEST_F(RecentChatTest, InsertThenUpdateKeepsOneRowPerChat)
{
    inDb([&](SqliteConnection& c) {
        auto a = entry(4, "200", 1000, "hello");
        a->setAtMe(true);
        save(c, *a);
        a->setAlarmContent("it's 'quoted'");
        a->setFlagNum("3");
        a->setDate(QDateTime::fromSecsSinceEpoch(2000));
        save(c, *a);
        save(c, *entry(10, "200", 1500, "group with same id"));
        auto rows = alarms().findHistory(c, 0);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[1]->alarmType(), 4);
        EXPECT_EQ(rows[1]->alarmContent(), "it's 'quoted'");
        EXPECT_EQ(rows[1]->flagNum(), "3");
        EXPECT_TRUE(rows[1]->isAtMe());
        EXPECT_FALSE(rows[1]->isAlwaysTop());
        EXPECT_EQ(rows[1]->date(), QDateTime::fromSecsSinceEpoch(2000));
        EXPECT_EQ(rows[1]->date().timeSpec(), Qt::UTC)
            << "read as the instant alone: no zone is looked up per row, only when a row is drawn";
        // Drawn, the time is the device zone's (2000 s after the epoch: 08:33 at UTC+8).
        TimeTool::setDeviceTimeZoneForTesting(QTimeZone(8 * 3600));
        EXPECT_TRUE(TimeTool::getTimeStringAutoShort2(rows[1]->date(), true, false).endsWith(QStringLiteral("08:33")))
            << TimeTool::getTimeStringAutoShort2(rows[1]->date(), true, false).toStdString();
        TimeTool::setDeviceTimeZoneForTesting(std::nullopt);

        // Insert alone does not deduplicate: the exists check is what keeps one row.
        EXPECT_TRUE(alarms().insertHistory(c, entry(4, "200", 3000, "dup").get()));
        EXPECT_EQ(alarms().findHistory(c, 0).size(), 3);
        EXPECT_TRUE(alarms().deleteHistory(c, 4, "200"));
        EXPECT_EQ(alarms().findHistory(c, 0).size(), 1);
    });
}

TEST_F(RecentChatTest, PinnedRowsComeInPinOrderAndUnreadClears)
{
    testsupport::VirtualTime time(1'800'000'000'000);
    inDb([&](SqliteConnection& c) {
        save(c, *entry(4, "a", 0, "epoch"));
        save(c, *entry(4, "b", 500, "x"));
        save(c, *entry(8, "c", 300, "y"));
        save(c, *entry(10, "d", 400, "z"));
    });
    EXPECT_EQ(ids(0), QStringList({ "a", "c", "d", "b" }));
    inDb([&](SqliteConnection& c) {
        auto d = entry(10, "d", 400, "z");
        d->setAlwaysTop(true);
        EXPECT_TRUE(alarms().updateAlwaysTop(c, d.get()));
    });
    time.advance(5000);
    inDb([&](SqliteConnection& c) { EXPECT_TRUE(alarms().updateAlwaysTop(c, "100", true, "4", "b")); });
    EXPECT_EQ(ids(2), QStringList({ "d", "b" }));
    EXPECT_EQ(ids(1), QStringList({ "a", "c" }));
    time.advance(5000);
    inDb([&](SqliteConnection& c) { EXPECT_TRUE(alarms().updateAlwaysTop(c, "100", true, "10", "d")); });
    EXPECT_EQ(ids(2), QStringList({ "b", "d" }));

    inDb([&](SqliteConnection& c) {
        auto b = entry(4, "b", 500, "x");
        b->setAtMe(true);
        b->setAlwaysTop(true);
        EXPECT_TRUE(alarms().updateHistory(c, b.get()));
        EXPECT_TRUE(alarms().clearAllUnread(c));
        for (const auto& a : alarms().findHistory(c, 0)) {
            EXPECT_EQ(a->flagNum(), "0");
            EXPECT_FALSE(a->isAtMe());
        }
    });
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM alarms_history WHERE is_at_me = '0'"), 4);
}

TEST_F(RecentChatTest, AOneToOneChatKeepsOneRowWhicheverItsKindAlsoAfterARollback)
{
    constexpr int F = AlarmDto::FriendChat;
    constexpr int S = AlarmDto::StrangerChat;
    const auto kinds = [&](SqliteConnection& c) {
        QList<int> out;
        for (const auto& a : alarms().findHistory(c, 0))
            out << a->alarmType();
        std::sort(out.begin(), out.end());
        return out;
    };
    inDb([&](SqliteConnection& c) {
        // An older file may hold both kinds of one chat.
        ASSERT_TRUE(alarms().insertHistory(c, entry(S, "300", 10, "old").get()));
        ASSERT_TRUE(alarms().insertHistory(c, entry(F, "300", 10, "old").get()));
        struct Step {
            int kind;
            bool rolledBack;
            QList<int> stored;
        };
        const QList<Step> steps {
            { F, false, { F } },
            { F, false, { F } },
            { S, false, { S } },
            { F, false, { F } },
            // The stranger row comes back with the rolled-back delete; the next save deletes it again.
            { S, false, { S } },
            { F, true, { S } },
            { F, false, { F } },
        };
        qint64 seconds = 100;
        for (const Step& step : steps) {
            if (step.rolledBack)
                ASSERT_TRUE(c.beginTransaction());
            EXPECT_TRUE(alarms().saveChatRow(c, entry(step.kind, "300", ++seconds, "m").get()));
            if (step.rolledBack)
                ASSERT_TRUE(c.rollback());
            EXPECT_EQ(kinds(c), step.stored) << "after the save at " << seconds;
        }
        const auto rows = alarms().findHistory(c, 0);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0]->date(), QDateTime::fromSecsSinceEpoch(seconds));
    });
}

TEST_F(RecentChatTest, TwoAccountsOnOneDeviceKeepTheirOwnRowsOfTheSameChat)
{
    struct Case {
        const char* change;
        std::function<bool(AlarmsHistoryTable&, SqliteConnection&)> run;
        QString content;
        bool pinned;
        qsizetype rows;
    };
    const QList<Case> cases {
        { "update",
            [](AlarmsHistoryTable& t, SqliteConnection& c) {
                auto a = entry(4, "200", 2000, "mine now");
                a->setAlwaysTop(true);
                return t.updateHistory(c, a.get());
            },
            "mine now", true, 1 },
        { "pin",
            [](AlarmsHistoryTable& t, SqliteConnection& c) { return t.updateAlwaysTop(c, "100", true, "4", "200"); },
            "first", true, 1 },
        { "delete", [](AlarmsHistoryTable& t, SqliteConnection& c) { return t.deleteHistory(c, 4, "200"); }, {}, false,
            0 },
    };
    for (const Case& k : cases) {
        inDb([&](SqliteConnection& c) { ASSERT_TRUE(c.executeUpdate("DELETE FROM alarms_history", {})); });
        // The same friend chat, once for each account that used the device.
        for (const QString& owner : { QStringLiteral("300"), QStringLiteral("100") }) {
            login(owner);
            inDb([&](SqliteConnection& c) {
                ASSERT_TRUE(alarms().insertHistory(c, entry(4, "200", 1000, "first").get()));
            });
        }
        inDb([&](SqliteConnection& c) { EXPECT_TRUE(k.run(alarms(), c)) << k.change; });
        const auto mine = [&] {
            QList<std::shared_ptr<AlarmDto>> rows;
            inDb([&](SqliteConnection& c) { rows = alarms().findHistory(c, 0); });
            return rows;
        };
        const auto changed = mine();
        ASSERT_EQ(changed.size(), k.rows) << k.change;
        if (k.rows) {
            EXPECT_EQ(changed[0]->alarmContent(), k.content) << k.change;
            EXPECT_EQ(changed[0]->isAlwaysTop(), k.pinned) << k.change;
        }
        login("300");
        const auto other = mine();
        ASSERT_EQ(other.size(), 1) << k.change << ": the other account's row stays";
        EXPECT_EQ(other[0]->alarmContent(), "first") << k.change;
        EXPECT_FALSE(other[0]->isAlwaysTop()) << k.change;
        EXPECT_EQ(other[0]->date(), QDateTime::fromSecsSinceEpoch(1000)) << k.change;
        login("100");
    }
}

TEST_F(RecentChatTest, SkippedWhileTheUserIdIsNotNumeric)
{
    inDb([&](SqliteConnection& c) { save(c, *entry(4, "200", 10, "x")); });
    login("someone@example.com");
    testsupport::LogCapture log;
    inDb([&](SqliteConnection& c) {
        EXPECT_TRUE(alarms().findHistory(c, 0).isEmpty());
        EXPECT_FALSE(alarms().insertHistory(c, entry(4, "201", 10, "x").get()));
        EXPECT_FALSE(alarms().clearAllUnread(c));
        EXPECT_FALSE(alarms().deleteHistory(c, 4, "200"));
    });
    EXPECT_TRUE(log.contains("【AlarmsHistoryTable】insertHistory 跳过：UID 无效"));
    IMClientHooks::setLocalUserProvider({});
    inDb([&](SqliteConnection& c) { EXPECT_FALSE(alarms().updateHistory(c, entry(4, "200", 1, "x").get())); });
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM alarms_history"), 1);
}

class FriendsTableTest : public StoreFixture {
protected:
    FriendsTable& friends() { return db_->friendsTable(); }

    static std::shared_ptr<UserEntity> user(const QString& uid, const QString& nick)
    {
        auto u = std::make_shared<UserEntity>();
        u->setUser_uid(uid);
        u->setNickname(nick);
        return u;
    }

    QStringList names(const QString& owner)
    {
        QStringList out;
        inDb([&](SqliteConnection& c) {
            for (const auto& u : friends().loadAllFriends(c, owner))
                out << u->user_uid() + ":" + u->nickname();
        });
        return out;
    }
};

TEST_F(FriendsTableTest, ListIsReplacedAsOneAndPerOwner)
{
    inDb([&](SqliteConnection& c) {
        auto kite = user("200", "Kite");
        kite->setLiveStatus(1);
        kite->setFriendRemark("it's me");
        ASSERT_TRUE(friends().saveAllFriends(c, { kite, user("201", QString()), user("202", "Bee") }, "100"));
        ASSERT_TRUE(friends().saveAllFriends(c, { user("200", "Other owner's") }, "300"));
        auto loaded = friends().loadAllFriends(c, "100");
        ASSERT_EQ(loaded.size(), 3);
        EXPECT_EQ(loaded[2]->liveStatus(), 1);
        EXPECT_EQ(loaded[2]->friendRemark(), "it's me");
        EXPECT_EQ(loaded[0]->nickname(), ""); // stored as empty text, sorts first
        EXPECT_FALSE(loaded[0]->nickname().isNull());
    });
    EXPECT_EQ(names("100"), QStringList({ "201:", "202:Bee", "200:Kite" }));

    // A list with an unusable entry leaves the previous cache untouched.
    inDb([&](SqliteConnection& c) {
        EXPECT_FALSE(friends().saveAllFriends(c, { user("203", "New"), user(QString(), "broken") }, "100"));
    });
    EXPECT_EQ(names("100"), QStringList({ "201:", "202:Bee", "200:Kite" }));

    inDb([&](SqliteConnection& c) {
        EXPECT_TRUE(friends().saveFriend(c, user("202", "Bea").get(), "100"));
        EXPECT_TRUE(friends().deleteFriend(c, "201", "100"));
        EXPECT_FALSE(friends().deleteFriend(c, QString(), "100"));
    });
    EXPECT_EQ(names("100"), QStringList({ "202:Bea", "200:Kite" }));

    inDb([&](SqliteConnection& c) {
        EXPECT_TRUE(friends().saveAllFriends(c, {}, "100"));
        EXPECT_FALSE(friends().saveAllFriends(c, { user("1", "x") }, QString()));
        EXPECT_TRUE(friends().loadAllFriends(c, QString()).isEmpty());
    });
    EXPECT_TRUE(names("100").isEmpty());
    EXPECT_EQ(names("300"), QStringList({ "200:Other owner's" }));
}

TEST_F(FriendsTableTest, SaveAllInsideACallersTransactionRollsBackWithIt)
{
    ASSERT_FALSE(MyDataBase::inTransaction([&](SqliteConnection& c, bool& rollback) {
        EXPECT_TRUE(friends().saveAllFriends(c, { user("200", "Kite") }, "100"));
        rollback = true;
    }));
    EXPECT_TRUE(names("100").isEmpty());
}

} // namespace
