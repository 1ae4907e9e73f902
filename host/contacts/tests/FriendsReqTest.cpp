// The native friend requests list against the loopback IM REST fake: which
// requests are new, what loading does to the recent-chats entry, the unread
// count and the last read time, and a processed request leaving the list.
#include "NativeScreensFixture.h"
#include "contacts/FriendsReqTableViewCell.h"
#include "contacts/FriendsReqViewController.h"
#include "httpfake/FakeFileServlets.h"
#include "im/base/AlarmDto.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/client/IMClientManager.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsReqProvider.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPushButton>

using fakehttp::RestCall;
using fakehttp::RestReply;

TEST(FriendsReqListModel, NewerThanTheLastReadTimeIsUnread)
{
    EXPECT_TRUE(FriendsReqListModel::isUnread(0, 1000)) << "first use: every request with a time";
    EXPECT_FALSE(FriendsReqListModel::isUnread(0, 0)) << "no time: read";
    EXPECT_FALSE(FriendsReqListModel::isUnread(1000, 1000)) << "the same time: read";
    EXPECT_TRUE(FriendsReqListModel::isUnread(1000, 1001));
    EXPECT_EQ(FriendsReqListModel::contentOf("  "), QStringLiteral("请求加你为好友"));
    EXPECT_EQ(FriendsReqListModel::contentOf("hi"), "hi");
}

namespace {
class FriendsReq : public NativeScreens {
protected:
    static inline const QString kRia = QStringLiteral("400005");
    void SetUp() override
    {
        NativeScreens::SetUp();
        files = std::make_unique<fakehttp::FakeFileServlets>(*http, rest.get());
        rest->addUser(QJsonObject { { "user_uid", kRia }, { "nickname", "Ria" }, { "userAvatarFileName", "ria.png" } },
            "tok-" + kRia);
        FriendsReqViewController::install();
        loginMe();
        showWindow();
    }
    FriendsReqViewController* openList()
    {
        ViewControllerFactory::setMaker(QStringLiteral("FriendReqProcessViewController"), {});
        auto* screen = new FriendsReqViewController;
        nav->pushViewController(screen, false);
        return screen;
    }
    bool unread(FriendsReqViewController* screen, int row) const
    {
        return screen->model()->index(row).data(FriendsReqListModel::UnreadRole).toBool();
    }
    std::shared_ptr<FriendsReqProvider> requests() const
    {
        return IMClientManager::sharedInstance().getFriendsReqProvider();
    }
    void TearDown() override
    {
        // The servlets answer until the server is gone.
        NativeScreens::TearDown();
        files.reset();
    }

    std::unique_ptr<fakehttp::FakeFileServlets> files;
};
} // namespace

TEST_F(FriendsReq, LoadingMarksNewRequestsAndUpdatesTheEntryAndCounts)
{
    const qint64 t0 = 1'700'000'000'000;
    rest->addFriendRequest(kMe, kRia, t0, QString());
    rest->addFriendRequest(kMe, kStranger, t0 + 5000, QStringLiteral("hi, it's Stan"));
    requests()->setUnreadCount(2, false);
    FriendsReqViewController* screen = openList();
    EXPECT_EQ(screen->title(), QStringLiteral("好友请求"));
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->model()->rowCount() == 2; }));
    QAbstractItemModelTester tester(screen->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_TRUE(unread(screen, 0) && unread(screen, 1)) << "first use";
    EXPECT_EQ(screen->model()->index(0).data(FriendsReqListModel::UidRole).toString(), kStranger) << "newest first";
    EXPECT_EQ(
        screen->model()->index(1).data(FriendsReqListModel::ContentRole).toString(), QStringLiteral("请求加你为好友"));
    EXPECT_EQ(requests()->getUnreadCount(), 0);
    EXPECT_EQ(UserDefaultsToolKits::getHasReadLatestFriendReqTimestamp(), t0 + 5000);
    EXPECT_GE(alarms()->getAlarmIndex(AlarmDto::FriendRequests, kStranger), 0)
        << "the entry names the newest requester";
    testsupport::screenshot(window->contentView(), QStringLiteral("friend-requests"));

    // A request processed elsewhere leaves the list; nothing to process gives an alert.
    NotificationCenterFactory::processCompleteFriendReq_POST(kStranger);
    EXPECT_EQ(screen->model()->rowCount(), 1);
    NotificationCenter::defaultCenter().post(QStringLiteral("__NC_For_ProcessCompleteFriendReq__"), nullptr, {});
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->message(), QStringLiteral("无效数据 map=nil ！"));
    choose(topAlert()->actions().first().title);

    // The next load: only requests newer than the newest one read before.
    rest->addFriendRequest(kMe, kFriend, t0 + 9000, QStringLiteral("again"));
    screen->loadDatas();
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->model()->rowCount() == 3; }));
    EXPECT_TRUE(unread(screen, 0));
    EXPECT_FALSE(unread(screen, 1));
    EXPECT_FALSE(unread(screen, 2));

    QListView* list = screen->view()->findChild<QListView*>(QStringLiteral("friendRequests.native.list"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(screen->model()->index(0)).center());
    settle();
    EXPECT_EQ(nav->topViewController()->objectName(), QStringLiteral("FriendReqProcessViewController"));
}

TEST_F(FriendsReq, AFailedLoadChangesNothingAndAnEmptyOneClearsTheCount)
{
    rest->addFriendRequest(kMe, kRia, 1'700'000'000'000, QString());
    FriendsReqViewController* screen = openList();
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->model()->rowCount() == 1; }));
    const qint64 lastRead = UserDefaultsToolKits::getHasReadLatestFriendReqTimestamp();
    rest->on(1008, 4, 7, [](const RestCall&) { return RestReply::refused(); });
    screen->loadDatas();
    ASSERT_TRUE(testsupport::runUntil([&] { return topAlert() != nullptr; }));
    EXPECT_EQ(topAlert()->message(), QStringLiteral("数据加载失败！"));
    choose(topAlert()->actions().first().title);
    EXPECT_EQ(screen->model()->rowCount(), 1);
    EXPECT_EQ(UserDefaultsToolKits::getHasReadLatestFriendReqTimestamp(), lastRead);

    rest->on(1008, 4, 7, [](const RestCall&) { return RestReply::ok(QStringLiteral("[]")); });
    requests()->setUnreadCount(3, false);
    screen->loadDatas();
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->model()->rowCount() == 0; }));
    EXPECT_EQ(requests()->getUnreadCount(), 0);
    EXPECT_TRUE(find(screen, "friendRequests.native.empty")->isVisibleTo(screen->view()));
}

// A first load the server refused is told as a failure with a way to try
// again, never as "no requests".
TEST_F(FriendsReq, AFailedFirstLoadSaysSoAndTriesAgain)
{
    rest->addFriendRequest(kMe, kRia, 1'700'000'000'000, QString());
    rest->on(1008, 4, 7, [](const RestCall&) { return RestReply::refused(); });
    FriendsReqViewController* screen = openList();
    ASSERT_TRUE(testsupport::runUntil([&] { return topAlert() != nullptr; }));
    choose(topAlert()->actions().first().title);
    EXPECT_FALSE(find(screen, "friendRequests.native.empty")->isVisibleTo(screen->view()));
    auto* failed = find<QLabel>(screen, "loadFailed.message");
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->isVisibleTo(screen->view()));
    EXPECT_EQ(failed->text(), QStringLiteral("数据加载失败！"));
    settle();
    testsupport::screenshot(window->contentView(), QStringLiteral("friend-requests-load-failed"));

    rest->off(1008, 4, 7);
    find<QPushButton>(screen, "loadFailed.retry")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->model()->rowCount() == 1; }));
    EXPECT_FALSE(failed->isVisibleTo(screen->view()));
    EXPECT_TRUE(find(screen, "friendRequests.native.list")->isVisibleTo(screen->view()));
}

// The rows are the request rows of the friend screens: the requester's avatar
// replaces the round default once it arrives; a requester without one keeps it.
TEST_F(FriendsReq, RowsShowTheRequestersAvatarOnceItLoads)
{
    QImage blue(60, 60, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    blue.save(&buffer, "PNG");
    files->setAvatar(kRia, png);
    rest->addFriendRequest(kMe, kRia, 1'700'000'000'000, QStringLiteral("hello"));
    rest->addFriendRequest(kMe, kStranger, 1'700'000'001'000, QString());
    FriendsReqViewController* screen = openList();
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->model()->rowCount() == 2; }));
    auto* list = screen->view()->findChild<QListView*>(QStringLiteral("friendRequests.native.list"));
    ASSERT_TRUE(qobject_cast<FriendsReqTableViewCell*>(list->itemDelegate()));
    const auto avatarAt = [&](int row) {
        return screen->model()->index(row).data(FriendsReqTableViewCell::kAvatarRole).value<QImage>();
    };
    ASSERT_TRUE(testsupport::runUntil([&] { return !avatarAt(1).isNull(); })) << "Ria's avatar";
    EXPECT_TRUE(avatarAt(0).isNull()) << "no avatar file: the default";
    const auto value = screen->model()->index(1).data(FriendsReqCellValue::kRole).value<FriendsReqCellValue>();
    EXPECT_EQ(value.content, QStringLiteral("hello"));
    ASSERT_TRUE(value.userInfo);
    EXPECT_EQ(value.userInfo->user_uid(), kRia);
    settle();
    const QRect row = list->visualRect(screen->model()->index(1));
    const QColor drawn
        = list->viewport()->grab().toImage().pixelColor(FriendsReqTableViewCell::avatarRect(row).center());
    EXPECT_LT(drawn.red(), 40);
    EXPECT_GT(drawn.blue(), 160);
    testsupport::screenshot(window->contentView(), QStringLiteral("friend-requests-avatars"));
}
