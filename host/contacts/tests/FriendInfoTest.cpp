// The native friend information screen: its layout rules, and the screen for
// a friend, a stranger and oneself against the loopback IM server and REST
// fake (counts, chats, deleting, reporting and blacklisting).
#include "NativeScreensFixture.h"
#include "contacts/FriendInfoRules.h"
#include "contacts/FriendInfoViewController.h"
#include "im/base/AlarmDto.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/UserEntity.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "im/store/MsgBody4Guest.h"

#include <QLabel>
#include <QPushButton>

TEST(FriendInfoRules, TheRemarkBlockFollowsWhatTheRemarkHolds)
{
    struct Case {
        bool isFriend;
        QString remark, mobile, desc;
        int gap, nicknameLine, block;
    };
    const QList<Case> cases {
        { true, "", "", "", 28, 0, 50 },
        { true, "Boss", "123", "met at work", 17, 22, 150 },
        { true, "Boss", "  ", "met", 17, 22, 100 },
        { false, "", "123", "x", 28, 0, 0 },
    };
    for (const Case& c : cases) {
        UserEntity u;
        u.setFriendRemark(c.remark);
        u.setFriendMobileNum(c.mobile);
        u.setFriendMoreDesc(c.desc);
        const auto layout = FriendInfoRules::remarkLayout(c.isFriend, u);
        EXPECT_EQ(layout.nicknameTopGap, c.gap) << c.remark.toStdString();
        EXPECT_EQ(layout.originalNicknameHeight, c.nicknameLine);
        EXPECT_EQ(layout.blockHeight, c.block) << c.mobile.toStdString();
    }
    EXPECT_TRUE(FriendInfoRules::timesVisible(true, false));
    EXPECT_TRUE(FriendInfoRules::timesVisible(false, true));
    EXPECT_FALSE(FriendInfoRules::timesVisible(false, false));
    EXPECT_EQ(FriendInfoRules::whatsUpLine(""), QStringLiteral("此人超懒，什么都没留下..."));
    EXPECT_EQ(FriendInfoRules::captionLine(""), QStringLiteral("此人没有留下更多说明。"));
    EXPECT_EQ(FriendInfoRules::latestLoginLine(UserEntity()), QStringLiteral("从未登陆"));
}

namespace {
class FriendInfo : public NativeScreens {
protected:
    void SetUp() override
    {
        NativeScreens::SetUp();
        FriendInfoViewController::install();
        loginMe();
        showWindow();
    }
    FriendInfoViewController* openFor(const QString& uid)
    {
        auto user = roster()->getFriendInfoByUserId(uid);
        if (!user) {
            user = std::make_shared<UserEntity>();
            user->setUser_uid(uid);
            user->setNickname(rest->publicUser(uid).value("nickname").toString());
        }
        auto* screen = new FriendInfoViewController(user, true);
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }
    QString label(ViewController* vc, const QString& name) { return find<QLabel>(vc, name)->text(); }
    bool shown(ViewController* vc, const QString& name) { return find(vc, name)->isVisibleTo(vc->view()); }
    void more() { window->contentView()->findChild<QAbstractButton*>(QStringLiteral("navRightButton"))->click(); }
};
} // namespace

TEST_F(FriendInfo, AFriendWithARemarkAndItsActions)
{
    rest->setProfileMediaCounts(
        kFriend, QJsonArray { QJsonValue(QJsonArray { "3", "0" }), QJsonValue(QJsonArray { "0", "1" }) });
    rest->addProfileMediaRow(kFriend, 0, QStringLiteral("fay1.jpg"), 2048);
    auto fay = roster()->getFriendInfoByUserId(kFriend);
    ASSERT_TRUE(fay);
    fay->setFriendRemark(QStringLiteral("Fay from work"));
    fay->setFriendMobileNum(QStringLiteral("13800000000"));
    FriendInfoViewController* screen = openFor(kFriend);
    EXPECT_EQ(screen->title(), QStringLiteral("个人信息"));
    EXPECT_EQ(label(screen, "friendInfo.name"), QStringLiteral("Fay from work"));
    EXPECT_TRUE(shown(screen, "friendInfo.nickname"));
    EXPECT_EQ(label(screen, "friendInfo.nickname"), QStringLiteral("昵称：Fay"));
    const auto* sex = find<QLabel>(screen, "friendInfo.sex");
    EXPECT_EQ(sex->property("imageName").toString(),
        fay->isMan() ? "sns_friend_list_form_item_male_img" : "sns_friend_list_form_item_female_img");
    EXPECT_FALSE(sex->pixmap().isNull()) << "the sex mark is drawn as its image";
    EXPECT_TRUE(shown(screen, "friendInfo.mobile"));
    EXPECT_FALSE(shown(screen, "friendInfo.moreDesc"));
    EXPECT_NE(label(screen, "friendInfo.registerTime"), QStringLiteral("好友可见"));
    EXPECT_TRUE(shown(screen, "friendInfo.chat"));
    EXPECT_FALSE(shown(screen, "friendInfo.request"));
    ASSERT_TRUE(testsupport::runUntil([&] { return shown(screen, "friendInfo.photos.count"); }));
    EXPECT_EQ(label(screen, "friendInfo.photos.count"), "3");
    ASSERT_TRUE(testsupport::runUntil([&] { return shown(screen, "friendInfo.photos.preview1"); }))
        << "the photo's preview";
    EXPECT_FALSE(shown(screen, "friendInfo.photos.preview2"));
    EXPECT_FALSE(shown(screen, "friendInfo.voices.count"));
    testsupport::screenshot(window->contentView(), QStringLiteral("friend-info"));

    find<QPushButton>(screen, "friendInfo.chat")->click();
    settle();
    EXPECT_NE(nav->topViewController(), screen) << "the chat opens";
    nav->popToRootViewController(false);
    settle();

    // Deleting: the friend goes from the server and the roster, the screen to the root.
    screen = openFor(kFriend);
    more();
    choose(QStringLiteral("删除好友"));
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->alertTitle(), QStringLiteral("将“Fay from work”删除，且同时删除聊天记录。"));
    choose(QStringLiteral("确认删除好友"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !roster()->isUserInRoster2(kFriend); }));
    EXPECT_FALSE(rest->roster(kFriend).contains(kMe)) << "Fay no longer has me either";
    ASSERT_TRUE(testsupport::runUntil([&] { return nav->viewControllers().size() == 1; }));
}

TEST_F(FriendInfo, AStrangerSeesNoTimesAndIsBlockedOnThisDeviceOnly)
{
    peer(kStranger).sendCommonData(
        "0", MsgBody4Guest::constructGuestChatMsgBody(0, kStranger, "Stan", kMe, "psst").toJSON(), 42);
    ASSERT_TRUE(testsupport::runUntil([&] { return alarms()->getAlarmIndex(AlarmDto::StrangerChat, kStranger) >= 0; }));
    FriendInfoViewController* screen = openFor(kStranger);
    EXPECT_EQ(label(screen, "friendInfo.registerTime"), QStringLiteral("好友可见"));
    EXPECT_EQ(label(screen, "friendInfo.loginTime"), QStringLiteral("好友可见"));
    EXPECT_FALSE(shown(screen, "friendInfo.remarkBlock"));
    EXPECT_TRUE(shown(screen, "friendInfo.request"));
    EXPECT_FALSE(shown(screen, "friendInfo.nickname")) << "no remark: no nickname line";

    // The screen's own loads are done before the report.
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return rest->lastCall(1008, 10, 8).has_value() && rest->lastCall(1008, 10, 22).has_value(); }));
    settle();
    const int callsBefore = int(rest->calls().size());
    more();
    choose(QStringLiteral("举报此人"));
    choose(QStringLiteral("广告骚扰"));
    EXPECT_EQ(int(rest->calls().size()), callsBefore) << "a report goes nowhere, and says so";

    bool blockedPosted = false;
    QObject owner;
    NotificationCenterFactory::blockUserComplete_ADD(&owner, [&](const Notification&) { blockedPosted = true; });
    more();
    choose(QStringLiteral("加入黑名单"));
    EXPECT_EQ(topAlert()->alertTitle(), QStringLiteral("确定将\"Stan\"加入黑名单吗？"));
    choose(QStringLiteral("拉黑此人"));
    EXPECT_LT(alarms()->getAlarmIndex(AlarmDto::StrangerChat, kStranger), 0) << "the stranger chat is gone";
    EXPECT_TRUE(blockedPosted);
    EXPECT_EQ(nav->viewControllers().size(), 1);
    NotificationCenterFactory::blockUserComplete_REMOVE(&owner);
}

TEST_F(FriendInfo, OnesOwnRecordRefusesChats)
{
    FriendInfoViewController* screen = openFor(kMe);
    find<QPushButton>(screen, "friendInfo.tempChat")->click();
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->message(), QStringLiteral("自已不能发送消息给自已哦！"));
}
