// The friend request sending screen between two clients of the loopback IM
// server: the request with its greeting reaches the other user, who accepts
// or refuses it, and the sending rule refuses what it must before sending.
#include "CompanionFixture.h"
#include "companions/FriendReqSendViewController.h"
#include "harness/TestSupport.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/core/ClientCoreSDK.h"
#include "im/providers/FriendsListProvider.h"
#include "im/store/CMDBody4ProcessFriendRequest.h"
#include "screens/ViewControllerFactory.h"
#include "ui/LimitedTextView.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>

namespace {
class FriendReqSend : public CompanionFixture {
protected:
    static inline const QString kRia = QStringLiteral("400005");

    void SetUp() override
    {
        CompanionFixture::SetUp();
        rest->addUser(QJsonObject { { "user_uid", kRia }, { "nickname", "Ria" } }, "tok-" + kRia);
        FriendReqSendViewController::install();
        login();
    }
    FriendReqSendViewController* openFor(const QString& uid)
    {
        auto user = std::make_shared<UserEntity>();
        user->setUser_uid(uid);
        user->setNickname(rest->publicUser(uid).value("nickname").toString());
        ViewControllerFactory::goFriendReqSendViewController(nav, user);
        settle();
        return qobject_cast<FriendReqSendViewController*>(top());
    }
    template <class T = QWidget> T* find(ViewController* vc, const QString& name)
    {
        return vc->view()->findChild<T*>(name);
    }
    void send(FriendReqSendViewController* screen, const QString& greeting)
    {
        find<LimitedTextView>(screen, "friendReqSend.greeting")->setPlainText(greeting);
        find<QPushButton>(screen, "friendReqSend.send")->click();
        settle();
    }
    // The requested user answers the local user's request (8 accept, 9 refuse).
    void answer(PeerClient& peer, int typeu)
    {
        CMDBody4ProcessFriendRequest body;
        body.srcUserUid = kMe;
        body.localUserUid = peer.uid();
        body.localUserNickName = rest->publicUser(peer.uid()).value("nickname").toString();
        peer.sendCommonData(QStringLiteral("0"), body.toJSON(), typeu);
    }
    static QJsonObject bodyOf(const QJsonObject& wire)
    {
        return QJsonDocument::fromJson(wire.value("dataContent").toString().toUtf8()).object();
    }
};
} // namespace

TEST_F(FriendReqSend, TheRequestReachesTheOtherUserWhoAcceptsIt)
{
    PeerClient& stan = peer(kStranger);
    FriendReqSendViewController* screen = openFor(kStranger);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), QStringLiteral("加为好友"));
    EXPECT_EQ(find<QLabel>(screen, "friendReqSend.nickname")->text(), QStringLiteral("Stan"));
    EXPECT_EQ(find<QLabel>(screen, "friendReqSend.uid")->text(), QStringLiteral("ID：") + kStranger);
    auto* greeting = find<LimitedTextView>(screen, "friendReqSend.greeting");
    EXPECT_EQ(greeting->placeholderText(), QStringLiteral("对Stan说点什么 ..."));
    greeting->setPlainText(QString(120, u'g'));
    EXPECT_EQ(greeting->toPlainText().size(), FriendReqSendViewController::kGreetingLimit);
    testsupport::screenshot(window->contentView(), QStringLiteral("friend-request-send"));

    send(screen, QStringLiteral("Hi Stan, it's me"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !stan.messagesOfTypeu(7).isEmpty(); }));
    EXPECT_EQ(bodyOf(stan.messagesOfTypeu(7).first()).value("user_uid").toString(), kMe);
    EXPECT_EQ(bodyOf(stan.messagesOfTypeu(7).first()).value("ex1").toString(), QStringLiteral("Hi Stan, it's me"));
    EXPECT_EQ(nav->viewControllers().size(), 1) << "the screen closes once the request went out";

    answer(stan, 8);
    ASSERT_TRUE(testsupport::runUntil([&] { return roster()->isUserInRoster2(kStranger); }));
    EXPECT_TRUE(rest->roster(kStranger).contains(kMe));
}

TEST_F(FriendReqSend, ARefusalReachesTheRequester)
{
    PeerClient& ria = peer(kRia);
    send(openFor(kRia), QString());
    ASSERT_TRUE(testsupport::runUntil([&] { return !ria.messagesOfTypeu(7).isEmpty(); }));
    answer(ria, 9);
    ASSERT_TRUE(testsupport::runUntil([&] { return ui.pushes.size() == 1; }));
    EXPECT_TRUE(ui.pushes.first().endsWith(QStringLiteral("对不起, Ria拒绝了您的加好友请求.")))
        << ui.pushes.first().toStdString();
    EXPECT_FALSE(roster()->isUserInRoster2(kRia));
    EXPECT_FALSE(rest->roster(kRia).contains(kMe));
}

TEST_F(FriendReqSend, TheRuleRefusesBeforeSending)
{
    PeerClient& stan = peer(kStranger);
    struct Case {
        QString uid;
        QString maxFriend;
        QString alert;
    };
    const QList<Case> cases {
        { kMe, "1", "不能添加自己为好友哦！" },
        { kFriend, "1", "Fay 已经是你的好友了，不需要再添加！" },
        { kStranger, "2", "不能再加更多好友了|当前的交友规则允许你拥有2个好友！" },
    };
    for (const Case& c : cases) {
        ui.alerts.clear();
        IMClientManager::sharedInstance().localUserInfo()->setMaxFriend(c.maxFriend);
        FriendReqSendViewController* screen = openFor(c.uid);
        send(screen, QStringLiteral("hello"));
        ASSERT_EQ(ui.alerts.size(), 1) << c.uid.toStdString();
        EXPECT_EQ(ui.alerts.first(), c.alert);
        EXPECT_EQ(top(), screen) << "a refusal keeps the screen with its greeting";
        nav->popToRootViewController(false);
        settle();
    }
    EXPECT_TRUE(stan.messagesOfTypeu(7).isEmpty());

    IMClientManager::sharedInstance().localUserInfo()->setMaxFriend(QStringLiteral("3"));
    send(openFor(kStranger), QString());
    ASSERT_TRUE(testsupport::runUntil([&] { return !stan.messagesOfTypeu(7).isEmpty(); }))
        << "one below the limit goes out";
}

// Sent means the server has the request: the screen waits for the server's
// ACK with its button busy and closes once it came; a request the IM core gave
// up on after its resends is told as not sent, and the screen keeps the
// greeting with its button ready for another try.
TEST_F(FriendReqSend, TheScreenClosesOnlyOnceTheServerHasTheRequest)
{
    peer(kStranger);
    FriendReqSendViewController* screen = openFor(kStranger);
    auto* button = find<QPushButton>(screen, "friendReqSend.send");
    const auto requestsAtServer = [&] { return server->receivedOfType(2).size(); };

    server->setAckMode(FakeImServer::AckMode::Never);
    send(screen, QStringLiteral("Hi Stan"));
    EXPECT_FALSE(button->isEnabled()) << "one tap, one request";
    testsupport::screenshot(window->contentView(), QStringLiteral("friend-request-send-waiting"));
    ASSERT_TRUE(testsupport::runUntil([&] { return requestsAtServer() == 1; }));
    advancePastTheWatchdog(10000);
    ASSERT_EQ(top(), screen) << "the server has not acknowledged it";
    EXPECT_TRUE(ui.alerts.isEmpty());
    advancePastTheWatchdog(10000);
    EXPECT_EQ(ui.alerts, QStringList { QStringLiteral("添加好友请求发送失败，您可以稍后再试！") });
    EXPECT_EQ(top(), screen);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(find<LimitedTextView>(screen, "friendReqSend.greeting")->toPlainText(), QStringLiteral("Hi Stan"));

    server->setAckMode(FakeImServer::AckMode::Delayed, 2000);
    const qsizetype before = requestsAtServer();
    button->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return requestsAtServer() == before + 1; }));
    advancePastTheWatchdog(1000);
    EXPECT_EQ(top(), screen) << "on its way";
    advancePastTheWatchdog(1000);
    ASSERT_TRUE(testsupport::runUntil([&] { return nav->viewControllers().size() == 1; })) << "acknowledged: sent";
    EXPECT_EQ(ui.alerts.size(), 1);

    // Without a link the core cannot take it: told at once.
    ui.alerts.clear();
    screen = openFor(kStranger);
    server->dropConnection(kMe);
    ASSERT_TRUE(testsupport::runUntil([] { return !ClientCoreSDK::sharedInstance().isConnectedToServer(); }));
    send(screen, QStringLiteral("Hi again"));
    EXPECT_EQ(ui.alerts, QStringList { QStringLiteral("添加好友请求发送失败，您可以稍后再试！") });
    EXPECT_EQ(top(), screen);
    EXPECT_TRUE(find<QPushButton>(screen, "friendReqSend.send")->isEnabled());
}
