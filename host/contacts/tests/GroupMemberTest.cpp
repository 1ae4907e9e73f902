// The group member screen: its rules and row model, and its four tasks
// against the loopback IM server and REST fake, with what another member then
// gets from the server.
#include "NativeScreensFixture.h"
#include "contacts/GroupInfoViewController.h"
#include "contacts/GroupMemberListModel.h"
#include "contacts/GroupMemberRules.h"
#include "contacts/GroupMemberViewController.h"
#include "im/base/GroupMemberEntity.h"
#include "im/base/NotificationCenterFactory.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QToolButton>

using fakehttp::RestCall;
using fakehttp::RestReply;

TEST(GroupMemberRules, TitlesButtonsCountsAndAnswers)
{
    using R = GroupMemberRules;
    struct Case {
        int usedFor;
        bool owner;
        QString title;
        bool checks;
        QString none, one, two;
    };
    const QList<Case> cases {
        { R::kCreate, true, "创建群组", true, "确定", "确定(1)", "确定(2)" },
        { R::kViewMembers, true, "管理群员", true, "删除", "删除(1)", "删除(2)" },
        { R::kViewMembers, false, "查看群员", false, "确定", "确定(1)", "确定(2)" },
        { R::kInvite, false, "邀请入群", true, "确定", "确定(1)", "确定(2)" },
        { R::kTransfer, true, "选择新群主", true, "确定", "确定", "确定" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageManager::sharedManager().localizedString(R::titleKey(c.usedFor, c.owner)), c.title);
        EXPECT_EQ(R::showCheckBox(c.usedFor, c.owner), c.checks) << c.usedFor;
        EXPECT_EQ(R::okButtonTitle(c.usedFor, c.owner, 0), c.none) << c.usedFor;
        EXPECT_EQ(R::okButtonTitle(c.usedFor, c.owner, 1), c.one) << c.usedFor;
        EXPECT_EQ(R::okButtonTitle(c.usedFor, c.owner, 2), c.two) << c.usedFor;
    }
    EXPECT_EQ(R::memberCountAfter("4", -3), "1");
    EXPECT_EQ(R::memberCountAfter("", -2), "1") << "no count counts as 1";
    EXPECT_EQ(R::memberCountAfter("3", -1), "2");
    EXPECT_EQ(R::memberCountAfter("2", 3), "5");
    EXPECT_EQ(R::transferReplyKey(true, "1"), QString());
    EXPECT_EQ(R::transferReplyKey(true, "2"), "group_transfer_not_owner");
    EXPECT_EQ(R::transferReplyKey(true, "3"), "group_transfer_not_member");
    EXPECT_EQ(R::transferReplyKey(false, "1"), "group_transfer_failed_network");
    EXPECT_EQ(R::checkOf(true, false, true, false), R::Check::Disabled);
    EXPECT_EQ(R::checkOf(true, true, false, true), R::Check::None) << "the owner's own row";
    EXPECT_TRUE(R::showsIds(false, false));
    EXPECT_FALSE(R::showsIds(true, false));
    EXPECT_TRUE(R::showsIds(true, true));
}

TEST(GroupMemberListModel, TapsSelectByTheTaskRules)
{
    const auto member = [](const QString& uid, bool editable = true) {
        auto m = std::make_shared<GroupMemberEntity>();
        m->setUser_uid(uid);
        m->setNickname(uid);
        m->setEditable(editable);
        if (!editable)
            m->setSelected(true);
        return m;
    };
    GroupMemberListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    model.setContext({ GroupMemberRules::kTransfer, true, false, "me", "me" });
    model.setMembers({ member("a"), member("b") });
    EXPECT_TRUE(model.tap(0));
    EXPECT_TRUE(model.tap(1));
    ASSERT_EQ(model.selectedCount(), 1) << "one at a time";
    EXPECT_EQ(model.selectedMembers().first()->user_uid(), "b");

    model.setContext({ GroupMemberRules::kCreate, true, false, "me", {} });
    model.setMembers({ member("fixed", false), member("c") });
    EXPECT_FALSE(model.tap(0)) << "the preselected friend stays";
    EXPECT_TRUE(model.tap(1));
    EXPECT_TRUE(model.tap(1));
    EXPECT_EQ(model.selectedCount(), 1);

    model.setContext({ GroupMemberRules::kViewMembers, true, false, "me", "me" });
    model.setMembers({ member("me"), member("d") });
    EXPECT_FALSE(model.tap(0)) << "the owner cannot remove himself";
    const auto own = model.index(0).data(GroupMemberListModel::RowRole).value<GroupMemberTableViewCell>();
    EXPECT_EQ(own.check, GroupMemberTableViewCell::NoCheck);
    EXPECT_TRUE(own.owner && own.myself);
}

namespace {
class GroupMembers : public GroupInfoScreens {
protected:
    void SetUp() override
    {
        GroupInfoScreens::SetUp();
        GroupMemberViewController::install();
        GroupInfoViewController::install();
        loginMe();
    }
    GroupMemberViewController* openMembers(
        int usedFor, const QString& gid, bool owner, const QString& preselected = {}, bool noAddFriend = false)
    {
        if (!window)
            showWindow();
        ViewControllerFactory::goGroupMemberViewController(nav, usedFor, gid, owner, preselected, noAddFriend);
        settle();
        auto* screen = qobject_cast<GroupMemberViewController*>(nav->topViewController());
        if (screen)
            testsupport::runUntil(
                [&] { return screen->model()->rowCount() > 0 || visible(screen, "groupMember.empty"); });
        return screen;
    }
    bool visible(ViewController* vc, const QString& name) { return !find(vc, name)->isHidden(); }
    int rowOf(GroupMemberViewController* screen, const QString& uid)
    {
        for (int i = 0; i < screen->model()->rowCount(); ++i)
            if (screen->model()->index(i).data(GroupMemberListModel::UidRole).toString() == uid)
                return i;
        return -1;
    }
    void tapRow(GroupMemberViewController* screen, const QString& uid, bool onAvatar = false)
    {
        const int row = rowOf(screen, uid);
        ASSERT_GE(row, 0) << uid.toStdString();
        QListView* list = screen->tableView();
        const QRect rect = list->visualRect(screen->model()->index(row));
        const auto cell
            = screen->model()->index(row).data(GroupMemberListModel::RowRole).value<GroupMemberTableViewCell>();
        const QPoint at = onAvatar ? cell.avatarRect(rect).center() : QPoint(rect.right() - 20, rect.center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        settle();
    }
    QToolButton* okButton() const
    {
        return window->contentView()->findChild<QToolButton*>(QStringLiteral("navRightButton"));
    }

    GroupInfoViewController* info = nullptr;
};
} // namespace

TEST_F(GroupMembers, CreatingWithAPreselectedFriendMakesAGroupBothFriendsAreIn)
{
    GroupMemberViewController* screen = openMembers(GroupMemberRules::kCreate, {}, true, kFriend);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), QStringLiteral("创建群组"));
    ASSERT_EQ(screen->model()->rowCount(), 2);
    const auto fay = screen->model()->index(rowOf(screen, kFriend)).data(GroupMemberListModel::RowRole);
    EXPECT_EQ(fay.value<GroupMemberTableViewCell>().check, GroupMemberTableViewCell::CheckDisabled);
    EXPECT_EQ(okButton()->text(), QStringLiteral("确定(1)")) << "before any tap";
    EXPECT_TRUE(okButton()->isEnabled());
    tapRow(screen, kFriend);
    EXPECT_EQ(screen->model()->selectedCount(), 1) << "the preselected friend stays";
    tapRow(screen, kOtherFriend);
    EXPECT_EQ(okButton()->text(), QStringLiteral("确定(2)"));
    testsupport::screenshot(window->contentView(), QStringLiteral("group-member-create"));

    const QStringList before = rest->groupIds();
    okButton()->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return rest->groupIds().size() == before.size() + 1; }));
    QString gid;
    for (const QString& id : rest->groupIds())
        if (!before.contains(id))
            gid = id;
    EXPECT_EQ(rest->groupFor(gid, kFriend).value("imIsInGroup").toString(), "1") << "what Fay gets of it";
    EXPECT_EQ(rest->groupFor(gid, kOtherFriend).value("imIsInGroup").toString(), "1");
    ASSERT_TRUE(testsupport::runUntil([&] { return groups()->getGroupInfoByGid(gid) != nullptr; }));
    EXPECT_NE(nav->topViewController(), screen) << "the new group chat replaces the screen";
    EXPECT_EQ(storedGroupCount(gid), 1) << "the local note of the invited members";
}

TEST_F(GroupMembers, TheOwnerRemovesAMemberFromTheGroupInformationScreen)
{
    auto group = myGroup();
    info = open<GroupInfoViewController>(group);
    find<QPushButton>(info, "groupInfo.viewMembers")->click();
    settle();
    auto* screen = qobject_cast<GroupMemberViewController*>(nav->topViewController());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->model()->rowCount() == 2; }));
    EXPECT_EQ(screen->title(), QStringLiteral("管理群员"));
    EXPECT_EQ(okButton()->text(), QStringLiteral("删除"));
    EXPECT_FALSE(okButton()->isEnabled());
    tapRow(screen, kMe);
    EXPECT_EQ(screen->model()->selectedCount(), 0);
    tapRow(screen, kFriend);
    EXPECT_EQ(okButton()->text(), QStringLiteral("删除(1)"));
    bool avatarReset = false;
    QObject owner;
    NotificationCenterFactory::resetGroupAvatarCache_ADD(&owner, [&](const Notification&) { avatarReset = true; });
    okButton()->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !rest->groupMembers(kMyGroup).contains(kFriend); }));
    ASSERT_TRUE(testsupport::runUntil([&] { return nav->topViewController() == info; }));
    EXPECT_EQ(group->g_member_count(), QStringLiteral("1"));
    EXPECT_EQ(rest->groupFor(kMyGroup, kFriend).value("imIsInGroup").toString(), "0") << "Fay is out";
    EXPECT_TRUE(avatarReset);
    NotificationCenterFactory::resetGroupAvatarCache_REMOVE(&owner);
}

TEST_F(GroupMembers, AMemberOnlyLooksAndAGroupWithoutFriendAddingHidesIds)
{
    GroupMemberViewController* screen = openMembers(GroupMemberRules::kViewMembers, kGroup, false, {}, true);
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->model()->rowCount() == 3; }));
    EXPECT_EQ(screen->title(), QStringLiteral("查看群员"));
    EXPECT_FALSE(okButton()->isVisible());
    const auto row = screen->model()->index(0).data(GroupMemberListModel::RowRole).value<GroupMemberTableViewCell>();
    EXPECT_EQ(row.check, GroupMemberTableViewCell::NoCheck);
    EXPECT_TRUE(row.idText.isEmpty());
    testsupport::screenshot(window->contentView(), QStringLiteral("group-member-view"));
    tapRow(screen, kFriend, true);
    ASSERT_TRUE(testsupport::runUntil([&] { return ui.screens.contains("friend:" + kFriend); }))
        << "the row itself still opens the profile";
}

TEST_F(GroupMembers, InvitingListsOnlyFriendsOutsideTheGroup)
{
    GroupMemberViewController* all = openMembers(GroupMemberRules::kInvite, kGroup, false);
    EXPECT_EQ(all->model()->rowCount(), 0) << "every friend is in the team already";
    EXPECT_TRUE(visible(all, "groupMember.empty"));
    nav->popViewController(false);
    settle();

    auto group = myGroup();
    GroupMemberViewController* screen = openMembers(GroupMemberRules::kInvite, kMyGroup, true);
    ASSERT_EQ(screen->model()->rowCount(), 1);
    EXPECT_EQ(screen->model()->index(0).data(GroupMemberListModel::UidRole).toString(), kOtherFriend);
    tapRow(screen, kOtherFriend);
    okButton()->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return rest->groupMembers(kMyGroup).contains(kOtherFriend); }));
    ASSERT_TRUE(testsupport::runUntil([&] { return group->g_member_count() == QStringLiteral("3"); }));
    EXPECT_EQ(rest->groupFor(kMyGroup, kOtherFriend).value("imIsInGroup").toString(), "1");
}

TEST_F(GroupMembers, HandingTheGroupOverNamesARefusedMemberAndThenChangesTheOwner)
{
    auto group = myGroup();
    GroupMemberViewController* screen = openMembers(GroupMemberRules::kTransfer, kMyGroup, true);
    ASSERT_EQ(screen->model()->rowCount(), 1) << "everybody but me";
    tapRow(screen, kFriend);
    EXPECT_EQ(okButton()->text(), QStringLiteral("确定"));
    rest->on(1016, 24, 25, [](const RestCall&) { return RestReply::ok(QStringLiteral("3")); });
    okButton()->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return topAlert() != nullptr; }));
    EXPECT_EQ(topAlert()->message(), QStringLiteral("Fay不在群内，本次转让失败！"));
    choose(topAlert()->actions().first().title);
    EXPECT_EQ(group->g_owner_user_uid(), kMe);

    rest->off(1016, 24, 25);
    okButton()->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return group->g_owner_user_uid() == kFriend; }));
    EXPECT_EQ(rest->groupOwner(kMyGroup), kFriend) << "what the other member now gets";
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

// Members that could not be read are not an empty group: whichever way the
// list call fails, the screen says so, offers nobody to pick, and its retry
// lists the members once the server answers.
TEST_F(GroupMembers, AFailedMemberListSaysSoAndTriesAgain)
{
    myGroup();
    const std::function<void()> failures[] = {
        [&] { rest->on(1016, 25, 9, [](const RestCall&) { return RestReply::refused(); }); },
        [&] { http->setFailure(fakehttp::FakeImRest::kPath, fakehttp::Failure::Http500); },
    };
    for (const auto& fail : failures) {
        fail();
        if (!window)
            showWindow();
        ViewControllerFactory::goGroupMemberViewController(nav, GroupMemberRules::kInvite, kMyGroup, true, {}, false);
        auto* screen = qobject_cast<GroupMemberViewController*>(nav->topViewController());
        ASSERT_TRUE(screen);
        auto* failed = find<QLabel>(screen, "loadFailed.message");
        ASSERT_TRUE(failed);
        ASSERT_TRUE(testsupport::runUntil([&] { return failed->isVisibleTo(screen->view()); }));
        EXPECT_EQ(failed->text(), QStringLiteral("数据加载失败！"));
        EXPECT_FALSE(visible(screen, "groupMember.empty"));
        EXPECT_EQ(screen->model()->rowCount(), 0);
        settle();
        while (AlertController* alert = topAlert())
            choose(alert->actions().first().title);
        testsupport::screenshot(window->contentView(), QStringLiteral("group-members-load-failed"));

        rest->off(1016, 25, 9);
        http->setFailure(fakehttp::FakeImRest::kPath, fakehttp::Failure::None);
        find<QPushButton>(screen, "loadFailed.retry")->click();
        ASSERT_TRUE(testsupport::runUntil([&] { return screen->model()->rowCount() == 1; }));
        EXPECT_FALSE(failed->isVisibleTo(screen->view()));
        EXPECT_EQ(screen->model()->index(0).data(GroupMemberListModel::UidRole).toString(), kOtherFriend);
        nav->popViewController(false);
        settle();
    }
}

// Confirm tapped again while the group is being made makes no second group.
TEST_F(GroupMembers, ASecondTapWhileCreatingMakesOneGroup)
{
    GroupMemberViewController* screen = openMembers(GroupMemberRules::kCreate, {}, true, kFriend);
    ASSERT_TRUE(screen);
    const QStringList before = rest->groupIds();
    rest->holdAnswers(QStringLiteral("1016/24/7"));
    okButton()->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return rest->heldAnswers(QStringLiteral("1016/24/7")) == 1; }));
    EXPECT_FALSE(okButton()->isEnabled()) << "busy while the group is made";
    okButton()->click();
    screen->doSave();
    settle();
    rest->releaseAnswers(QStringLiteral("1016/24/7"));
    ASSERT_TRUE(testsupport::runUntil([&] { return nav->topViewController() != screen; }));
    settle();
    EXPECT_EQ(rest->callCount(1016, 24, 7), 1);
    EXPECT_EQ(rest->groupIds().size(), before.size() + 1);
}

// An invitation the server made is told and closes the screen also for a
// group this device does not list, instead of leaving it open as if nothing
// had happened.
TEST_F(GroupMembers, AnInvitationToAGroupNotListedHereStillEnds)
{
    myGroup();
    GroupMemberViewController* screen = openMembers(GroupMemberRules::kInvite, kMyGroup, true);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->model()->rowCount(), 1);
    groups()->remove2(kMyGroup);
    tapRow(screen, kOtherFriend);
    okButton()->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return rest->groupMembers(kMyGroup).contains(kOtherFriend); }));
    EXPECT_TRUE(testsupport::runUntil([&] { return nav->topViewController() != screen; }))
        << "the screen closes on the server's yes";
    EXPECT_EQ(rest->callCount(1016, 24, 24), 1);
}
