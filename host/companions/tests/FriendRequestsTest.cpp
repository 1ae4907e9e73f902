#include "CompanionFixture.h"
#include "companions/AddFriendVeneerViewController.h"
#include "companions/FriendRequestsVeneerViewController.h"
#include "im/base/AlarmDto.h"
#include "im/client/IMClientManager.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsReqProvider.h"
#include "im/store/CMDBody4AddFriendRequest.h"

#include <QJsonArray>
#include <QJsonDocument>

using veneer::MethodResponse;

TEST_F(CompanionFixture, AddFriendFindsByMailOrUidAndTheRequestReachesThePeer)
{
    login();
    PeerClient& stan = peer(kStranger);
    auto* add = show(AddFriendVeneerViewController::create());

    const QVariantMap byMail = call(add, "searchUser", QVariantMap { { "keyword", "Stan@example.org" } }).value.toMap();
    EXPECT_EQ(byMail.value("userId"), kStranger);
    EXPECT_EQ(byMail.value("nickname"), "Stan");
    EXPECT_EQ(byMail.value("isFriend"), false);
    EXPECT_EQ(byMail.value("isSelf"), false);
    EXPECT_EQ(byMail.value("isRequested"), false);
    EXPECT_EQ(rest->lastCall(1008, 3, 8)->newData.toObject().value("use_mail").toString(), "1");
    EXPECT_EQ(call(add, "searchUser", QVariantMap { { "keyword", kFriend } }).value.toMap().value("isFriend"), true);
    EXPECT_EQ(call(add, "searchUser", QVariantMap { { "keyword", kMe } }).value.toMap().value("isSelf"), true);
    EXPECT_EQ(call(add, "searchUser", QVariantMap { { "keyword", "499999" } }).value, QVariant()) << "nobody found";
    http->setFailure(fakehttp::FakeImRest::kPath, fakehttp::Failure::Drop);
    EXPECT_EQ(call(add, "searchUser", QVariantMap { { "keyword", kStranger } }).value, QVariant()) << "server away";
    http->setFailure(fakehttp::FakeImRest::kPath, fakehttp::Failure::None);

    EXPECT_EQ(call(add, "sendFriendRequest", QVariantMap { { "userId", kStranger }, { "message", "hi, Stan" } }).value,
        QVariant(true));
    ASSERT_TRUE(testsupport::runUntil([&] { return !stan.messagesOfTypeu(7).isEmpty(); }));
    EXPECT_EQ(QJsonDocument::fromJson(stan.messagesOfTypeu(7).first().value("dataContent").toString().toUtf8())
                  .object()
                  .value("user_uid")
                  .toString(),
        kMe);

    // Refusals: each shown as an alert and answered, never left hanging.
    const struct {
        QString uid;
        QString alert;
    } refusals[] = {
        { kMe, "不能添加自己为好友哦！" },
        { kFriend, kFriend + " 已经是你的好友了，不需要再添加！" },
    };
    for (const auto& r : refusals) {
        ui.alerts.clear();
        const MethodResponse answer = call(add, "sendFriendRequest", QVariantMap { { "userId", r.uid } });
        EXPECT_EQ(answer.kind, MethodResponse::Kind::Error) << r.uid.toStdString();
        EXPECT_EQ(answer.code, "FRIEND_REQUEST_REFUSED");
        EXPECT_EQ(ui.alerts, QStringList { r.alert });
    }
    IMClientManager::sharedInstance().localUserInfo()->setMaxFriend("2");
    ui.alerts.clear();
    EXPECT_EQ(
        call(add, "sendFriendRequest", QVariantMap { { "userId", kStranger } }).kind, MethodResponse::Kind::Error);
    EXPECT_EQ(ui.alerts, QStringList { "不能再加更多好友了|当前的交友规则允许你拥有2个好友！" });
}

// The add-friend page hears that its request was sent once the server has it,
// and that it failed when the IM core gave up on it after its resends.
TEST_F(CompanionFixture, AddFriendAnswersSentOnlyOnceTheServerHasTheRequest)
{
    login();
    peer(kStranger);
    auto* add = show(AddFriendVeneerViewController::create());
    const struct {
        FakeImServer::AckMode mode;
        qint64 ackDelay;
        qint64 stillWaitingAt; // after the server took the request
        MethodResponse::Kind kind;
        QVariant value;
        QString code;
        QStringList alerts;
    } cases[] = {
        { FakeImServer::AckMode::Delayed, 3000, 2000, MethodResponse::Kind::Success, true, {}, {} },
        { FakeImServer::AckMode::Never, 0, 10000, MethodResponse::Kind::Error, {}, "FRIEND_REQUEST_REFUSED",
            { "添加好友请求发送失败，您可以稍后再试！" } },
    };
    for (const auto& c : cases) {
        ui.alerts.clear();
        server->setAckMode(c.mode, c.ackDelay);
        const qsizetype before = server->receivedOfType(2).size();
        auto answer = std::make_shared<std::optional<MethodResponse>>();
        veneer::MethodChannel(add->engine()->context()->messenger(), add->channelName())
            .invokeMethod("sendFriendRequest", QVariantMap { { "userId", kStranger }, { "message", "hi" } },
                [answer](const MethodResponse& r) { *answer = r; });
        ASSERT_TRUE(testsupport::runUntil([&] { return server->receivedOfType(2).size() == before + 1; }));
        advancePastTheWatchdog(c.stillWaitingAt);
        EXPECT_FALSE(answer->has_value()) << "no word before the server's";
        advancePastTheWatchdog(10000);
        ASSERT_TRUE(testsupport::runUntil([&] { return answer->has_value(); }));
        EXPECT_EQ((*answer)->kind, c.kind);
        EXPECT_EQ((*answer)->value, c.value);
        EXPECT_EQ((*answer)->code, c.code);
        EXPECT_EQ(ui.alerts, c.alerts);
    }
}

TEST_F(CompanionFixture, FriendRequestsAreListedMarkedReadAndAnswered)
{
    login();
    PeerClient& stan = peer(kStranger);
    CMDBody4AddFriendRequest request;
    request.localUserUid = kStranger;
    request.friendUserUid = kMe;
    request.desc = QStringLiteral("我是 Stan");
    stan.sendCommonData("0", request.toJSON(), 5);
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return IMClientManager::sharedInstance().getFriendsReqProvider()->getUnreadCount() == 1; }));
    const auto requestRow = [&] { return alarms()->getAlarmDto(AlarmDto::FriendRequests, QString()); };
    ASSERT_TRUE(requestRow());
    EXPECT_NE(requestRow()->flagNum().toInt(), 0) << "the recent chats show the new request";

    auto* requests = show(FriendRequestsVeneerViewController::create());
    const QVariantList first = call(requests, "getRequests").value.toMap().value("requests").toList();
    ASSERT_EQ(first.size(), 1);
    const QVariantMap row = first[0].toMap();
    EXPECT_EQ(row.value("userId"), kStranger);
    EXPECT_EQ(row.value("nickname"), "Stan");
    EXPECT_EQ(row.value("message"), "我是 Stan");
    EXPECT_EQ(row.value("isUnread"), true);
    EXPECT_EQ(IMClientManager::sharedInstance().getFriendsReqProvider()->getUnreadCount(), 0) << "fetching reads them";
    EXPECT_EQ(requestRow()->flagNum().toInt(), 0);
    time.advance(1000);
    EXPECT_EQ(
        call(requests, "getRequests").value.toMap().value("requests").toList()[0].toMap().value("isUnread"), false);

    EXPECT_EQ(call(requests, "acceptRequest", QVariantMap { { "userId", "499999" } }).value, QVariant(0))
        << "only a request that came can be accepted";
    EXPECT_EQ(call(requests, "acceptRequest", QVariantMap { { "userId", kStranger } }).value, QVariant(1));
    ASSERT_TRUE(testsupport::runUntil([&] { return rest->roster(kMe).contains(kStranger); }));
    EXPECT_TRUE(rest->roster(kStranger).contains(kMe));
    EXPECT_TRUE(call(requests, "getRequests").value.toMap().value("requests").toList().isEmpty());
}

TEST_F(CompanionFixture, ARefusedRequestMakesNoFriendsAndAFailedFetchMarksNothing)
{
    rest->addFriendRequest(kMe, kStranger, 1000, "hello");
    login();
    // The login fetches the waiting requests by itself; the failure below is
    // for the page's own fetch, so that one has to be answered first.
    ASSERT_TRUE(testsupport::runUntil(
        [] { return IMClientManager::sharedInstance().getFriendsReqProvider()->getUnreadCount() == 1; }));
    auto* requests = show(FriendRequestsVeneerViewController::create());
    EXPECT_EQ(call(requests, "rejectRequest", QVariantMap { { "userId", kStranger } }).value, QVariant(0))
        << "not fetched yet";
    rest->on(1008, 4, 7, [](const fakehttp::RestCall&) { return fakehttp::RestReply::refused(); });
    const veneer::MethodResponse failed = call(requests, "getRequests");
    EXPECT_TRUE(failed.isError() && failed.code == "LOAD_FAILED") << "a failure, not an empty list";
    rest->off(1008, 4, 7);
    EXPECT_EQ(IMClientManager::sharedInstance().getFriendsReqProvider()->getUnreadCount(), 1) << "nothing marked";

    EXPECT_EQ(call(requests, "getRequests").value.toMap().value("requests").toList().size(), 1);
    EXPECT_EQ(call(requests, "rejectRequest", QVariantMap { { "userId", kStranger } }).value, QVariant(1));
    ASSERT_TRUE(testsupport::runUntil([&] {
        return rest->callCount(1008, 4, 7) >= 2
            && call(requests, "getRequests").value.toMap().value("requests").toList().isEmpty();
    }));
    EXPECT_FALSE(rest->roster(kMe).contains(kStranger));
}
