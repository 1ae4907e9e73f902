// The Messages tab against the loopback IM server, a real message database
// and the file servlets: messages from other clients come to the top with
// their counts, pins and mutes show as the rows say, a tap opens the chat and
// reads it, and rows are deleted by their swipe action.
#include "contacts/AlarmsViewController.h"

#include "FriendChatFixture.h"
#include "app/HostNavigationController.h"
#include "app/IMClientManagerBridge.h"
#include "chat/ChatViewController.h"
#include "contacts/AlarmRowState.h"
#include "contacts/AlarmsListModel.h"
#include "contacts/GroupInfoViewControllerV2.h"
#include "contacts/SwitchButton.h"
#include "harness/TestSupport.h"
#include "httpfake/FakeFileServlets.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/client/IMClientManager.h"
#include "im/core/ClientCoreSDK.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsReqProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/store/MsgBody4Guest.h"
#include "imserver/FakeImServer.h"
#include "screens/ViewControllerFactory.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/ListHeaderRow.h"
#include "ui/NavigationController.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {
// The friend chat's fixture (server, database, file servlets, chat screens),
// with the tab as the root of the stack.
class MessagesTab : public friendchat::FriendChatScreen {
protected:
    AlarmsViewController* openTab()
    {
        window = std::make_unique<ApplicationWindow>();
        tab = new AlarmsViewController;
        nav = new HostNavigationController(tab);
        window->setRootViewController(nav);
        window->show();
        settle();
        return tab;
    }

    AlarmsProvider::Row rowAt(int i) const { return tab->model()->entryAt(i); }
    int rowOf(int type, const QString& id) const
    {
        for (int i = 0; i < tab->model()->rowCount(); ++i)
            if (rowAt(i)->alarmType() == type && rowAt(i)->dataId() == id)
                return i;
        return -1;
    }
    void friendSays(const QString& from, const QString& text)
    {
        peer(from).sendCommonData(kMe, friendBody(from, kMe, text), 3);
    }
    bool topIs(const QString& id, const QString& flagNum)
    {
        return testsupport::runUntil(
            [&] { return tab->model()->rowCount() > 0 && rowAt(0)->dataId() == id && rowAt(0)->flagNum() == flagNum; });
    }
    void tapRow(int row)
    {
        QListView* list = tab->tableView();
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualRect(ListHeaderRow::viewIndex(list, row)).center());
        settle();
    }

    // The colour in the middle of a row's avatar, as the list draws it now.
    QColor avatarColour(int row) const
    {
        const QRect rect = tab->tableView()->visualRect(ListHeaderRow::viewIndex(tab->tableView(), row));
        return tab->tableView()->viewport()->grab().toImage().pixelColor(rect.left() + 37, rect.top() + 37);
    }

    AlarmsViewController* tab = nullptr;
};
} // namespace

TEST_F(MessagesTab, MessagesFromOtherClientsComeToTheTopAndOpeningAChatReadsIt)
{
    files->putBinary(kGroup + ".jpg", friendchat::png(QColor(200, 0, 0)));
    files->setAvatar(kFriend, friendchat::png(QColor(0, 0, 200)));
    loginMe();
    openTab();
    EXPECT_EQ(tab->currentHeaderTitleText(), QStringLiteral("消息"));
    ASSERT_EQ(tab->moreMenuTitles().size(), 4);
    EXPECT_EQ(tab->moreMenuTitles().last(), QStringLiteral("会议"));
    const auto* hint = tab->view()->findChild<QLabel*>(QStringLiteral("messages.emptyHint"));
    ASSERT_TRUE(hint);
    EXPECT_FALSE(hint->isHidden());
    // The search box heads even an empty list: it is how the first friend is found.
    const auto* search = tab->view()->findChild<QWidget*>(QStringLiteral("messages.searchBox"));
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->isVisibleTo(tab->view()));
    EXPECT_FALSE(tab->tableView()->isHidden());
    EXPECT_LE(tab->tableView()->maximumHeight(), 60) << "the list keeps only its search row";

    friendSays(kFriend, QStringLiteral("hello there"));
    ASSERT_TRUE(topIs(kFriend, QStringLiteral("1")));
    EXPECT_TRUE(hint->isHidden()) << "the first entry brings the list back";
    EXPECT_FALSE(tab->tableView()->isHidden());
    EXPECT_GT(tab->tableView()->maximumHeight(), 60);
    EXPECT_EQ(rowAt(0)->alarmContent(), QStringLiteral("hello there"));

    friendSays(kOtherFriend, QStringLiteral("from Otto"));
    ASSERT_TRUE(topIs(kOtherFriend, QStringLiteral("1")));
    friendSays(kFriend, QStringLiteral("again"));
    ASSERT_TRUE(topIs(kFriend, QStringLiteral("2")));
    EXPECT_EQ(tab->model()->rowCount(), 2);

    // Pinned Otto stays on top while Fay keeps writing.
    ASSERT_TRUE(tab->runSwipeAction(rowOf(AlarmDto::FriendChat, kOtherFriend), AlarmSwipeAction::Pin));
    EXPECT_EQ(rowAt(0)->dataId(), kOtherFriend);
    friendSays(kFriend, QStringLiteral("third"));
    ASSERT_TRUE(testsupport::runUntil([&] { return rowAt(1)->flagNum() == QStringLiteral("3"); }));
    EXPECT_EQ(rowAt(0)->dataId(), kOtherFriend);
    EXPECT_EQ(AlarmSwipeActions::of(*rowAt(0))[2].title, QStringLiteral("取消置顶"));

    // A group, a stranger and a muted chat, for the picture.
    const QString parent = FakeImServer::newFingerPrint();
    peer(kFriend).sendCommonData("0", groupBody(kFriend, kGroup, "[/smile] who's in?", parent), 44, true, parent);
    ASSERT_TRUE(testsupport::runUntil([&] { return rowOf(AlarmDto::GroupChat, kGroup) == 1; }));
    auto guest = MsgBody4Guest::constructGuestChatMsgBody(0, kStranger, "Stan", kMe, "hello stranger");
    peer(kStranger).sendCommonData("0", guest.toJSON(), 42);
    ASSERT_TRUE(testsupport::runUntil([&] { return rowOf(AlarmDto::StrangerChat, kStranger) == 1; }));
    UserDefaultsToolKits::setChatMsgToneOpen(false, kGroup);
    const auto groupState = AlarmRowState::of(*rowAt(rowOf(AlarmDto::GroupChat, kGroup)), AlarmRowState::liveSources());
    EXPECT_TRUE(groupState.dotShown);
    EXPECT_EQ(groupState.prefix, QStringLiteral("[1条]"));
    // Avatars come from the file servlets; placeholders until they arrive.
    EXPECT_TRUE(
        testsupport::runUntil([&] { return avatarColour(rowOf(AlarmDto::GroupChat, kGroup)) == QColor(200, 0, 0); }));
    EXPECT_TRUE(
        testsupport::runUntil([&] { return avatarColour(rowOf(AlarmDto::FriendChat, kFriend)) == QColor(0, 0, 200); }));
    testsupport::screenshot(window->contentView(), QStringLiteral("messages-tab"));

    // A tap opens the chat and clears its count.
    tapRow(rowOf(AlarmDto::FriendChat, kFriend));
    auto* chat = qobject_cast<ChatViewController*>(nav->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(alarms()->getAlarmDto(AlarmDto::FriendChat, kFriend)->flagNum(), QStringLiteral("0"));
    nav->popViewController(false);
    settle();

    // Read state both ways.
    const int otto = rowOf(AlarmDto::FriendChat, kOtherFriend);
    EXPECT_EQ(AlarmSwipeActions::of(*rowAt(otto))[1].title, QStringLiteral("设为已读"));
    tab->runSwipeAction(otto, AlarmSwipeAction::ReadState);
    EXPECT_EQ(rowAt(otto)->flagNum(), QStringLiteral("0"));
    tab->runSwipeAction(otto, AlarmSwipeAction::ReadState);
    EXPECT_EQ(rowAt(otto)->flagNum(), QStringLiteral("1"));
}

TEST_F(MessagesTab, AnAvatarThatFailedIsAskedForAgainWhenItsRowIsNextDrawn)
{
    loginMe();
    openTab();
    testsupport::LogCapture logs;
    // The friend has no picture on the server yet: the row keeps its placeholder.
    friendSays(kFriend, QStringLiteral("hello there"));
    ASSERT_TRUE(topIs(kFriend, QStringLiteral("1")));
    // A busy machine may read the row before the list has laid it out.
    ASSERT_TRUE(testsupport::runUntil([&] { return avatarColour(0).isValid(); }));
    const QColor placeholder = avatarColour(0);
    ASSERT_TRUE(testsupport::runUntil([&] { return logs.contains(QStringLiteral("[ImageCache] 图片加载失败")); }));
    settle();
    EXPECT_EQ(avatarColour(0), placeholder);

    // Once the picture is there, the next drawing of the row shows it.
    files->setAvatar(kFriend, friendchat::png(QColor(0, 0, 200)));
    EXPECT_TRUE(testsupport::runUntil([&] { return avatarColour(0) == QColor(0, 0, 200); }));
}

TEST_F(MessagesTab, DeletingRowsAndTheRowsThatCannotBeDeleted)
{
    loginMe();
    openTab();
    friendSays(kOtherFriend, QStringLiteral("delete me"));
    ASSERT_TRUE(topIs(kOtherFriend, QStringLiteral("1")));
    ASSERT_GT(storedCount(kOtherFriend), 0);
    alarms()->addFirstUseSystemAlarm();
    settle();
    const int help = rowOf(AlarmDto::HelpRow, QString());
    ASSERT_GE(help, 0);
    ASSERT_EQ(tab->swipeActionsForRow(help).size(), 1);

    EXPECT_FALSE(tab->runSwipeAction(help, AlarmSwipeAction::Delete));
    EXPECT_TRUE(ui.toasts.contains(QStringLiteral("info:这是系统消息，无法删除！")));
    EXPECT_GE(rowOf(AlarmDto::HelpRow, QString()), 0);

    ASSERT_TRUE(tab->runSwipeAction(rowOf(AlarmDto::FriendChat, kOtherFriend), AlarmSwipeAction::Delete));
    EXPECT_EQ(rowOf(AlarmDto::FriendChat, kOtherFriend), -1);
    EXPECT_EQ(storedCount(kOtherFriend), 0) << "the chat's stored messages go with the row";

    // An unknown kind only warns.
    auto odd = std::make_shared<AlarmDto>();
    odd->setAlarmType(42);
    odd->setTitle(QStringLiteral("odd"));
    alarms()->addAlarm(odd, true);
    settle();
    tab->didSelectRow(rowOf(42, QString()));
    EXPECT_TRUE(ui.toasts.contains(QStringLiteral("warn:此\"消息\"类型尚未实现！")));
}

TEST_F(MessagesTab, TappingAFriendWhoLeftTheRosterOpensTheStrangerChat)
{
    loginMe();
    openTab();
    friendSays(kStranger, QStringLiteral("not a friend"));
    ASSERT_TRUE(testsupport::runUntil([&] { return tab->model()->rowCount() == 1; }));
    // A friend-chat row for a uid outside the roster.
    alarms()->updateAlarmType(rowAt(0)->alarmType(), kStranger, AlarmDto::FriendChat, true);
    tapRow(0);
    EXPECT_EQ(rowAt(0)->alarmType(), AlarmDto::StrangerChat);
    EXPECT_NE(nav->topViewController(), tab);
}

TEST_F(MessagesTab, AStrangerWhoBecameAFriendIsAskedAboutThenOpensAsAFriend)
{
    loginMe();
    openTab();
    alarms()->addSingleChatMessageAlarm(
        kFriend, QStringLiteral("Fay"), QStringLiteral("old"), 1, QDateTime(), AlarmDto::StrangerChat);
    settle();
    ASSERT_EQ(tab->model()->rowCount(), 1);
    tapRow(0);
    auto* alert = qobject_cast<AlertController*>(window->topMostViewController());
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->message().startsWith(QStringLiteral("\"Fay\"已经是你的好友了")));
    EXPECT_EQ(nav->topViewController(), tab) << "nothing opens before the button";
    auto* gotIt = alert->view()->findChild<QAbstractButton*>(QStringLiteral("alertAction0"));
    ASSERT_TRUE(gotIt);
    gotIt->click();
    settle();
    EXPECT_EQ(rowAt(0)->alarmType(), AlarmDto::FriendChat);
    EXPECT_TRUE(qobject_cast<ChatViewController*>(nav->topViewController()));
}

TEST_F(MessagesTab, TheSwipeMenuAndMarkAllRead)
{
    loginMe();
    openTab();
    friendSays(kFriend, QStringLiteral("one"));
    friendSays(kOtherFriend, QStringLiteral("two"));
    ASSERT_TRUE(testsupport::runUntil([&] { return alarms()->getTotalFlagNum() == 2; }));

    // A press on a row offers its actions, innermost first.
    QListView* list = tab->tableView();
    emit list->customContextMenuRequested(list->visualRect(ListHeaderRow::viewIndex(list, 1)).center());
    auto* sheet = qobject_cast<AlertController*>(window->topMostViewController());
    ASSERT_TRUE(sheet);
    QStringList titles;
    for (const AlertAction& action : sheet->actions())
        titles << action.title;
    EXPECT_EQ(titles, (QStringList { "置顶", "设为已读", "删除", "取消" }));
    const QString pinned = rowAt(1)->dataId();
    sheet->triggerAction(0);
    settle();
    EXPECT_EQ(rowAt(0)->dataId(), pinned);
    EXPECT_TRUE(rowAt(0)->isAlwaysTop());

    tab->doAllRead();
    auto* confirm = qobject_cast<AlertController*>(window->topMostViewController());
    ASSERT_TRUE(confirm);
    const auto requests = IMClientManager::sharedInstance().getFriendsReqProvider();
    requests->setUnreadCount(3, false);
    confirm->triggerAction(0);
    settle();
    EXPECT_EQ(alarms()->getTotalFlagNum(), 0);
    EXPECT_EQ(requests->getUnreadCount(), 0) << "the friend requests count as read too";
    EXPECT_GT(UserDefaultsToolKits::getHasReadLatestFriendReqTimestamp(), 0);
}

TEST_F(MessagesTab, TheTabBadgeFollowsAChatMutedInGroupInformation)
{
    loginMe();
    openTab();
    // What the main tabs show: the total they read when asked to recount.
    int badge = -1;
    QObject mainTabs;
    NotificationCenterFactory::refreshMainPageTotalUnread_ADD(
        &mainTabs, [&](const Notification&) { badge = IMClientManagerBridge().totalUnreadCount(); });
    friendSays(kFriend, QStringLiteral("one"));
    const QString parent = FakeImServer::newFingerPrint();
    peer(kFriend).sendCommonData("0", groupBody(kFriend, kGroup, "in the group", parent), 44, true, parent);
    ASSERT_TRUE(testsupport::runUntil([&] { return alarms()->getTotalFlagNum() == 2; }));
    const auto group = IMClientManager::sharedInstance().getGroupsProvider()->getGroupInfoByGid(kGroup);
    ASSERT_TRUE(group);

    auto* info = new GroupInfoViewControllerV2(group);
    nav->pushViewController(info, false);
    settle();
    auto* tone = info->view()->findChild<SwitchButton*>(QStringLiteral("groupInfoV2.msgTone"));
    ASSERT_TRUE(tone);
    tone->click();
    nav->popViewController(false);
    settle();
    EXPECT_EQ(badge, 1) << "the muted group no longer counts once the tab is back";
    EXPECT_TRUE(tab->title().isEmpty()) << "the title bar carries the name, not the navigation item";
    NotificationCenterFactory::refreshMainPageTotalUnread_REMOVE(&mainTabs);
}

TEST_F(MessagesTab, ATabMadeBeforeTheIMSideStartedFollowsItsListOnTheNextAppearance)
{
    openTab();
    EXPECT_EQ(tab->model()->rowCount(), 0);
    loginMe();
    nav->pushViewController(new ViewController, false);
    settle();
    nav->popViewController(false);
    settle();
    friendSays(kFriend, QStringLiteral("late"));
    ASSERT_TRUE(topIs(kFriend, QStringLiteral("1")));
    EXPECT_FALSE(tab->tableView()->isHidden());
}

TEST(AlarmsTitleBar, FollowsTheListOnlyBelowItsTop)
{
    const int bar = 50;
    struct Case {
        int offset, y;
    };
    for (const Case& c : { Case { -bar, 0 }, Case { -bar - 30, 30 }, Case { 400, 0 }, Case { -bar + 10, 0 } })
        EXPECT_EQ(AlarmsViewController::fixedTitleBarY(c.offset, bar), c.y) << c.offset;
}

TEST_F(MessagesTab, PullingTheListDownTakesTheTitleBarAlong)
{
    loginMe();
    openTab();
    friendSays(kFriend, QStringLiteral("hi"));
    ASSERT_TRUE(topIs(kFriend, QStringLiteral("1")));
    QWidget* bar = tab->fixedTitleBar();
    QListView* list = tab->tableView();
    const int listTop = list->geometry().top();
    EXPECT_EQ(bar->geometry().top(), 0);

    QWidget* viewport = list->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(100, 20));
    QTest::mouseMove(viewport, QPoint(100, 60));
    tab->view()->layout()->activate();
    EXPECT_EQ(bar->geometry().top(), 40);
    EXPECT_EQ(list->geometry().top(), listTop + 40);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(100, 60));
    tab->view()->layout()->activate();
    EXPECT_EQ(bar->geometry().top(), 0);
    EXPECT_EQ(list->geometry().top(), listTop);
    EXPECT_EQ(nav->topViewController(), tab) << "a drag is no tap";
}

TEST_F(MessagesTab, TheSearchBoxScrollsWithTheListAndThePlusMenuPopsUpAtItsButton)
{
    loginMe();
    openTab();
    for (int i = 0; i < 12; ++i)
        alarms()->addSingleChatMessageAlarm(QString::number(800000 + i), QStringLiteral("P%1").arg(i),
            QStringLiteral("hi"), 1, QDateTime(), AlarmDto::StrangerChat);
    settle();
    QListView* list = tab->tableView();
    auto* strip = list->viewport()->findChild<QWidget*>(QStringLiteral("messages.searchStrip"));
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->height(), 60);
    EXPECT_EQ(strip->y(), 0);
    EXPECT_EQ(list->visualRect(ListHeaderRow::viewIndex(list, 0)).top(), 60) << "the first chat sits under the box";
    list->verticalScrollBar()->setValue(40);
    settle();
    EXPECT_EQ(strip->y(), -40) << "the box scrolls away with the rows";
    list->verticalScrollBar()->setValue(0);
    settle();

    auto* plus = tab->fixedTitleBar()->findChild<QPushButton*>(QStringLiteral("messages.plusButton"));
    ASSERT_TRUE(plus);
    EXPECT_TRUE(plus->text().isEmpty()) << "a drawn symbol, no sign";
    EXPECT_FALSE(plus->icon().isNull());
    plus->click();
    settle();
    QPointer<QMenu> menu = tab->moreMenu();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->isVisible());
    auto* meeting = menu->findChild<QPushButton*>(QStringLiteral("messages.moreMenu.item4"));
    ASSERT_TRUE(meeting);
    EXPECT_EQ(meeting->size(), QSize(150, 56));
    EXPECT_EQ(meeting->text(), QStringLiteral("会议"));
    const QPoint plusCentre = plus->mapToGlobal(plus->rect().center());
    const QRect window = tab->view()->window()->geometry();
    EXPECT_GE(menu->geometry().left(), window.left());
    EXPECT_LE(menu->geometry().right(), window.right()) << "inside the window, not cut off at its edge";
    EXPECT_TRUE(menu->geometry().left() <= plusCentre.x() && plusCentre.x() <= menu->geometry().right())
        << "under its button";
    EXPECT_GE(menu->geometry().top(), plus->mapToGlobal(QPoint(0, plus->height())).y());
    testsupport::screenshot(menu, QStringLiteral("messages-plus-menu"));
    auto* scan = menu->findChild<QPushButton*>(QStringLiteral("messages.moreMenu.item3"));
    scan->click();
    settle();
    EXPECT_FALSE(menu && menu->isVisible());
    EXPECT_NE(nav->topViewController(), tab) << "the scan entry opens the scanner";
}

TEST_F(MessagesTab, TheFunctionButtonsByTheirTags)
{
    loginMe();
    openTab();
    tab->funcButtonClicked(100);
    tab->funcButtonClicked(102);
    tab->funcButtonClicked(104);
    EXPECT_EQ(ui.toasts, (QStringList { "info:推荐", "info:圈子" })) << "other tags do nothing";
    EXPECT_EQ(nav->topViewController(), tab);
    tab->funcButtonClicked(101);
    settle();
    EXPECT_NE(nav->topViewController(), tab) << "the meetings open";
}
