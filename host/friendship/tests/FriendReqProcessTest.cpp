// Answering a friend request from its screen: the answer reaches the requester
// through the loopback IM server, the screen tells that it was answered and
// closes; the friend limit and a friend who asks again are told first.
#include "CompanionFixture.h"
#include "friendship/FriendReqProcessViewController.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/providers/FriendsListProvider.h"
#include "screens/ViewControllerFactory.h"
#include "ui/AlertController.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace {
class FriendReqProcessTest : public CompanionFixture {
protected:
    void SetUp() override
    {
        CompanionFixture::SetUp();
        FriendReqProcessViewController::install();
        NotificationCenterFactory::processCompleteFriendReq_ADD(this, [this](const Notification& n) {
            answered << NotificationCenterFactory::postedObject(n).toMap().value("uid").toString();
        });
    }
    void TearDown() override
    {
        NotificationCenterFactory::processCompleteFriendReq_REMOVE(this);
        CompanionFixture::TearDown();
    }
    // Opens the screen for the requester, as the request list does.
    FriendReqProcessViewController* open(const QString& uid, const QString& nickname, const QString& note)
    {
        auto requester = std::make_shared<UserEntity>();
        requester->setUser_uid(uid);
        requester->setNickname(nickname);
        requester->setEx1(note);
        ViewControllerFactory::goFriendReqProcessViewController(nav, QVariant::fromValue(requester));
        auto* screen = qobject_cast<FriendReqProcessViewController*>(top());
        EXPECT_NE(screen, nullptr);
        if (screen)
            testsupport::runUntil([&] { return screen->isViewLoaded(); });
        return screen;
    }
    template <typename W> W* find(ViewController* screen, const char* name)
    {
        return screen->view()->findChild<W*>(QLatin1String(name));
    }
    QString alertText() const
    {
        auto* alert = qobject_cast<AlertController*>(window->topMostViewController());
        return alert ? alert->alertTitle() + u'|' + alert->message() : QString();
    }

    // The answers (typeu 8 accept, 9 refuse) the server got from this client.
    int answersSent(int typeu) const
    {
        int n = 0;
        for (const FakeImServer::Received& r : server->received())
            n += r.uid == kMe && r.packet.value("typeu").toInt() == typeu ? 1 : 0;
        return n;
    }

    QStringList answered;
};
} // namespace

TEST_F(FriendReqProcessTest, AcceptingAndRefusingReachTheRequesterAndCloseTheScreen)
{
    login();
    IMClientManager::sharedInstance().localUserInfo()->setMaxFriend("10");
    PeerClient& stan = peer(kStranger);
    rest->addFriendRequest(kMe, kStranger, 1000, "我是 Stan");

    auto* screen = open(kStranger, "Stan", "我是 Stan");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(find<QLabel>(screen, "friendReqProcess.nickname")->text(), "Stan");
    EXPECT_EQ(find<QLabel>(screen, "friendReqProcess.uid")->text(), "ID：" + kStranger);
    EXPECT_EQ(find<QTextEdit>(screen, "friendReqProcess.note")->toPlainText(), "我是 Stan");
    EXPECT_FALSE(testsupport::screenshot(window->contentView(), "friend-request-process").isNull());
    find<QPushButton>(screen, "friendReqProcess.agree")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !stan.messagesOfTypeu(10).isEmpty(); }))
        << "the requester hears of the new friend";
    EXPECT_TRUE(rest->roster(kStranger).contains(kMe));
    EXPECT_EQ(answered, QStringList { kStranger });
    ASSERT_TRUE(testsupport::runUntil([&] { return top() != screen; })) << "the screen closes";

    // A refusal makes no friends and says so.
    const QString rita = QStringLiteral("400005");
    rest->addUser(QJsonObject { { "user_uid", rita }, { "nickname", "Rita" } }, "tok-" + rita);
    peer(rita);
    rest->addFriendRequest(kMe, rita, 2000);
    screen = open(rita, "Rita", QString());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(find<QTextEdit>(screen, "friendReqProcess.note")->toPlainText().isEmpty());
    find<QPushButton>(screen, "friendReqProcess.reject")->click();
    EXPECT_EQ(alertText(), "提示|已拒绝 Rita(400005)的好友请求.");
    EXPECT_EQ(answered, (QStringList { kStranger, rita }));
    ASSERT_TRUE(testsupport::runUntil([&] { return answersSent(9) == 1; }));
    settle();
    EXPECT_FALSE(rest->roster(kMe).contains(rita));
}

TEST_F(FriendReqProcessTest, TheFriendLimitStopsAnAcceptanceAndAFriendAskingAgainIsToldFirst)
{
    login();
    const struct {
        QString maxFriend;
        QString alert;
    } limits[] = {
        { "", "超过好友数上限|当前最多只允许拥有1个好友, 您可删除不常联系的好友后再试" },
        { "2", "超过好友数上限|当前最多只允许拥有2个好友, 您可删除不常联系的好友后再试" },
    };
    for (const auto& c : limits) {
        IMClientManager::sharedInstance().localUserInfo()->setMaxFriend(c.maxFriend);
        auto* screen = open(kStranger, "Stan", QString());
        ASSERT_NE(screen, nullptr);
        find<QPushButton>(screen, "friendReqProcess.agree")->click();
        EXPECT_EQ(alertText(), c.alert) << c.maxFriend.toStdString();
        EXPECT_EQ(top(), screen) << "nothing sent, the screen stays";
        window->topMostViewController()->dismissViewController(false);
        nav->popViewController(false);
    }
    EXPECT_TRUE(answered.isEmpty());

    // No requester at all: told, and the screen goes.
    ViewControllerFactory::goFriendReqProcessViewController(nav, QVariant());
    EXPECT_EQ(alertText(), "出错了|无效数据！");
    window->topMostViewController()->dismissViewController(false);
    EXPECT_TRUE(testsupport::runUntil([&] { return nav->viewControllers().size() == 1; }));

    // A friend asking again: told, and the acceptance still goes out.
    IMClientManager::sharedInstance().localUserInfo()->setMaxFriend("2");
    auto* screen = open(kFriend, "Fay", QString());
    ASSERT_NE(screen, nullptr);
    find<QPushButton>(screen, "friendReqProcess.agree")->click();
    EXPECT_EQ(alertText(), "提示|提示:此账号已经是你的好友了。");
    EXPECT_EQ(answered, QStringList { kFriend });
    ASSERT_TRUE(testsupport::runUntil([&] { return answersSent(8) == 1; })) << "the acceptance was sent";
}
