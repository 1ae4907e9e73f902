// Joining a group by a shared invitation: the value is checked before
// anything is loaded or sent, the join goes through the member who shared it
// and opens the group chat, a member enters at once, and a group the server
// no longer has, or did not give, ends the screen or the join.
#include "CompanionFixture.h"
#include "friendship/JoinGroupViewController.h"
#include "im/base/GroupEntity.h"
#include "im/providers/GroupsProvider.h"
#include "screens/ViewControllerFactory.h"
#include "ui/AlertController.h"

#include <QLabel>
#include <QPushButton>

namespace {
const QString kOtherGroup = QStringLiteral("700002");

class JoinGroupTest : public CompanionFixture {
protected:
    void SetUp() override
    {
        CompanionFixture::SetUp();
        JoinGroupViewController::install();
        // The app opens the hosted invitation; this native screen is tested alone.
        ViewControllerFactory::setMaker(QStringLiteral("GroupQRVeneerViewController"), {});
        rest->addGroup(
            QJsonObject { { "g_id", kOtherGroup }, { "g_name", "Fay's circle" }, { "g_owner_user_uid", kFriend } },
            { kFriend });
        server->setGroupMembers(kOtherGroup, { kFriend });
    }
    // Opens the invitation as a scan does; the screen, or null when it closed at once.
    JoinGroupViewController* scan(const QString& value)
    {
        ViewControllerFactory::goJoinGroupViewController(nav, value, 0);
        auto* screen = qobject_cast<JoinGroupViewController*>(top());
        if (screen)
            testsupport::runUntil([&] { return screen->isViewLoaded(); });
        settle();
        return qobject_cast<JoinGroupViewController*>(top());
    }
    template <typename W> W* find(const char* name) { return top()->view()->findChild<W*>(QLatin1String(name)); }
};
} // namespace

TEST_F(JoinGroupTest, AnInvitationWithoutBothIdsIsToldAndNothingIsAsked)
{
    login();
    for (const char* value : { "700002", "_400002", "700002_", " _ ", "700002_40000x" }) {
        scan(QLatin1String(value));
        EXPECT_TRUE(testsupport::runUntil([&] { return nav->viewControllers().size() == 1; })) << value;
    }
    EXPECT_EQ(rest->callCount(1016, 25, 8), 0);
    EXPECT_EQ(rest->callCount(1016, 24, 24), 0);
    // A scanned code joins as source "1", a tapped group card as "2".
    EXPECT_EQ(JoinGroupInvitation::srcFrom(0), "1");
    EXPECT_EQ(JoinGroupInvitation::srcFrom(1), "2");
}

TEST_F(JoinGroupTest, JoiningThroughTheSharerOpensTheGroupChatAndAMemberEntersAtOnce)
{
    login();
    // A group id may hold "_" itself: the value splits at the last one.
    rest->addGroup(
        QJsonObject { { "g_id", "g_9" }, { "g_name", "Nine" }, { "g_owner_user_uid", kFriend } }, { kFriend });
    auto* screen = scan("g_9_" + kFriend);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return find<QLabel>("joinGroup.name")->text() == "Nine"; }));
    nav->popViewController(false);

    screen = scan(kOtherGroup + "_" + kFriend);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return find<QLabel>("joinGroup.name")->text() == "Fay's circle"; }));
    EXPECT_EQ(find<QLabel>("joinGroup.count")->text(), "（共1人）");
    EXPECT_EQ(find<QPushButton>("joinGroup.ok")->text(), "加入群聊");
    find<QPushButton>("joinGroup.ok")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList { "group:700002:Fay's circle:1" }) << "the chat opens from the root";
    EXPECT_TRUE(rest->groupMembers(kOtherGroup).contains(kMe));
    const QJsonObject sent = rest->lastCall(1016, 24, 24)->newData.toObject();
    EXPECT_EQ(sent.value("src_from").toString(), "1");
    EXPECT_EQ(sent.value("invite_uid").toString(), kFriend);
    EXPECT_EQ(sent.value("invite_nickname").toString(), "Fay") << "the sharer is a friend";
    const auto local = groups()->getGroupInfoByGid(kOtherGroup);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->g_member_count(), "2");
    EXPECT_FALSE(nav->viewControllers().contains(screen)) << "the invitation screen is gone";

    // Now a member: the same invitation enters the chat without a request.
    opened.clear();
    screen = scan(kOtherGroup + "_" + kFriend);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(find<QPushButton>("joinGroup.ok")->text(), "进入群聊");
    find<QPushButton>("joinGroup.ok")->click();
    EXPECT_EQ(opened, QStringList { "group:700002:Fay's circle:1" });
    EXPECT_EQ(rest->callCount(1016, 24, 24), 1);
}

TEST_F(JoinGroupTest, AGroupThatIsGoneOrNeverLoadedIsNotJoined)
{
    login();
    scan("799999_" + kFriend);
    EXPECT_TRUE(testsupport::runUntil([&] { return nav->viewControllers().size() == 1; }))
        << "a group the server no longer has closes the screen";

    // The group's information never came: the server's "1" alone is no join.
    rest->on(1016, 25, 8, [](const fakehttp::RestCall&) { return fakehttp::RestReply::refused(); });
    auto* screen = scan(kOtherGroup + "_" + kFriend);
    ASSERT_NE(screen, nullptr);
    find<QPushButton>("joinGroup.ok")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return qobject_cast<AlertController*>(window->topMostViewController()); }));
    EXPECT_EQ(qobject_cast<AlertController*>(window->topMostViewController())->message(), "加群失败");
    EXPECT_EQ(top(), screen) << "the screen stays for another try";
    EXPECT_TRUE(opened.isEmpty());
}
