// Friend-request traffic, group system commands, delete for everyone, the
// info lookups and the native login driver, over loopback.
#include "MessagingFixture.h"
#include "app/LanguageManager.h"
#include "im/base/AppHooks.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/client/ChatBaseEventImpl.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMServerConnector.h"
#include "im/client/LocalPushHelper.h"
#include "im/client/MessageRevokingManager.h"
#include "im/client/MessageSender.h"
#include "im/client/OfflineMsgDTO.h"
#include "im/client/QueryFriendInfoAsync.h"
#include "im/client/QueryGroupInfoAsync.h"
#include "im/client/QueryOfflineBeAddFriendsReqAsync.h"
#include "im/core/ClientCoreSDK.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/FriendsReqProvider.h"
#include "im/providers/GroupsMessagesProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/store/MsgBody4Group.h"
#include "im/store/RevokedMeta.h"
#include "im/store/VoipRecordMeta.h"
#include "os/LocalNotifications.h"
#include "ui/ViewController.h"

#include <QJsonDocument>

namespace {
QString json(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

std::shared_ptr<UserEntity> requester(const QString& uid, qint64 ms)
{
    auto u = std::make_shared<UserEntity>();
    u->setUser_uid(uid);
    u->setEx10(QString::number(ms));
    return u;
}
}

TEST_F(MessagingFixture, AFriendRequestRaisesTheMergedRowTheCountAndANotification)
{
    loginMe();
    // The badge of the requests (the contacts' "new friends" row) hears of each change of the count.
    QList<int> badge;
    const ObserverHandle badgeObserver
        = makeObserver([&badge](const QVariant&, const QVariant& count) { badge << count.toInt(); });
    IMClientManager::sharedInstance().getFriendsReqProvider()->addUnreadChangedObserver(badgeObserver);
    server->setNickname(kStranger, "Stan");
    PeerClient& stan = peer(kStranger);
    stan.sendCommonData("0", json({ { "localUserUid", kStranger }, { "friendUserUid", kMe }, { "desc", "hi" } }), 5);
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return IMClientManager::sharedInstance().getFriendsReqProvider()->getUnreadCount() == 1; }));
    EXPECT_TRUE(testsupport::runUntil([&] { return badge.contains(1); })) << "the badge was not told of the request";
    IMClientManager::sharedInstance().getFriendsReqProvider()->removeUnreadChangedObserver(badgeObserver);
    const auto row = alarms()->getAlarmDto(AlarmDto::FriendRequests, QString());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->alarmContent(), "Stan 邀请您成为好友");
    EXPECT_TRUE(ui.pushes.contains("__LOCAL_PUSH__1|Stan 请求加你为好友."));
}

// The roster the server gave at the login is what the next start lists
// before the server answers again: it is in the friends cache.
TEST_F(MessagingFixture, TheRosterReadAtTheLoginIsKeptForTheNextStart)
{
    loginMe();
    FriendsListProvider nextStart;
    nextStart.loadFriendsFromLocalDB(kMe);
    EXPECT_TRUE(nextStart.isUserInRoster(kFriend));
    EXPECT_TRUE(nextStart.isUserInRoster(kOtherFriend));
    EXPECT_EQ(nextStart.size(), 2);
}

// While the link to the IM server is down nobody is known to be online: a
// friend who went away meanwhile would go on looking reachable.
TEST_F(MessagingFixture, FriendsAreNoLongerOnlineOnceTheLinkDrops)
{
    loginMe();
    ASSERT_TRUE(server->sendPresence(kMe, kFriend, true));
    ASSERT_TRUE(testsupport::runUntil([&] {
        const auto f = roster()->getFriendInfoByUid(kFriend);
        return f && f->isOnline();
    }));
    server->dropConnection(kMe);
    ASSERT_TRUE(testsupport::runUntil([] { return !ClientCoreSDK::sharedInstance().isConnectedToServer(); }));
    settle();
    const auto f = roster()->getFriendInfoByUid(kFriend);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->isOnline()) << "shown online with the link down";
    EXPECT_EQ(roster()->onlineCount(), 0);
}

TEST(OfflineFriendRequests, UnreadCountWalksNewestFirstUntilTheLastReadTime)
{
    QList<std::shared_ptr<UserEntity>> list;
    for (int i = 0; i < 5; ++i)
        list << requester(QString::number(i), 1'700'000'500'000 - i * 100'000);
    EXPECT_EQ(QueryOfflineBeAddFriendsReqAsync::calculateUnreadFriendReqCount(list), 5) << "never read: all unread";
    UserDefaultsToolKits::setHasReadLatestFriendReqTimestamp(QDateTime::fromMSecsSinceEpoch(1'700'000'350'000));
    EXPECT_EQ(QueryOfflineBeAddFriendsReqAsync::calculateUnreadFriendReqCount(list), 2);
}

TEST_F(MessagingFixture, GroupSystemCommandsChangeTheGroupsAndLeaveALine)
{
    loginMe();
    // Invited into a new group.
    const QJsonObject invite { { "g_id", "700009" }, { "g_name", "New" }, { "initveBeNickName", "Fay" } };
    server->sendPacket(kMe, FakeImServer::commonData("0", kMe, json(invite), 46));
    ASSERT_TRUE(testsupport::runUntil([&] { return groups()->getGroupInfoByGid("700009") != nullptr; }));
    EXPECT_EQ(groups()->getIndex("700009"), 0);
    EXPECT_TRUE(ui.pushes.contains("__LOCAL_PUSH__12|您已被\"Fay\"邀请加入群组\"New\"，点击进入聊天界面."));
    EXPECT_EQ(groupMessages()->getMessages("700009")->get(0)->text, "\"Fay\"邀请您加入了群聊");

    // The owner's notices set the no-add-friend flag; a blank rename keeps the name.
    auto notice = [&](const QString& text) {
        return MsgBody4Group::constructGroupChatMsgBody(90, "0", "", kGroup, text, "", {}).toJSON();
    };
    server->sendGroupCommand(kGroup, 47, notice("群主已禁止群内添加好友"));
    ASSERT_TRUE(testsupport::runUntil([&] { return groups()->getGroupInfoByGid(kGroup)->isNoAddFriend(); }));
    const QJsonObject rename { { "gid", kGroup }, { "nnewGroupName", "   " }, { "notificationContent", "群名已修改" } };
    server->sendPacket(kMe, FakeImServer::commonData("0", kMe, json(rename), 51));
    ASSERT_TRUE(testsupport::runUntil([&] { return groupMessages()->getMessages(kGroup)->count() == 2; }));
    EXPECT_EQ(groups()->getGroupInfoByGid(kGroup)->g_name(), "Team");
    EXPECT_EQ(groupMessages()->getMessages(kGroup)->get(1)->text, "群名已修改");

    // Dismissed: the notice is kept, the group leaves the list.
    server->sendGroupCommand(kGroup, 48, notice("群已解散"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !groups()->getGroupInfoByGid(kGroup); }));
    EXPECT_EQ(groupMessages()->getMessages(kGroup)->count(), 3);

    // Removed from the group I was invited into: the same.
    server->setGroupMembers("700009", { kMe });
    server->sendGroupCommand("700009", 49,
        MsgBody4Group::constructGroupChatMsgBody(90, "0", "", "700009", "你已被移出群聊", "", {}).toJSON());
    ASSERT_TRUE(testsupport::runUntil([&] { return !groups()->getGroupInfoByGid("700009"); }));
    EXPECT_EQ(groupMessages()->getMessages("700009")->count(), 2);
}

TEST_F(MessagingFixture, ServerNoticesAreTakenOnlyFromTheServer)
{
    loginMe();
    const QJsonObject stan { { "user_uid", kStranger }, { "nickname", "Stan" } };
    const QString gone = MsgBody4Group::constructGroupChatMsgBody(90, "0", "", kGroup, "群已解散", "", {}).toJSON();
    auto invite = [](const char* gid) {
        return json(QJsonObject { { "g_id", gid }, { "g_name", "Trap" }, { "initveBeNickName", "Stan" } });
    };
    struct Forgery {
        const char* name;
        int typeu;
        QString content;
    };
    const QList<Forgery> forgeries {
        { "a new friend", 10, json(stan) },
        { "a friend request", 7, json(stan) },
        { "a group dismissed", 48, gone },
        { "an invitation", 46, invite("700077") },
    };
    for (const Forgery& f : forgeries)
        server->sendPacket(kMe, FakeImServer::commonData(kStranger, kMe, f.content, f.typeu));
    // The same invitation from the server is taken; it also marks the end of the forgeries.
    server->sendPacket(kMe, FakeImServer::commonData("0", kMe, invite("700078"), 46));
    ASSERT_TRUE(testsupport::runUntil([&] { return groups()->getGroupInfoByGid("700078") != nullptr; }));
    EXPECT_FALSE(roster()->isUserInRoster(kStranger));
    EXPECT_FALSE(alarms()->getAlarmDto(AlarmDto::FriendRequests, {}));
    EXPECT_TRUE(groups()->getGroupInfoByGid(kGroup));
    EXPECT_FALSE(groups()->getGroupInfoByGid("700077"));
}

TEST_F(MessagingFixture, DeleteForEveryoneRefreshesThePreviewOnlyForTheLastMessage)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    const QString first = fay.sendCommonData(kMe, friendBody(kFriend, kMe, "first"), 3);
    const QString second = fay.sendCommonData(kMe, friendBody(kFriend, kMe, "second"), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(kFriend)->count() == 2; }));
    auto row = [&] { return alarms()->getAlarmDto(AlarmDto::FriendChat, kFriend); };
    auto del = [&](const QString& fp) {
        fay.sendCommonData(kMe, friendBody(kFriend, kMe, RevokedMeta::initWith(kFriend, "Fay", fp).toJSON(), 92), 3);
    };

    del(first);
    ASSERT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(kFriend)->count() == 1; }));
    EXPECT_EQ(row()->alarmContent(), "second") << "not the last: the row stays";

    del(second);
    ASSERT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(kFriend)->count() == 0; }));
    EXPECT_EQ(row()->alarmContent(), "");
    EXPECT_EQ(row()->date().toSecsSinceEpoch(), 0) << "nothing left: dated 1970";
    EXPECT_EQ(storedCount(kFriend), 0);
}

TEST_F(MessagingFixture, InfoLookupsOpenTheRightScreenDropALeftGroupAndTellARefusal)
{
    loginMe();
    ViewController vc;
    QueryFriendInfoAsync::gotoWatchUserInfo(kMe, nullptr, nullptr, nullptr, &vc);
    EXPECT_EQ(ui.screens.value(0), "me") << "one's own avatar opens the own profile";

    QueryFriendInfoAsync::gotoWatchUserInfo(kStranger, nullptr, nullptr, nullptr, &vc);
    ASSERT_TRUE(testsupport::runUntil([&] { return ui.screens.size() == 2; }));
    EXPECT_EQ(ui.screens.value(1), "friend:" + kStranger);

    // A group I have left: it leaves the local list with the alert.
    rest->addGroup(QJsonObject { { "g_id", "700077" }, { "g_name", "Old" } }, { kFriend });
    auto old = std::make_shared<GroupEntity>();
    old->setG_id("700077");
    groups()->putGroup(old);
    QueryGroupInfoAsync::doIt("700077", kMe, &vc);
    ASSERT_TRUE(testsupport::runUntil([&] { return !groups()->getGroupInfoByGid("700077"); }));
    EXPECT_TRUE(ui.alerts.contains("没有查到该群信息，该群已解散或您已不在群内！"));

    // A lookup the server refused is told: the tap is not left unanswered.
    rest->on(1016, 25, 8, [](const fakehttp::RestCall&) { return fakehttp::RestReply::refused(); });
    const qsizetype before = ui.alerts.size();
    QueryGroupInfoAsync::doIt("700077", kMe, &vc);
    ASSERT_TRUE(testsupport::runUntil([&] { return ui.alerts.size() > before; }));
    EXPECT_EQ(ui.alerts.last(), QStringLiteral("数据加载失败！"));
    EXPECT_EQ(ui.screens.size(), 2) << "no group screen opens";
}

// Looking someone up by ID or e-mail: a lookup the server refused says it
// failed; only one that found nobody says there is no such ID, or offers to
// invite the address.
TEST_F(MessagingFixture, AUserLookupThatFailedIsNotToldAsNobodyFound)
{
    loginMe();
    struct Case {
        const char* name;
        bool byMail;
        bool refused;
        QString alert;
    };
    const Case cases[] = {
        { "ID, refused", false, true, "数据加载失败！" },
        { "e-mail, refused", true, true, "数据加载失败！" },
        { "ID, nobody", false, false, "general_tip|不存在此ID号的信息，您可能输错了吧！" },
        { "e-mail, nobody", true, false, "此邮件未注册过账号|您想要向此邮箱发送一封邀请使用APP的邮件吗？" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool refused = c.refused;
        rest->on(1008, 3, 8, [refused](const fakehttp::RestCall&) {
            return refused ? fakehttp::RestReply::refused() : fakehttp::RestReply::ok(QJsonValue::Null);
        });
        const qsizetype before = ui.alerts.size();
        QueryFriendInfoAsync::doIt(c.byMail, c.byMail ? "nobody@example.org" : QString(),
            c.byMail ? QString() : "409999", nullptr, nullptr, true);
        ASSERT_TRUE(testsupport::runUntil([&] { return ui.alerts.size() > before; }));
        EXPECT_EQ(ui.alerts.last(), c.alert);
    }
    rest->off(1008, 3, 8);
}

TEST_F(MessagingFixture, TheNativeLoginDriverOffersARetryAfterTenSeconds)
{
    server->setLoginSilent(true);
    ViewController screen;
    IMServerConnector connector(&screen);
    connector.initConnectToIMServer();
    int ended = 0;
    connector.setOnLoginEndObserver([&](const QVariant&, const QVariant&) { ++ended; });
    connector.doLoginIMServer(kMe, "tok-" + kMe);
    // A loaded machine may take its time to connect; what is counted here is
    // that the login went out, not how quickly.
    ASSERT_TRUE(testsupport::runUntil([&] { return server->countOfType(0) >= 1; }, 20000));
    advance(10000);
    ASSERT_TRUE(ui.alerts.contains("超时了|连接IM服务器超时，可能是网络或服务器故障，是否重试？"))
        << ui.alerts.join(" / ").toStdString();

    server->setLoginSilent(false);
    ui.confirmOk();
    ASSERT_TRUE(testsupport::runUntil([&] { return ui.screens.contains("main"); }, 20000))
        << "logins " << server->countOfType(0) << ", ended " << ended << ", toasts "
        << ui.toasts.join(" / ").toStdString();
    EXPECT_GE(server->countOfType(0), 2);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(IMClientManager::sharedInstance().getBaseEventListener()->loginOkForLaunchObserver());
}

TEST_F(MessagingFixture, FriendContentsThisClientDoesNotShowBecomeHintLines)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    struct Case {
        int ty;
        QString content;
        QString line;
    };
    const QList<Case> cases {
        { 3, "gift", "[暂时不支持礼物消息，请在Android端接收和查看]" },
        { 4, "ask", "[暂时不支持索取礼品消息，请在Android端接收和查看]" },
        { 9, VoipRecordMeta::initWith(1, 3, 75).toJSON(), "[视频通话]聊天时长 1:15" },
        { 9, VoipRecordMeta::initWith(1, 3, 0).toJSON(), "[视频通话]" },
        { 9, VoipRecordMeta::initWith(0, 2).toJSON(), "[语音通话]未应答" },
    };
    int n = 0;
    for (const Case& c : cases) {
        fay.sendCommonData(kMe, friendBody(kFriend, kMe, c.content, c.ty), 3);
        ASSERT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(kFriend)->count() == n + 1; }));
        const auto m = messages()->getMessages(kFriend)->get(n++);
        EXPECT_EQ(m->text, c.line) << c.ty;
        EXPECT_EQ(m->msgType, 0);
    }
}

TEST(LocalPushes, BodiesAndIdentifiersPerKind)
{
    // The push bodies are the app's texts.
    LanguageManager::provideAppTexts();
    RecordingImUi ui;
    IMClientUi::setCurrent(&ui);
    LocalPushHelper::showAGroupChatMsgPush(false, 1, "a.jpg", "   ", "Team");
    LocalPushHelper::showAGroupChatMsgPush(true, 0, "hi", "Bob", "whatever");
    LocalPushHelper::showATempChatMsgPush(0, "psst", "Stan");
    LocalPushHelper::showAddFriendBeRejectPush("Fay");
    IMClientUi::setCurrent(nullptr);
    ASSERT_EQ(ui.pushes.size(), 4);
    EXPECT_TRUE(ui.pushes[0].startsWith("__LOCAL_PUSH__11|(Team):")) << ui.pushes[0].toStdString();
    EXPECT_EQ(ui.pushes[1], "__LOCAL_PUSH__11|Bob(世界频道):hi");
    EXPECT_EQ(ui.pushes[2], "__LOCAL_PUSH__10|[陌生人]Stan 说:psst.");
    EXPECT_EQ(ui.pushes[3], "__LOCAL_PUSH__4|对不起, Fay拒绝了您的加好友请求.");

    // The default hands them to the platform with the light-bulb prefix; a
    // newer one of a kind replaces the older.
    LocalNotifications::instance().reset();
    LocalPushHelper::showRecievedFriendMessagePush("Ann", "one");
    LocalPushHelper::showRecievedFriendMessagePush("Bob", "two");
    const auto shown = LocalNotifications::instance().delivered();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().identifier, "__LOCAL_PUSH__7");
    EXPECT_EQ(shown.first().body, "💡Bob 说:two.");
    AppHooks::setLocalizedStringProvider({});
}

TEST_F(MessagingFixture, LogoutSendsTheLogoutPacketAndEmptiesTheIMSide)
{
    loginMe();
    IMClientManager& manager = IMClientManager::sharedInstance();
    manager.getMessageRevokingManager()->revokeStart("cmd", MessageBeRevoke::initWith(0, kFriend, nullptr));
    manager.doLogoutIMServer();
    ASSERT_TRUE(testsupport::runUntil([&] { return server->countOfType(3) == 1; }));
    EXPECT_FALSE(manager.getMessagesProvider());
    EXPECT_FALSE(manager.getAlarmsProvider());
    EXPECT_FALSE(manager.localUserInfo());
    ASSERT_TRUE(manager.getMessageRevokingManager());
    EXPECT_EQ(manager.getMessageRevokingManager()->pendingCount(), 0);
    EXPECT_FALSE(ClientCoreSDK::sharedInstance().isInitialed());
    manager.initQuorvalink();
    EXPECT_TRUE(manager.getMessagesProvider()) << "the next start fills it again";
}

TEST(OfflineMessages, ARowKeepsItsQuoteWhateverKindsItsFieldsCameAs)
{
    const OfflineMsgDTO m = OfflineMsgDTO::fromMap({ { QStringLiteral("msg_content"), QStringLiteral("re") },
        { QStringLiteral("quote_fp"), QStringLiteral("fp-1") }, { QStringLiteral("quote_sender_uid"), 400123 },
        { QStringLiteral("quote_sender_nick"), QStringLiteral("Ann") }, { QStringLiteral("quote_status"), "1" },
        { QStringLiteral("quote_content"), QStringLiteral("hello") }, { QStringLiteral("quote_type"), 2.0 } });
    EXPECT_EQ(m.msg_content, "re");
    EXPECT_EQ(m.quote_fp, "fp-1");
    EXPECT_EQ(m.quote_sender_uid, "400123");
    EXPECT_EQ(m.quote_sender_nick, "Ann");
    EXPECT_EQ(m.quote_status, 1);
    EXPECT_EQ(m.quote_content, "hello");
    EXPECT_EQ(m.quote_type, 2);
    const OfflineMsgDTO none = OfflineMsgDTO::fromMap({ { QStringLiteral("msg_content"), QStringLiteral("hi") } });
    EXPECT_TRUE(none.quote_fp.isEmpty());
    EXPECT_EQ(none.quote_status, 0);
}

TEST(OfflineMessages, AKindNoIntegerHoldsReadsAsZero)
{
    const struct {
        QVariant given;
        int kind;
    } cases[] = {
        { QVariant(5), 5 },
        { QVariant(QStringLiteral("90")), 90 },
        { QVariant(4294967301.0), 0 },
        { QVariant(1e30), 0 },
        { QVariant(QStringLiteral("x")), 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(OfflineMsgDTO::fromMap({ { QStringLiteral("msg_type"), c.given } }).msg_type, c.kind)
            << c.given.toString().toStdString();
}
