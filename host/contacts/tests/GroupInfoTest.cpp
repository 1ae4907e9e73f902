// The native group information screens: the member grid's rules, and both
// screens against the loopback IM server and REST fake (members, settings,
// no-add-friend, history, quit and dismiss with the server's answers).
#include "NativeScreensFixture.h"
#include "contacts/GroupInfoRules.h"
#include "contacts/GroupInfoViewController.h"
#include "contacts/GroupInfoViewControllerV2.h"
#include "contacts/GroupMemberGridModel.h"
#include "contacts/GroupMemberViewController.h"
#include "contacts/SwitchButton.h"
#include "harness/ImageBytes.h"
#include "harness/TestSupport.h"
#include "httpfake/FakeFileServlets.h"
#include "im/base/AlarmDto.h"
#include "im/base/GroupEntity.h"
#include "im/base/GroupMemberEntity.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/GroupsProvider.h"
#include "screens/ViewControllerFactory.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/NavigationController.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>

using fakehttp::RestCall;
using fakehttp::RestReply;

TEST(GroupInfoRules, MoreButtonAndTitle)
{
    struct Case {
        int loaded, expected;
        bool expanded;
        bool hidden;
        QString title;
    };
    const QList<Case> cases {
        { 14, 14, false, true, {} },
        { 20, 20, false, false, "更多群成员 ▼" },
        { 20, 20, true, false, "收起 ▲" },
        { 10, 12, false, false, "更多群成员 ▼" },
        { 10, 12, true, false, "加载更多 (10/12) ▼" },
        { 0, 0, false, true, {} },
        { 3, 0, false, true, {} },
    };
    for (const Case& c : cases) {
        const auto state = GroupInfoRules::loadMoreButton(c.loaded, c.expected, c.expanded);
        EXPECT_EQ(state.hidden, c.hidden) << c.loaded << "/" << c.expected;
        EXPECT_EQ(state.title, c.title) << c.loaded << "/" << c.expected;
    }
    EXPECT_EQ(GroupInfoRules::visibleMembers(20, false), 14);
    EXPECT_EQ(GroupInfoRules::visibleMembers(20, true), 20);
    EXPECT_EQ(GroupInfoRules::visibleMembers(9, false), 9);
    EXPECT_EQ(GroupInfoRules::titleWithMemberCount(0, 12), QStringLiteral("群聊信息(12)"));
    EXPECT_EQ(GroupInfoRules::titleWithMemberCount(0, 0), QStringLiteral("群聊信息(0)"));
    EXPECT_EQ(GroupInfoRules::titleWithMemberCount(7, 12), QStringLiteral("群聊信息(7)"));
    EXPECT_EQ(GroupInfoRules::gridHeight(1, 366), GroupInfoRules::kMinGridHeight);
    EXPECT_EQ(GroupInfoRules::gridHeight(15, 366), 3 * GroupInfoRules::kCellHeight);

    GroupEntity g;
    EXPECT_EQ(GroupInfoRules::expectedMemberCount(g), 0);
    g.setG_member_count(QStringLiteral("12"));
    EXPECT_EQ(GroupInfoRules::expectedMemberCount(g), 12);
    GroupMemberEntity m;
    EXPECT_EQ(GroupInfoRules::memberName(m), QString());
    m.setNickname(QStringLiteral("Fay"));
    EXPECT_EQ(GroupInfoRules::memberName(m), QStringLiteral("Fay"));
    m.setNickname_ingroup(QStringLiteral("<b>菲</b>"));
    EXPECT_EQ(GroupInfoRules::memberName(m), QStringLiteral("<b>菲</b>"));
    EXPECT_TRUE(GroupInfoRules::isNoticeEmpty(QStringLiteral("   ")));
}

TEST(GroupInfoRules, AnswersToDismissAndQuit)
{
    using V = GroupInfoRules::Version;
    struct Case {
        V version;
        bool dismiss, success;
        QString value;
        bool done;
        QString text;
    };
    const QList<Case> cases {
        { V::Second, true, true, "1", true, "群已解散" },
        { V::Second, true, true, "2", false, "解散失败，请稍后再试！" },
        { V::Second, true, false, {}, false, "解散失败，请稍后再试！" },
        { V::First, true, false, {}, false, "解散失败，可能是网络原因导致，您可稍后重试！" },
        { V::First, true, true, "2", false, "解散发起人已不是群主，本次解散失败" },
        { V::First, true, true, "1", true, "群已解散" },
        { V::First, true, true, "0", false, "解散失败，请稍后再试！" },
        { V::Second, false, true, "1", true, "退群成功" },
        { V::Second, false, false, {}, false, "退群失败，请稍后再试！" },
        { V::First, false, false, {}, false, "退群失败，可能是网络原因导致，您可稍后重试！" },
        { V::First, false, true, "0", false, "退群失败，请稍后再试！" },
    };
    for (const Case& c : cases) {
        const auto a = c.dismiss ? GroupInfoRules::dismissAnswer(c.version, c.success, c.value)
                                 : GroupInfoRules::quitAnswer(c.version, c.success, c.value);
        EXPECT_EQ(a.done, c.done) << c.text.toStdString();
        EXPECT_EQ(a.text, c.text);
    }
}

namespace {

QJsonArray membersOf(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject { { "g_id", "700001" }, { "user_uid", QString::number(500000 + i) },
            { "nickname", QStringLiteral("m%1").arg(i) } });
    return list;
}
} // namespace

TEST_F(GroupInfoScreens, MembersLoadIntoTheGridWithTheOwnerMarkedAndMemberRules)
{
    loginMe();
    auto* screen = open<GroupInfoViewControllerV2>(team());
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->memberList().size() == 3; }));
    QAbstractItemModelTester tester(screen->gridModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(screen->title(), QStringLiteral("群聊信息(3)"));
    EXPECT_FALSE(screen->isLoadingMembers());
    GroupMemberGridModel* grid = screen->gridModel();
    ASSERT_EQ(grid->rowCount(), 4) << "three members and the invite cell";
    EXPECT_TRUE(grid->isInvite(3));
    int owners = 0;
    for (int i = 0; i < 3; ++i)
        owners += grid->index(i).data(GroupMemberGridModel::IsOwnerRole).toBool()
            && grid->index(i).data(GroupMemberGridModel::UidRole).toString() == kFriend;
    EXPECT_EQ(owners, 1);
    EXPECT_TRUE(find<QPushButton>(screen, "groupInfoV2.loadMore")->isHidden());

    // A member sees the quit block and no owner controls.
    EXPECT_TRUE(find(screen, "groupInfoV2.ownerBlock")->isHidden());
    EXPECT_TRUE(find(screen, "groupInfoV2.noAddFriendRow")->isHidden());
    EXPECT_FALSE(find(screen, "groupInfoV2.memberBlock")->isHidden());
    EXPECT_EQ(find<QLabel>(screen, "groupInfoV2.notice.value")->text(), QStringLiteral("暂无群公告"));
    testsupport::screenshot(window->contentView(), QStringLiteral("group-info-v2-member"));

    tap(find(screen, "groupInfoV2.name"));
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->message(), QStringLiteral("只有群主可以修改群名称!"));
    choose(topAlert()->actions().first().title);

    // The invite cell opens the member screen in invite mode.
    QListView* list = screen->membersCollectionView();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(grid->index(3)).center());
    settle();
    EXPECT_EQ(nav->topViewController()->objectName(), QStringLiteral("GroupMemberViewController"));
}

TEST_F(GroupInfoScreens, TheMoreButtonExpandsAndCollapsesWithoutAskingAgain)
{
    loginMe();
    rest->on(1016, 25, 9, [](const RestCall&) {
        return RestReply::ok(QString::fromUtf8(QJsonDocument(membersOf(20)).toJson(QJsonDocument::Compact)));
    });
    auto group = team();
    group->setG_member_count(QStringLiteral("20"));
    auto* screen = open<GroupInfoViewControllerV2>(group);
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->memberList().size() == 20; }));
    auto* more = find<QPushButton>(screen, "groupInfoV2.loadMore");
    EXPECT_EQ(screen->gridModel()->rowCount(), 15);
    EXPECT_FALSE(more->isHidden());
    EXPECT_EQ(more->text(), QStringLiteral("更多群成员 ▼"));
    const int shortHeight = screen->membersCollectionView()->height();
    more->click();
    EXPECT_EQ(screen->gridModel()->rowCount(), 21);
    EXPECT_EQ(more->text(), QStringLiteral("收起 ▲"));
    EXPECT_GT(screen->membersCollectionView()->height(), shortHeight);
    more->click();
    EXPECT_EQ(screen->gridModel()->rowCount(), 15);
    EXPECT_EQ(rest->callCount(1016, 25, 9), 1);
    testsupport::screenshot(window->contentView(), QStringLiteral("group-info-v2"));
}

TEST_F(GroupInfoScreens, AFailedMemberLoadKeepsTheScreenAndCanRetry)
{
    loginMe();
    rest->on(1016, 25, 9, [](const RestCall&) { return RestReply::ok(QStringLiteral("{\"not\":\"a list\"}")); });
    auto group = team();
    group->setG_member_count(QStringLiteral("12"));
    auto* screen = open<GroupInfoViewControllerV2>(group);
    ASSERT_TRUE(testsupport::runUntil([&] { return !screen->isLoadingMembers(); }));
    EXPECT_TRUE(screen->memberList().isEmpty());
    EXPECT_EQ(screen->title(), QStringLiteral("群聊信息"));
    EXPECT_EQ(screen->gridModel()->rowCount(), 1) << "the invite cell alone";
    // Said so in the grid's place, with a retry: not a group of nobody.
    auto* failed = find<QLabel>(screen, "loadFailed.message");
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->isVisibleTo(screen->view()));
    EXPECT_EQ(failed->text(), QStringLiteral("数据加载失败！"));
    EXPECT_FALSE(screen->membersCollectionView()->isVisibleTo(screen->view()));
    settle();
    testsupport::screenshot(window->contentView(), QStringLiteral("group-info-v2-members-failed"));
    rest->off(1016, 25, 9);
    find<QPushButton>(screen, "loadFailed.retry")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->memberList().size() == 3; }));
    EXPECT_FALSE(failed->isVisibleTo(screen->view()));
    EXPECT_TRUE(screen->membersCollectionView()->isVisibleTo(screen->view()));
    screen->onViewControllerResultBack(2, ViewControllerResultBackDelegate::kResultOk, QStringLiteral("3"));
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->expectedMemberCount() == 3; }));
    EXPECT_EQ(group->g_member_count(), QStringLiteral("3"));
}

TEST_F(GroupInfoScreens, ToneAndPinAreLocalSettings)
{
    loginMe();
    auto* screen = open<GroupInfoViewControllerV2>(team());
    auto* tone = find<SwitchButton>(screen, "groupInfoV2.msgTone");
    auto* pin = find<SwitchButton>(screen, "groupInfoV2.alwaysTop");
    EXPECT_FALSE(tone->isChecked());
    tone->click();
    EXPECT_FALSE(UserDefaultsToolKits::isChatMsgToneOpen(kGroup)) << "on means the tone is off";
    EXPECT_TRUE(tone->isChecked());
    tone->click();
    EXPECT_TRUE(UserDefaultsToolKits::isChatMsgToneOpen(kGroup));

    ASSERT_LT(alarms()->getAlarmIndex(AlarmDto::GroupChat, kGroup), 0);
    pin->click();
    settle();
    const int row = alarms()->getAlarmIndex(AlarmDto::GroupChat, kGroup);
    ASSERT_GE(row, 0) << "pinning makes the entry";
    EXPECT_TRUE(alarms()->isAlwaysTop(AlarmDto::GroupChat, kGroup));
    EXPECT_EQ(alarms()->getAlarmsData().getDataList().at(row)->alarmContent(), QStringLiteral("点此随时可开始群聊。"));
    EXPECT_TRUE(pin->isChecked());
    EXPECT_EQ(rest->callCount(1016, 24, 27), 0);
}

TEST_F(GroupInfoScreens, TheOwnerForbidsAddingFriendsAndARefusalSetsTheSwitchBack)
{
    loginMe();
    auto group = myGroup();
    auto* screen = open<GroupInfoViewControllerV2>(group);
    EXPECT_FALSE(find(screen, "groupInfoV2.noAddFriendRow")->isHidden());
    EXPECT_FALSE(find(screen, "groupInfoV2.ownerBlock")->isHidden());
    EXPECT_TRUE(find(screen, "groupInfoV2.memberBlock")->isHidden());
    auto* noAdd = find<SwitchButton>(screen, "groupInfoV2.noAddFriend");
    noAdd->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return group->isNoAddFriend(); }));
    const auto sent = rest->lastCall(1016, 24, 27);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->newData.toObject().value("no_add_friend").toString(), QStringLiteral("1"));
    EXPECT_EQ(sent->newData.toObject().value("owner_uid").toString(), kMe);

    rest->on(1016, 24, 27, [](const RestCall&) { return RestReply::ok(QStringLiteral("0")); });
    noAdd->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return topAlert() != nullptr; }));
    EXPECT_EQ(topAlert()->message(), QStringLiteral("设置失败，请稍后再试"));
    EXPECT_TRUE(noAdd->isChecked()) << "back to the old value";
    EXPECT_TRUE(group->isNoAddFriend());
}

TEST_F(GroupInfoScreens, AMemberQuitsAndTheGroupLeavesTheLocalStore)
{
    loginMe();
    friendInGroup(QStringLiteral("hi all"));
    ASSERT_TRUE(testsupport::runUntil([&] { return alarms()->getAlarmIndex(AlarmDto::GroupChat, kGroup) >= 0; }));
    auto* screen = open<GroupInfoViewControllerV2>(team());
    bool posted = false;
    QObject owner;
    NotificationCenterFactory::quitOrDismissGroupComplete_ADD(&owner, [&](const Notification&) { posted = true; });
    tap(find(screen, "groupInfoV2.memberBlock"));
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->alertTitle(), QStringLiteral("一旦退群，与此群有关的聊天记录会同时被删除。"));
    choose(QStringLiteral("确认退群"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !groups()->isUserInGroupList(kGroup); }));
    EXPECT_FALSE(rest->groupMembers(kGroup).contains(kMe));
    EXPECT_LT(alarms()->getAlarmIndex(AlarmDto::GroupChat, kGroup), 0);
    EXPECT_TRUE(posted);
    EXPECT_EQ(nav->viewControllers().size(), 1) << "the screen closed";
    NotificationCenterFactory::quitOrDismissGroupComplete_REMOVE(&owner);
}

TEST_F(GroupInfoScreens, ClearingTheHistoryLeavesOtherChatsAlone)
{
    loginMe();
    friendInGroup(QStringLiteral("in the group"));
    peer(kFriend).sendCommonData(kMe, friendBody(kFriend, kMe, QStringLiteral("just us")), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return storedGroupCount(kGroup) == 1 && storedCount(kFriend) == 1; }));
    auto* screen = open<GroupInfoViewControllerV2>(team());
    tap(find(screen, "groupInfoV2.clear"));
    choose(QStringLiteral("取消"));
    EXPECT_EQ(storedGroupCount(kGroup), 1) << "cancel does nothing";
    tap(find(screen, "groupInfoV2.clear"));
    choose(QStringLiteral("确认清空"));
    ASSERT_TRUE(testsupport::runUntil([&] { return storedGroupCount(kGroup) == 0; }));
    EXPECT_EQ(storedCount(kFriend), 1);
    const int row = alarms()->getAlarmIndex(AlarmDto::GroupChat, kGroup);
    ASSERT_GE(row, 0) << "the entry stays";
    EXPECT_TRUE(alarms()->getAlarmsData().getDataList().at(row)->alarmContent().isEmpty());

    tap(find(screen, "groupInfoV2.search"));
    EXPECT_EQ(nav->topViewController()->metaObject()->className(), QByteArray("SearchViewController"));
}

TEST_F(GroupInfoScreens, FirstScreenCountsRolesAndTheServersRefusals)
{
    loginMe();
    GroupInfoViewController::install();
    auto group = team();
    group->setG_member_count(QStringLiteral("23"));
    group->setG_no_add_friend(QStringLiteral("1"));
    window = std::make_unique<ApplicationWindow>();
    nav = new NavigationController(new ViewController);
    window->setRootViewController(nav);
    window->show();
    ViewControllerFactory::goGroupInfoViewController(nav, group);
    settle();
    auto* screen = qobject_cast<GroupInfoViewController*>(nav->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(find<QLabel>(screen, "groupInfo.memberCount")->text(), QStringLiteral("23人"));
    EXPECT_EQ(find<QPushButton>(screen, "groupInfo.viewMembers")->text(), QStringLiteral("查看群员"));
    EXPECT_EQ(
        find<QLabel>(screen, "groupInfo.notice.value")->text(), QStringLiteral("还没有设置公告，群主可点击进行设置!"));
    EXPECT_TRUE(find(screen, "groupInfo.noAddFriend")->isHidden());
    EXPECT_EQ(find<QLabel>(screen, "groupInfo.noAddFriend.box")->property("imageName").toString(),
        QStringLiteral("main_more_switch_msgtone_checkbtn_checked"));

    find<QPushButton>(screen, "groupInfo.viewMembers")->click();
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->message(), QStringLiteral("群主已禁止查看群员信息"));
    choose(topAlert()->actions().first().title);
    tap(find(screen, "groupInfo.notice"));
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->message(), QStringLiteral("只有群主可以编辑群公告!"));
    choose(topAlert()->actions().first().title);

    screen->onViewControllerResultBack(1, ViewControllerResultBackDelegate::kResultOk, QStringLiteral("24"));
    EXPECT_EQ(find<QLabel>(screen, "groupInfo.memberCount")->text(), QStringLiteral("24人"));
    testsupport::screenshot(window->contentView(), QStringLiteral("group-info-v1"));

    // Owner of a group whose server says the dismisser is no longer owner.
    auto mine = myGroup();
    ViewControllerFactory::goGroupInfoViewController(nav, mine);
    settle();
    auto* ownerScreen = qobject_cast<GroupInfoViewController*>(nav->topViewController());
    ASSERT_TRUE(ownerScreen);
    EXPECT_FALSE(find(ownerScreen, "groupInfo.noAddFriend")->isHidden());
    EXPECT_EQ(find<QPushButton>(ownerScreen, "groupInfo.viewMembers")->text(), QStringLiteral("管理群员"));
    rest->on(1016, 24, 26, [](const RestCall&) { return RestReply::ok(QStringLiteral("2")); });
    find<QPushButton>(ownerScreen, "groupInfo.dismiss")->click();
    choose(QStringLiteral("确认解散"));
    ASSERT_TRUE(testsupport::runUntil([&] { return topAlert() != nullptr; }));
    EXPECT_EQ(topAlert()->message(), QStringLiteral("解散发起人已不是群主，本次解散失败"));
    EXPECT_TRUE(groups()->isUserInGroupList(kMyGroup));
    choose(topAlert()->actions().first().title);

    // Refused no-add-friend: the box shows the new value, then the old one.
    rest->on(1016, 24, 27, [](const RestCall&) { return RestReply::refused(); });
    tap(find(ownerScreen, "groupInfo.noAddFriend"));
    ASSERT_TRUE(testsupport::runUntil([&] { return topAlert() != nullptr; }));
    EXPECT_EQ(topAlert()->message(), QStringLiteral("设置失败，请稍后再试"));
    EXPECT_EQ(find<QLabel>(ownerScreen, "groupInfo.noAddFriend.box")->property("imageName").toString(),
        QStringLiteral("main_more_switch_msgtone_checkbtn_unchecked"));
    choose(topAlert()->actions().first().title);

    rest->off(1016, 24, 26);
    find<QPushButton>(ownerScreen, "groupInfo.dismiss")->click();
    choose(QStringLiteral("确认解散"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !groups()->isUserInGroupList(kMyGroup); }));
    EXPECT_EQ(nav->topViewController(), screen);
}

// The owner's tap on the first screen's no-add-friend box shows at once,
// while the server has not answered; a request that never reaches the server
// leaves the box at what the group keeps. The owner's view-members button
// opens the member screen, also while adding friends is forbidden.
TEST_F(GroupInfoScreens, FirstScreenShowsTheTapAtOnceAndTheStoredValueAfterATransportFailure)
{
    loginMe();
    GroupInfoViewController::install();
    GroupMemberViewController::install();
    auto mine = myGroup();
    showWindow();
    ViewControllerFactory::goGroupInfoViewController(nav, mine);
    settle();
    auto* screen = qobject_cast<GroupInfoViewController*>(nav->topViewController());
    ASSERT_TRUE(screen);
    const auto box
        = [&] { return find<QLabel>(screen, "groupInfo.noAddFriend.box")->property("imageName").toString(); };
    const QString checked = QStringLiteral("main_more_switch_msgtone_checkbtn_checked");
    const QString unchecked = QStringLiteral("main_more_switch_msgtone_checkbtn_unchecked");
    ASSERT_EQ(box(), unchecked);

    http->holdAnswers(fakehttp::FakeImRest::kPath);
    tap(find(screen, "groupInfo.noAddFriend"));
    ASSERT_TRUE(testsupport::runUntil([&] { return http->heldCount(fakehttp::FakeImRest::kPath) == 1; }));
    EXPECT_EQ(box(), checked) << "the tap shows before the answer";
    http->releaseAnswers(fakehttp::FakeImRest::kPath);
    ASSERT_TRUE(testsupport::runUntil([&] { return mine->isNoAddFriend(); }));
    EXPECT_EQ(box(), checked);

    // Forbidding friends among members does not keep the owner from the member screen.
    find<QPushButton>(screen, "groupInfo.viewMembers")->click();
    settle();
    EXPECT_TRUE(qobject_cast<GroupMemberViewController*>(nav->topViewController()))
        << nav->topViewController()->metaObject()->className();
    nav->popViewController(false);
    settle();
    ASSERT_EQ(nav->topViewController(), screen);

    for (const fakehttp::Failure failure : { fakehttp::Failure::Drop, fakehttp::Failure::Http500 }) {
        // Until the check is done: the network layer may try a dropped call again.
        http->setFailure(fakehttp::FakeImRest::kPath, failure);
        const int before = http->requestCount(fakehttp::FakeImRest::kPath);
        tap(find(screen, "groupInfo.noAddFriend"));
        ASSERT_TRUE(testsupport::runUntil([&] {
            return http->requestCount(fakehttp::FakeImRest::kPath) > before && box() == checked;
        })) << "the box goes back to what the group keeps, failure "
            << int(failure);
        EXPECT_TRUE(mine->isNoAddFriend());
        http->setFailure(fakehttp::FakeImRest::kPath, fakehttp::Failure::None);
        settle();
        // Whatever the REST layer said about the failure is put away.
        while (AlertController* alert = topAlert())
            choose(alert->actions().first().title);
    }
}

TEST_F(GroupInfoScreens, MemberAvatarsArriveFromTheAvatarServletIntoTheirCellsOnly)
{
    fakehttp::FakeFileServlets files(*http, rest.get());
    files.setAvatar(kFriend, testsupport::pngBytes(QColor(0, 0, 200), 96));
    loginMe();
    rest->on(1016, 25, 9, [](const RestCall&) {
        const QJsonArray list { QJsonObject { { "g_id", "700001" }, { "user_uid", "400001" }, { "nickname", "Me" } },
            QJsonObject { { "g_id", "700001" }, { "user_uid", "400002" }, { "nickname", "Fay" },
                { "userAvatarFileName", "fay.png" } } };
        return RestReply::ok(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
    });
    // Watched before the screen shows: its grid asks for the pictures as soon
    // as the members are there, and a fast download lands at once.
    QList<int> changed;
    auto* screen = open<GroupInfoViewControllerV2>(team(), [&](GroupInfoViewControllerV2* s) {
        s->view();
        QObject::connect(s->gridModel(), &QAbstractItemModel::dataChanged,
            [&](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
                if (roles.contains(GroupMemberGridModel::AvatarRole))
                    changed << from.row();
            });
    });
    GroupMemberGridModel* grid = screen->gridModel();
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->memberList().size() == 2; }));
    grid->index(0).data(GroupMemberGridModel::AvatarRole);
    grid->index(1).data(GroupMemberGridModel::AvatarRole);
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return !grid->index(1).data(GroupMemberGridModel::AvatarRole).value<QImage>().isNull(); }));
    EXPECT_EQ(changed, QList<int> { 1 });
    EXPECT_TRUE(grid->index(0).data(GroupMemberGridModel::AvatarRole).value<QImage>().isNull())
        << "no file name: the default picture, nothing asked";
}

TEST_F(GroupInfoScreens, MemberTapsAndTheAnnouncedNoticeFollowTheOwnerRules)
{
    loginMe();
    auto group = team();
    group->setG_no_add_friend(QStringLiteral("1"));
    auto* screen = open<GroupInfoViewControllerV2>(group);
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->memberList().size() == 3; }));
    screen->memberCellTapped(1);
    settle();
    EXPECT_TRUE(ui.screens.isEmpty()) << "a member of a no-add-friend group opens no profile";

    auto mine = myGroup();
    mine->setG_no_add_friend(QStringLiteral("1"));
    auto* owner = new GroupInfoViewControllerV2(mine);
    nav->pushViewController(owner, false);
    ASSERT_TRUE(testsupport::runUntil([&] { return owner->memberList().size() == 2; }));
    int friendCell = -1;
    for (int i = 0; i < 2; ++i)
        if (owner->gridModel()->memberAt(i)->user_uid() == kFriend)
            friendCell = i;
    owner->memberCellTapped(friendCell);
    ASSERT_TRUE(testsupport::runUntil([&] { return ui.screens.contains("friend:" + kFriend); }));

    // The owner edits the notice; once it is announced the editor reports
    // back after closing, and this screen closes as well.
    tap(find(owner, "groupInfoV2.notice"));
    QPointer<ViewController> editor = nav->topViewController();
    ASSERT_EQ(editor->objectName(), QStringLiteral("GroupInfoEditViewController"));
    nav->popViewController(false);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(ViewControllerResultBackDelegate::report(editor, 4, ViewControllerResultBackDelegate::kResultOk));
    settle();
    EXPECT_EQ(nav->topViewController(), screen);
}

TEST_F(GroupInfoScreens, WithoutAGroupRecordNeitherScreenBuildsOrAsks)
{
    loginMe();
    testsupport::LogCapture log;
    auto* second = open<GroupInfoViewControllerV2>(nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("GroupInfoViewControllerV2: groupInfoForInit is nil!")));
    EXPECT_FALSE(find(second, "groupInfoV2.members"));
    EXPECT_EQ(rest->callCount(1016, 25, 9), 0);

    nav->pushViewController(new GroupInfoViewController(nullptr), false);
    settle();
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->message(), QStringLiteral("参数异常，请退出后再试！"));
}
