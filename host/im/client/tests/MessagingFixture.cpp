#include "MessagingFixture.h"

#include "app/LanguageManager.h"
#include "im/base/AppHooks.h"
#include "im/base/GroupEntity.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/core/ClientCoreSDK.h"
#include "im/core/KeepAliveDaemon.h"
#include "im/core/PLoginInfo.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/GroupsMessagesProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/rest/HttpServiceFactory.h"
#include "im/store/ChatHistoryTable.h"
#include "im/store/GroupChatHistoryTable.h"
#include "im/store/MsgBody4Friend.h"
#include "im/store/MsgBody4Group.h"
#include "im/store/MyDataBase.h"
#include "im/store/RevokedMeta.h"
#include "im/store/SqliteResultSet.h"
#include "os/Config.h"
#include "os/LocalNotifications.h"
#include "os/Reachability.h"

void RecordingImUi::goFriendInfoViewController(NavigationController*, const std::shared_ptr<UserEntity>& user, bool)
{
    screens << QStringLiteral("friend:") + (user ? user->user_uid() : QString());
}

void RecordingImUi::goGroupInfoViewControllerV2(NavigationController*, const std::shared_ptr<GroupEntity>& group)
{
    screens << QStringLiteral("group:") + (group ? group->g_id() : QString());
}

void MessagingFixture::SetUp()
{
    LanguageManager::provideAppTexts();
    server = std::make_unique<FakeImServer>();
    ASSERT_TRUE(server->listen(0));
    http = std::make_unique<fakehttp::HttpServer>();
    ASSERT_TRUE(http->listen());
    rest = std::make_unique<fakehttp::FakeImRest>(*http);
    HttpServiceFactory::addServices(
        HttpServiceFactory::kDefaultServiceName, http->baseUrl() + fakehttp::FakeImRest::kPath, true);

    const auto user = [](const QString& uid, const QString& nick) {
        return QJsonObject { { "user_uid", uid }, { "nickname", nick }, { "user_mail", nick + "@example.org" } };
    };
    rest->addUser(user(kMe, "Me"), "tok-" + kMe);
    rest->addUser(user(kFriend, "Fay"), "tok-" + kFriend);
    rest->addUser(user(kOtherFriend, "Otto"), "tok-" + kOtherFriend);
    rest->addUser(user(kStranger, "Stan"), "tok-" + kStranger);
    rest->addFriends(kMe, kFriend);
    rest->addFriends(kMe, kOtherFriend);
    rest->addGroup(QJsonObject { { "g_id", kGroup }, { "g_name", "Team" }, { "g_owner_user_uid", kFriend } },
        { kMe, kFriend, kOtherFriend });
    server->setGroupMembers(kGroup, { kMe, kFriend, kOtherFriend });
    for (const QString& uid : { kMe, kFriend, kOtherFriend, kStranger })
        server->setToken(uid, "tok-" + uid);

    Config::instance().set(QStringLiteral("im.host"), QStringLiteral("127.0.0.1"));
    // The file servlets (avatar sync) follow the REST endpoint to the fake.
    Config::instance().set(QStringLiteral("imrest.baseUrl"), http->baseUrl());
    Config::instance().set(QStringLiteral("im.port"), int(server->port()));
    ClientCoreSDK::setSSL(false);
    Reachability::instance().setStatusForTesting(Reachability::ReachableViaWiFi);
    IMClientUi::setCurrent(&ui);
    MessagesProvider::resetRepeatFiltersForTesting();
    LocalNotifications::instance().reset();

    IMClientManager& manager = IMClientManager::sharedInstance();
    manager.initQuorvalink();
    auto me = std::make_shared<UserEntity>();
    me->setUser_uid(kMe);
    me->setNickname(QStringLiteral("Me"));
    me->setToken("tok-" + kMe);
    manager.setLocalUserInfo(me);
}

void MessagingFixture::TearDown()
{
    AppHooks::setLocalizedStringProvider({});
    peers.clear();
    IMClientManager::sharedInstance().releaseQuorvalink();
    testsupport::drainEvents();
    IMClientUi::setCurrent(nullptr);
    server.reset();
    rest.reset();
    http.reset();
    // Queued stores finish in this test's home, and report here, not in the next test.
    MyDataBase::waitForWrites();
    MyDataBase::clean();
    testsupport::drainEvents();
}

void MessagingFixture::loginMe()
{
    PLoginInfo info;
    info.loginUserId = kMe;
    info.loginToken = "tok-" + kMe;
    ASSERT_EQ(IMClientManager::sharedInstance().loginIMServer(info), 0);
    ASSERT_TRUE(testsupport::runUntil([&] {
        return ClientCoreSDK::sharedInstance().isLoginHasInit() && roster() && roster()->size() == 2 && groups()
            && groups()->size() == 1;
    }));
}

PeerClient& MessagingFixture::peer(const QString& uid)
{
    auto& slot = peers[uid];
    if (!slot) {
        slot = std::make_unique<PeerClient>();
        slot->login(server->port(), uid, "tok-" + uid);
        EXPECT_TRUE(testsupport::runUntil([&] { return slot->isLoggedIn(); }));
    }
    return *slot;
}

void MessagingFixture::settle()
{
    testsupport::drainEvents(10);
}

void MessagingFixture::advance(qint64 ms)
{
    for (qint64 done = 0; done < ms; done += 1000) {
        time.advance(qMin<qint64>(1000, ms - done));
        settle();
    }
}

void MessagingFixture::advancePastTheWatchdog(qint64 ms)
{
    const int timeout = KeepAliveDaemon::getNETWORK_CONNECTION_TIME_OUT();
    KeepAliveDaemon::setNETWORK_CONNECTION_TIME_OUT(timeout + int(ms));
    advance(ms);
    KeepAliveDaemon::setNETWORK_CONNECTION_TIME_OUT(timeout);
}

QString MessagingFixture::friendBody(const QString& from, const QString& to, const QString& text, int ty)
{
    return MsgBody4Friend::constructFriendChatMsgBody(from, to, text, ty).toJSON();
}

QString MessagingFixture::groupBody(
    const QString& from, const QString& gid, const QString& text, const QString& parentFp, int ty)
{
    return MsgBody4Group::constructGroupChatMsgBody(ty, from, QString(), gid, text, parentFp, {}).toJSON();
}

QString MessagingFixture::revokeMeta(const QString& revoker, const QString& fpForMessage)
{
    return RevokedMeta::initWith(revoker, revoker, fpForMessage).toJSON();
}

std::shared_ptr<MessagesProvider> MessagingFixture::messages() const
{
    return IMClientManager::sharedInstance().getMessagesProvider();
}

std::shared_ptr<GroupsMessagesProvider> MessagingFixture::groupMessages() const
{
    return IMClientManager::sharedInstance().getGroupsMessagesProvider();
}

std::shared_ptr<AlarmsProvider> MessagingFixture::alarms() const
{
    return IMClientManager::sharedInstance().getAlarmsProvider();
}

std::shared_ptr<FriendsListProvider> MessagingFixture::roster() const
{
    return IMClientManager::sharedInstance().getFriendsListProvider();
}

std::shared_ptr<GroupsProvider> MessagingFixture::groups() const
{
    return IMClientManager::sharedInstance().getGroupsProvider();
}

int MessagingFixture::storedCount(const QString& uid) const
{
    auto db = MyDataBase::sharedInstance();
    int n = 0;
    MyDataBase::inDatabase([&](SqliteConnection& c) {
        n = int(db->chatHistoryTable().findHistory(c, kMe, uid, {}, {}, 0, false).size());
    });
    return n;
}

int MessagingFixture::storedGroupCount(const QString& gid) const
{
    auto db = MyDataBase::sharedInstance();
    int n = 0;
    MyDataBase::inDatabase([&](SqliteConnection& c) {
        n = int(db->groupChatHistoryTable().findHistory(c, kMe, gid, {}, {}, 0, false).size());
    });
    return n;
}
