// The in-memory stores on their own: repeat filters, paging on first use,
// time labels, removal results, recent-chat order and counts, roster, groups
// and the friend-request count.
#include "app/LanguageManager.h"
#include "harness/TestSupport.h"
#include "httpfake/FakeImRest.h"
#include "httpfake/HttpServer.h"
#include "im/base/AppHooks.h"
#include "im/base/IMClientHooks.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/FriendsReqProvider.h"
#include "im/providers/GroupsMessagesProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/providers/IMProviders.h"
#include "im/rest/HttpServiceFactory.h"
#include "im/store/AlarmsHistoryTable.h"
#include "im/store/ChatHistoryTable.h"
#include "im/store/MyDataBase.h"
#include "im/store/SqliteConnection.h"
#include "im/store/SqliteResultSet.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
const QString kMe = QStringLiteral("500001");

class ProvidersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        me = std::make_shared<UserEntity>();
        me->setUser_uid(kMe);
        me->setNickname(QStringLiteral("Mia"));
        IMClientHooks::setLocalUserProvider([this] { return me; });
        CVXMessage::setLoginUserIdSource([this] { return me ? me->user_uid() : QString(); });
        MessagesProvider::resetRepeatFiltersForTesting();
        IMProviders::install({ messages, groupMessages, alarms, friends, groups, requests });
        // The alarm rows carry the app's texts.
        LanguageManager::provideAppTexts();
    }
    void TearDown() override
    {
        IMProviders::clear();
        IMClientHooks::setLocalUserProvider({});
        CVXMessage::setLoginUserIdSource({});
        MyDataBase::clean();
        AppHooks::setLocalizedStringProvider({});
    }

    static CVXMessage::Ptr incoming(
        const QString& from, const QString& text, const QString& fp, qint64 secs = 1000, int type = 0)
    {
        auto m
            = CVXMessage::prepareChatMessageData_incoming(text, from, QDateTime::fromSecsSinceEpoch(secs), type, from);
        m->fingerPrintOfProtocal = fp;
        return m;
    }
    // The loopback REST server, with this account logged in to it.
    struct RestWorld {
        fakehttp::HttpServer http;
        fakehttp::FakeImRest rest { http };
        bool listening = false;
    };
    std::unique_ptr<RestWorld> loopbackRest()
    {
        auto world = std::make_unique<RestWorld>();
        world->listening = world->http.listen();
        HttpServiceFactory::addServices(
            HttpServiceFactory::kDefaultServiceName, world->http.baseUrl() + fakehttp::FakeImRest::kPath, true);
        world->rest.addUser(QJsonObject { { "user_uid", kMe }, { "nickname", "Mia" } }, "tok-me");
        me->setToken("tok-me");
        return world;
    }
    int stored(const QString& uid) const
    {
        auto db = MyDataBase::sharedInstance();
        int n = 0;
        MyDataBase::inDatabase([&](SqliteConnection& c) {
            n = int(db->chatHistoryTable().findHistory(c, kMe, uid, {}, {}, 0, false).size());
        });
        return n;
    }

    std::shared_ptr<UserEntity> me;
    std::shared_ptr<MessagesProvider> messages = std::make_shared<MessagesProvider>();
    std::shared_ptr<GroupsMessagesProvider> groupMessages = std::make_shared<GroupsMessagesProvider>();
    std::shared_ptr<AlarmsProvider> alarms = std::make_shared<AlarmsProvider>();
    std::shared_ptr<FriendsListProvider> friends = std::make_shared<FriendsListProvider>();
    std::shared_ptr<GroupsProvider> groups = std::make_shared<GroupsProvider>();
    std::shared_ptr<FriendsReqProvider> requests = std::make_shared<FriendsReqProvider>();
};

std::shared_ptr<UserEntity> user(const QString& uid, const QString& nick)
{
    auto u = std::make_shared<UserEntity>();
    u->setUser_uid(uid);
    u->setNickname(nick);
    return u;
}

std::shared_ptr<GroupEntity> group(const QString& gid, const QString& name)
{
    auto g = std::make_shared<GroupEntity>();
    g->setG_id(gid);
    g->setG_name(name);
    return g;
}
}

TEST_F(ProvidersTest, ARepeatedIncomingFingerPrintIsDroppedWithinTheLast500)
{
    EXPECT_TRUE(messages->putMessage("1", incoming("1", "a", "fp-0")));
    EXPECT_FALSE(messages->putMessage("1", incoming("1", "a", "fp-0"))) << "same packet twice";
    EXPECT_FALSE(messages->putMessage("2", incoming("2", "a", "fp-0"))) << "the filter spans every chat";
    EXPECT_EQ(messages->getMessages("1")->count(), 1);
    EXPECT_EQ(stored("1"), 1);

    for (int i = 1; i <= 500; ++i)
        ASSERT_TRUE(messages->putMessage("3", incoming("3", "x", QStringLiteral("fp-%1").arg(i))));
    EXPECT_TRUE(messages->putMessage("1", incoming("1", "a", "fp-0"))) << "the 501st evicted the oldest";
    EXPECT_FALSE(messages->putMessage("3", incoming("3", "x", "fp-500")));

    // Own messages are never taken for repeats.
    auto mine = CVXMessage::createChatMsgEntity_OUTGO_TEXT("mine", "fp-500");
    EXPECT_TRUE(messages->putMessage("3", mine));
    EXPECT_TRUE(messages->getAllFriendsMessagesGhostForNoReceived().contains("fp-500"));
}

TEST_F(ProvidersTest, RedPacketsAreRepeatsOnlyForTheSameSenderAndOnlyIncoming)
{
    const QString packet = QStringLiteral(R"({"packet_id":"rp-1","amount":"1"})");
    struct Case {
        const char* name;
        CVXMessage::Ptr message;
        bool accepted;
    };
    auto mineRp = CVXMessage::createChatMsgEntity_OUTGO_REDPACKET(packet, "own-1");
    const QList<Case> cases {
        { "first from Ann", incoming("11", packet, "r1", 1000, 10), true },
        { "same packet again from Ann", incoming("11", packet, "r2", 1000, 10), false },
        { "a forged copy from Bob", incoming("12", packet, "r3", 1000, 10), true },
        { "my own send", mineRp, true },
        { "not JSON", incoming("11", "not json", "r4", 1000, 10), true },
        { "a numeric id beyond 64 bits", incoming("11", R"({"packet_id":1e30})", "r5", 1000, 10), true },
        { "the same numeric id again", incoming("11", R"({"packet_id":1e30})", "r6", 1000, 10), false },
        { "another id beyond 64 bits", incoming("11", R"({"packet_id":2e30})", "r7", 1000, 10), true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(messages->putMessage(c.message->senderId, c.message), c.accepted) << c.name;
}

TEST_F(ProvidersTest, TheFirstMessageOfAChatComesAfterItsStoredPageWithTimeLabels)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(messages->putMessage("7", incoming("7", QString::number(i), QStringLiteral("s%1").arg(i), 1000)));
    // A new provider (as after a restart) starts empty and pages the stored rows in first.
    auto fresh = std::make_shared<MessagesProvider>();
    MessagesProvider::resetRepeatFiltersForTesting();
    ASSERT_TRUE(fresh->putMessage("7", incoming("7", "new", "n1", 1120)));
    const auto list = fresh->getMessages("7");
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->get(3)->text, "new");
    EXPECT_EQ(stored("7"), 4);

    struct Case {
        qint64 gap;
        bool label;
    };
    for (const Case c : { Case { 120, false }, Case { 121, true } }) {
        auto previous = incoming("8", "p", "", 5000);
        auto next = incoming("8", "n", "", 5000 + c.gap);
        MessagesProvider::setMessageShowTopTime(next, previous);
        EXPECT_EQ(next->showTopTime, c.label) << c.gap;
    }
}

TEST_F(ProvidersTest, GroupChatsPageFromTheirOwnTableAndTheWorldChannelIsNeverStored)
{
    for (const QString& gid : { QStringLiteral("700"), QStringLiteral("-1") }) {
        for (int i = 0; i < 2; ++i) {
            auto m = incoming("41", QString::number(i), gid + QString::number(i));
            m->fingerPrintOfParent = m->fingerPrintOfProtocal;
            ASSERT_TRUE(groupMessages->putMessage(gid, m));
        }
        EXPECT_EQ(groupMessages->getMessages(gid)->count(), 2) << gid.toStdString();
    }
    EXPECT_EQ(stored("700"), 0) << "group rows never land in the one-to-one table";

    auto fresh = std::make_shared<GroupsMessagesProvider>();
    const auto group = fresh->getMessages("700");
    ASSERT_EQ(group->count(), 2);
    EXPECT_EQ(group->get(0)->text, "0");
    EXPECT_EQ(group->get(1)->text, "1");
    EXPECT_TRUE(fresh->findMessageByParentFingerPrint("700", "7001"));
    EXPECT_EQ(fresh->getMessages("-1")->count(), 0);
}

TEST_F(ProvidersTest, WhileTheUidIsAnEmailAddressMessagesAreShownButNotStored)
{
    me->setUser_uid(QStringLiteral("mia@example.org"));
    testsupport::LogCapture log;
    EXPECT_TRUE(messages->putMessage("51", incoming("51", "hi", "e1")));
    EXPECT_TRUE(groupMessages->putMessage("710", incoming("52", "hi", "e2")));
    EXPECT_EQ(messages->getMessages("51")->count(), 1);
    EXPECT_EQ(groupMessages->getMessages("710")->count(), 1);
    EXPECT_EQ(messages->getMessages("53")->count(), 0);
    for (const char* provider : { "MessagesProvider", "GroupsMessagesProvider" }) {
        for (const char* op : { "saveHistory", "loadHistory" }) {
            const QString line = QStringLiteral("[sqlite-%1] %2 跳过：UID 无效（可能是邮箱: <15 chars>），等待有效 UID")
                                     .arg(QLatin1String(provider), QLatin1String(op));
            EXPECT_TRUE(log.contains(line)) << line.toStdString();
        }
    }
    EXPECT_FALSE(log.contains("mia@example.org")) << "the address appears by its length only";
    me->setUser_uid(kMe);
    EXPECT_EQ(stored("51"), 0);
}

TEST_F(ProvidersTest, RemovalReportsTheNeighboursTheRecentChatNeeds)
{
    auto fill = [&](const QString& chat, int n) {
        for (int i = 0; i < n; ++i)
            messages->putMessage(chat, incoming(chat, QString::number(i), chat + QString::number(i)));
    };
    fill("21", 1);
    const RemoveResult only = messages->removeMessage("21", 0);
    EXPECT_TRUE(only.deletedSucess && only.last && !only.previousDeletedMessage && !only.behindDeletedMessage);

    fill("22", 3);
    const RemoveResult last = messages->removeMessage("22", 2);
    EXPECT_TRUE(last.last);
    ASSERT_TRUE(last.previousDeletedMessage);
    EXPECT_EQ(last.previousDeletedMessage->text, "1");

    fill("23", 3);
    const RemoveResult first = messages->removeMessage("23", 0);
    EXPECT_FALSE(first.last);
    ASSERT_TRUE(first.behindDeletedMessage);
    EXPECT_EQ(first.behindDeletedMessage->text, "1");

    EXPECT_FALSE(messages->removeMessage("23", -1).deletedSucess);
    // Only in the table: the row goes, memory reports nothing removed.
    auto fresh = std::make_shared<MessagesProvider>();
    const RemoveResult stale = fresh->removeMessage("22", "220", true);
    EXPECT_FALSE(stale.deletedSucess);
    EXPECT_EQ(stored("22"), 2);
}

TEST_F(ProvidersTest, RecentChatsKeepPinnedRowsFirstAndCountOnlyAudibleChats)
{
    alarms->addSingleChatMessageAlarm("31", "Ann", "hi", 1, {}, AlarmDto::FriendChat);
    alarms->addSingleChatMessageAlarm("31", "Ann", "again", 1, {}, AlarmDto::FriendChat);
    alarms->addAGroupChatMsgAlarm(0, "900", "Muted", "Bob", "noise", {}, 5, false);
    alarms->addSingleChatMessageAlarm("32", "", "yo", 3, {}, AlarmDto::FriendChat);
    UserDefaultsToolKits::setChatMsgToneOpen(false, "900");

    auto& rows = alarms->getAlarmsData();
    ASSERT_EQ(rows.count(), 3);
    EXPECT_EQ(rows.get(0)->dataId(), "32") << "the most recently touched row first";
    EXPECT_EQ(alarms->getChatMessageFlagNum("31"), 2);
    EXPECT_EQ(alarms->getTotalFlagNum(), 5) << "the muted group keeps its 5 but adds none";
    rows.get(0)->setFlagNum("-2");
    EXPECT_EQ(alarms->getTotalFlagNum(), 2);
    EXPECT_EQ(rows.get(0)->flagNum(), "0");

    alarms->setAlwaysTop(true, alarms->getAlarmDto(AlarmDto::FriendChat, "31"));
    alarms->addSingleChatMessageAlarm("32", "", "later", 1, {}, AlarmDto::FriendChat);
    EXPECT_EQ(rows.get(0)->dataId(), "31") << "pinned stays above a newer unpinned row";
    EXPECT_EQ(rows.get(1)->dataId(), "32");

    // What the table holds is what the list comes back with after a restart.
    auto db = MyDataBase::sharedInstance();
    const auto storedRows = [&](const char* kind, const QString& id) {
        int n = -1;
        MyDataBase::inDatabase([&](SqliteConnection& c) {
            n = db->alarmsHistoryTable().existsAlarmHistoryCount(c, kMe, QString::fromLatin1(kind), id);
        });
        return n;
    };
    QStringList pinned;
    MyDataBase::inDatabase([&](SqliteConnection& c) {
        for (const auto& row : db->alarmsHistoryTable().findHistory(c, 2))
            pinned << row->dataId();
    });
    EXPECT_EQ(pinned, QStringList { "31" }) << "the pin is saved";
    EXPECT_EQ(storedRows("4", "31"), 1);
    EXPECT_EQ(storedRows("4", "32"), 1);
    EXPECT_EQ(storedRows("10", "900"), 1) << "the group row is saved too";

    // A stranger message from a uid with a friend row turns that row into a stranger row.
    alarms->addSingleChatMessageAlarm("32", "Stan", "?", 0, {}, AlarmDto::StrangerChat);
    EXPECT_FALSE(alarms->getAlarmDto(AlarmDto::FriendChat, "32"));
    EXPECT_TRUE(alarms->getAlarmDto(AlarmDto::StrangerChat, "32"));
    EXPECT_EQ(storedRows("4", "32"), 0);
    EXPECT_EQ(storedRows("8", "32"), 1);
}

TEST_F(ProvidersTest, StoredRecentChatsComeBackPinnedFirstThenNewestWithoutRepeatingARowAlreadyListed)
{
    const auto at = [](int s) { return QDateTime::fromSecsSinceEpoch(1'700'000'000 + s, Qt::UTC); };
    alarms->addSingleChatMessageAlarm("41", "Ann", "old", 1, at(1), AlarmDto::FriendChat);
    alarms->addSingleChatMessageAlarm("42", "Bea", "newest", 1, at(3), AlarmDto::FriendChat);
    alarms->addSingleChatMessageAlarm("43", "Cai", "middle", 1, at(2), AlarmDto::FriendChat);
    alarms->addAGroupChatMsgAlarm(0, "42", "Group 42", "Dan", "same id, other kind", at(4), 1, false);
    alarms->setAlwaysTop(true, alarms->getAlarmDto(AlarmDto::FriendChat, "41"));
    testsupport::drainEvents();
    MyDataBase::waitForWrites();

    // A fresh list read back from the store, one chat already in it.
    AlarmsProvider::List list;
    auto listed = std::make_shared<AlarmDto>();
    listed->setAlarmType(AlarmDto::FriendChat);
    listed->setDataId("42");
    listed->setTitle("already listed");
    list.add(listed, false);
    AlarmsProvider().loadAlarmHistory(&list);

    QStringList order;
    for (const auto& row : list.getDataList())
        order << QStringLiteral("%1:%2").arg(row->alarmType()).arg(row->title());
    const QString group = QString::number(AlarmDto::GroupChat);
    const QString friendChat = QString::number(AlarmDto::FriendChat);
    EXPECT_EQ(order,
        QStringList({ friendChat + ":Ann", group + ":Group 42", friendChat + ":Cai", friendChat + ":already listed" }))
        << "pinned first, then the newest; the row already listed stays as it was";
}

TEST_F(ProvidersTest, ABatchOrATurnWritesEachRecentChatRowOnceAsLastSavedAndBeforeTheTablesOtherStatements)
{
    auto db = MyDataBase::sharedInstance();
    // Every row written to the table, by chat id.
    MyDataBase::inDatabase([](SqliteConnection& c) {
        ASSERT_TRUE(c.executeUpdate("CREATE TEMP TABLE alarm_writes (id TEXT)"));
        for (const char* event : { "INSERT", "UPDATE" })
            ASSERT_TRUE(c.executeUpdate(QStringLiteral("CREATE TEMP TRIGGER alarm_%1 AFTER %1 ON main.alarms_history "
                                                       "BEGIN INSERT INTO alarm_writes VALUES (NEW.dataId); END")
                    .arg(QLatin1String(event))));
    });
    const auto writesOf = [&](const QString& id) {
        testsupport::drainEvents(); // ends the turn of the saves
        MyDataBase::waitForWrites();
        int n = -1;
        MyDataBase::inDatabase([&](SqliteConnection& c) {
            const auto q = c.executeQuery("SELECT COUNT(*) FROM alarm_writes WHERE id = ?", { id });
            if (q && q->next())
                n = int(q->longForColumn(0));
        });
        return n;
    };
    const auto storedRow = [&](const QString& id) {
        std::shared_ptr<AlarmDto> found;
        MyDataBase::inDatabase([&](SqliteConnection& c) {
            for (int kind : { 1, 2 })
                for (const auto& row : db->alarmsHistoryTable().findHistory(c, kind))
                    if (row->dataId() == id)
                        found = row;
        });
        return found;
    };
    // Outside a batch: the saves of one turn (a burst of sends) are written once, as last saved.
    for (int i = 0; i < 50; ++i)
        alarms->addSingleChatMessageAlarm("41", "Ann", QStringLiteral("b%1").arg(i), 0, {}, AlarmDto::FriendChat);
    alarms->addSingleChatMessageAlarm("41", "Ann", "before", 1, {}, AlarmDto::FriendChat);
    EXPECT_EQ(writesOf("41"), 1);
    ASSERT_TRUE(storedRow("41"));
    EXPECT_EQ(storedRow("41")->alarmContent(), "before");
    EXPECT_EQ(storedRow("41")->flagNum(), "1");
    // A statement in the same turn as the save finds the row saved.
    alarms->addSingleChatMessageAlarm("46", "Fay", "same turn", 1, {}, AlarmDto::FriendChat);
    ASSERT_TRUE(storedRow("46"));
    EXPECT_EQ(storedRow("46")->alarmContent(), "same turn");
    {
        MessagesProvider::StoreBatch batch;
        for (int i = 0; i < 50; ++i) {
            alarms->addSingleChatMessageAlarm("41", "Ann", QStringLiteral("m%1").arg(i), 1,
                QDateTime::fromSecsSinceEpoch(2000 + i), AlarmDto::FriendChat);
            alarms->addAGroupChatMsgAlarm(0, "950", "G", "Bob", QStringLiteral("g%1").arg(i), {}, 1, false);
        }
        // Statements on the table inside the batch come after the saves before them.
        alarms->addSingleChatMessageAlarm("43", "Cy", "gone", 1, {}, AlarmDto::FriendChat);
        alarms->removeAlarm(alarms->getAlarmIndex(AlarmDto::FriendChat, "43"), false, true, false);
        alarms->addSingleChatMessageAlarm("44", "Di", "pin me", 1, {}, AlarmDto::FriendChat);
        alarms->setAlwaysTop(true, alarms->getAlarmDto(AlarmDto::FriendChat, "44"));
        // A stranger's message turns the friend row into a stranger row.
        alarms->addSingleChatMessageAlarm("45", "Ed", "friend", 1, {}, AlarmDto::FriendChat);
        alarms->addSingleChatMessageAlarm("45", "Ed", "stranger", 1, {}, AlarmDto::StrangerChat);
    }
    EXPECT_EQ(writesOf("41"), 2);
    EXPECT_EQ(writesOf("950"), 1);
    const auto ann = storedRow("41");
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->alarmContent(), "m49");
    EXPECT_EQ(ann->flagNum(), "51");
    EXPECT_EQ(ann->date(), QDateTime::fromSecsSinceEpoch(2049));
    ASSERT_TRUE(storedRow("950"));
    EXPECT_EQ(storedRow("950")->flagNum(), "50");
    EXPECT_FALSE(storedRow("43")) << "a row removed in the batch stays removed";
    ASSERT_TRUE(storedRow("44"));
    EXPECT_TRUE(storedRow("44")->isAlwaysTop()) << "a pin set in the batch stays set";
    ASSERT_TRUE(storedRow("45"));
    EXPECT_EQ(storedRow("45")->alarmType(), AlarmDto::StrangerChat);
    EXPECT_EQ(storedRow("45")->alarmContent(), "stranger");
}

TEST_F(ProvidersTest, GroupPreviewsAndTheWorldChannelRow)
{
    struct Case {
        int type;
        QString nick;
        QString myNick;
        QString preview;
    };
    const QList<Case> cases {
        { 0, "Bob", "Mia", "Bob说: hello" },
        { 0, "  ", "Mia", "hello" },
        { 10, " ", "Mia", "来自Mia的红包" },
        { 10, " ", "", "[红包]" },
        { 10, "Bob", "Mia", "来自Bob的红包" },
    };
    int n = 0;
    for (const Case& c : cases) {
        me->setNickname(c.myNick);
        const QString gid = QStringLiteral("91%1").arg(++n);
        alarms->addAGroupChatMsgAlarm(
            c.type, gid, "G", c.nick, c.type == 10 ? R"({"packet_id":"x"})" : "hello", {}, 0, false);
        EXPECT_EQ(alarms->getAlarmDto(AlarmDto::GroupChat, gid)->alarmContent(), c.preview)
            << c.type << c.nick.toStdString();
    }
    alarms->addAGroupChatMsgAlarm(0, "-1", "世界频道", "Bob", "hi", {}, 1, false);
    EXPECT_TRUE(alarms->getAlarmDto(AlarmDto::GroupChat, "-1"));
    AlarmsProvider reloaded;
    reloaded.loadDatasOnce();
    EXPECT_FALSE(reloaded.getAlarmDto(AlarmDto::GroupChat, "-1")) << "the world channel is never stored";
    EXPECT_TRUE(reloaded.getAlarmDto(AlarmDto::GroupChat, "911"));
}

TEST_F(ProvidersTest, RosterGroupsAndRequestCountKeepTheirInvariants)
{
    friends->putFriends(QList<std::shared_ptr<UserEntity>> { user("41", "A"), user("42", "B") });
    auto newer = user("42", "B2");
    friends->putFriend(newer);
    EXPECT_EQ(friends->size(), 2);
    EXPECT_EQ(friends->getIndex("42"), 0);
    EXPECT_EQ(friends->getFriendInfoByUid2("42"), newer);

    int refreshed = 0;
    QVariant extra = 1;
    auto observer = makeObserver([&](const QVariant& kind, const QVariant& e) {
        refreshed += kind.toInt() == ChangeKind::Refreshed;
        extra = e;
    });
    friends->getFriendsData().addObserver(observer);
    friends->putFriends(QList<std::shared_ptr<UserEntity>> {});
    ASSERT_TRUE(testsupport::runUntil([&] { return refreshed == 1; }));
    EXPECT_FALSE(extra.isValid());
    EXPECT_FALSE(friends->isUserInRoster2("41"));

    groups->putGroups({ group("1", "one"), group("2", "two"), group("3", "three") });
    groups->putGroup(group("2", "renamed"));
    EXPECT_EQ(groups->size(), 3);
    EXPECT_EQ(groups->getIndex("2"), 1) << "a known group keeps its place";
    EXPECT_EQ(groups->getGroupInfoByGid("2")->g_name(), "renamed");
    EXPECT_FALSE(groups->remove(3));
    EXPECT_EQ(GroupsProvider::getMyNickNameInGroupEx("404"), "Mia");

    requests->setUnreadCount(-3, false);
    EXPECT_EQ(requests->getUnreadCount(), 0);
}

TEST_F(ProvidersTest, RefreshesNeedANumericUidAndOneFetchPerUserAtATime)
{
    const auto world = loopbackRest();
    ASSERT_TRUE(world->listening);
    fakehttp::FakeImRest& rest = world->rest;
    rest.addUser(QJsonObject { { "user_uid", "600" }, { "nickname", "Zed" } });

    me->setUser_uid("mia@example.org");
    bool done = false, ok = true;
    friends->refreshFriendsDataAsync([&](bool success) {
        done = true;
        ok = success;
    });
    EXPECT_TRUE(done);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(rest.calls().isEmpty()) << "an e-mail is not a uid yet: no request";

    me->setUser_uid(kMe);
    int answers = 0;
    std::shared_ptr<UserEntity> found, second = user("x", "x");
    friends->fetchFriendInfoAsync("600", [&](auto u) {
        ++answers;
        found = u;
    });
    friends->fetchFriendInfoAsync("600", [&](auto u) {
        ++answers;
        second = u;
    });
    ASSERT_TRUE(testsupport::runUntil([&] { return answers == 2; }));
    EXPECT_FALSE(second) << "the second ask completes at once with nothing";
    ASSERT_TRUE(found);
    EXPECT_EQ(found->nickname(), "Zed");
    EXPECT_EQ(rest.calls().size(), 1);
    EXPECT_FALSE(friends->isUserInRoster("600")) << "looking someone up does not befriend them";
}

// A list reply that is no list was not understood: the roster and the groups
// stay as they were and the refresh says it failed, rather than emptying them.
TEST_F(ProvidersTest, AListReplyThatIsNoListLeavesRosterAndGroupsAsTheyWere)
{
    const auto world = loopbackRest();
    ASSERT_TRUE(world->listening);
    fakehttp::FakeImRest& rest = world->rest;
    friends->putFriends(QList<std::shared_ptr<UserEntity>> { user("41", "A"), user("42", "B") });
    groups->putGroups({ group("1", "one") });
    for (const char* odd : { R"({"user_uid":"41"})", "oops", "7" }) {
        rest.on(1008, 2, 7, [odd](const fakehttp::RestCall&) { return fakehttp::RestReply::ok(QString(odd)); });
        rest.on(1016, 25, 7, [odd](const fakehttp::RestCall&) { return fakehttp::RestReply::ok(QString(odd)); });
        std::optional<bool> rosterOk, groupsOk;
        friends->refreshFriendsDataAsync([&](bool success) { rosterOk = success; });
        groups->refreshGroupsList([&](bool success) { groupsOk = success; });
        ASSERT_TRUE(testsupport::runUntil([&] { return rosterOk && groupsOk; })) << odd;
        EXPECT_FALSE(*rosterOk) << odd;
        EXPECT_FALSE(*groupsOk) << odd;
        EXPECT_EQ(friends->size(), 2) << odd;
        EXPECT_TRUE(friends->isUserInRoster2("42")) << odd;
        EXPECT_EQ(groups->size(), 1) << odd;
    }
}
