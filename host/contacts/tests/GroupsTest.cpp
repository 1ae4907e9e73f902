// The native my-groups list over the group store: rows follow the store while
// the screen shows, a row opens its chat, the empty hint starts a group.
#include "NativeScreensFixture.h"
#include "contacts/GroupsViewController.h"
#include "im/base/NotificationCenterFactory.h"
#include "ui/ListModel.h"

#include <QAbstractItemModelTester>
#include <QListView>

namespace {
class MyGroups : public GroupInfoScreens {
protected:
    void SetUp() override
    {
        GroupInfoScreens::SetUp();
        GroupsViewController::install();
        loginMe();
        showWindow();
    }
    // The hosted groups page serves the router's entry; the native list is made directly.
    GroupsViewController* openList()
    {
        auto* screen = new GroupsViewController;
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }
    int rowOf(GroupsViewController* screen, const QString& gid) const
    {
        for (int i = 0; i < screen->model()->rowCount(); ++i)
            if (screen->model()->index(i).data(GroupsViewController::GidRole).toString() == gid)
                return i;
        return -1;
    }
};
} // namespace

TEST_F(MyGroups, RowsFollowTheStoreAndOpenTheirChats)
{
    GroupsViewController* screen = openList();
    EXPECT_EQ(screen->title(), QStringLiteral("群组"));
    QAbstractItemModelTester tester(screen->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(screen->model()->rowCount(), 1);
    EXPECT_FALSE(screen->model()->index(0).data(GroupsViewController::OwnerRole).toBool()) << "the friend owns it";
    myGroup();
    ASSERT_EQ(screen->model()->rowCount(), 2) << "a new group shows at once";
    EXPECT_TRUE(screen->model()->index(rowOf(screen, kMyGroup)).data(GroupsViewController::OwnerRole).toBool());
    testsupport::screenshot(window->contentView(), QStringLiteral("my-groups"));
    NotificationCenterFactory::resetGroupAvatarCache_POST(kMyGroup); // a changed avatar is fetched again, no crash

    QListView* list = screen->tableView();
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, {}, list->visualRect(screen->model()->index(rowOf(screen, kGroup))).center());
    settle();
    EXPECT_NE(nav->topViewController(), screen) << "the group chat opened";
}

TEST_F(MyGroups, TheEmptyHintStartsANewGroup)
{
    groups()->remove2(kGroup);
    GroupsViewController* screen = openList();
    EXPECT_FALSE(screen->tableView()->isVisibleTo(screen->view()));
    QWidget* hint = find(screen, "groups.emptyArea");
    ASSERT_TRUE(hint && hint->isVisibleTo(screen->view()));
    tap(hint);
    EXPECT_EQ(nav->topViewController()->objectName(), QStringLiteral("GroupMemberViewController"));
}
