// The native meeting list against the loopback meeting server: the two
// tables, the empty area, scheduling, joining and host-only deletion.
#include "meeting/meeting/MeetingViewController.h"

#include "FakeConferenceServer.h"
#include "FakeMeetingServer.h"
#include "harness/TestSupport.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "meeting/conference/ConferaMeetManager.h"
#include "meeting/conference/MeetingHelper.h"
#include "meeting/meeting/MeetingAPIManager.h"
#include "meeting/meeting/MeetingListModel.h"
#include "meeting/meeting/MeetingRowDelegate.h"
#include "os/Config.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QCalendarWidget>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using testsupport::runUntil;

namespace {

class MeetingListScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        // Joins reach the loopback conference server, never the network.
        ASSERT_TRUE(conference.listen());
        ConferaMeetManager::setServerUrl(conference.serverUrl());
        Config::instance().set(QStringLiteral("meeting.apiBaseUrl"), server.apiBaseUrl());
        auto& api = MeetingAPIManager::sharedInstance();
        api.setMeetings({});
        api.setIsLoading(false);
        auto user = std::make_shared<UserEntity>();
        user->setUser_uid(QStringLiteral("42"));
        user->setNickname(QStringLiteral("Ann"));
        IMClientManager::sharedInstance().setLocalUserInfo(user);
    }
    void TearDown() override
    {
        delete window;
        MeetingHelper::cleanupCurrentManager();
        testsupport::drainEvents();
        IMClientManager::sharedInstance().setLocalUserInfo(nullptr);
        MeetingAPIManager::sharedInstance().setMeetings({});
        Config::instance().reload();
    }

    // A meeting on the server, made through the REST client of its own.
    std::shared_ptr<MeetingInfo> seed(
        const QString& name, const QString& hostId, qint64 startOffsetMs, int minutes = 60)
    {
        MeetingAPIManager client(server.apiBaseUrl());
        std::shared_ptr<MeetingInfo> made;
        client.createMeetingWithName(name, std::nullopt, time.clock().nowMs() + startOffsetMs, minutes, false,
            std::nullopt, hostId, hostId == QLatin1String("42") ? QStringLiteral("Ann") : QStringLiteral("Bo"),
            std::nullopt, [&](const auto& m, const auto&) { made = m; });
        EXPECT_TRUE(runUntil([&] { return made != nullptr; }));
        return made;
    }

    void show()
    {
        window = new ApplicationWindow;
        nav = new NavigationController(new ViewController);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        screen = new MeetingViewController;
        nav->pushViewController(screen, false);
        ASSERT_TRUE(runUntil([&] { return screen->emptyState() != MeetingEmptyState::Loading; }));
    }

    template <typename T> T* find(const char* name) { return screen->view()->findChild<T*>(QString::fromLatin1(name)); }
    QString emptyTitle() { return find<QLabel>("meeting.emptyTitle")->text(); }
    QString emptyHint() { return find<QLabel>("meeting.emptyHint")->text(); }
    AlertController* topAlert() { return qobject_cast<AlertController*>(window->topMostViewController()); }
    void tapAction(AlertController* alert, int index)
    {
        ASSERT_TRUE(alert);
        auto* button = alert->view()->findChild<QPushButton*>(QStringLiteral("alertAction%1").arg(index));
        ASSERT_TRUE(button);
        button->click();
    }
    // Taps a row of a table: on its join button, or elsewhere on the card.
    void tapRow(QListView* table, int row, bool onJoinButton)
    {
        const QRect rect = table->visualRect(table->model()->index(row, 0));
        const QPoint at
            = onJoinButton ? MeetingRowDelegate::joinButtonRect(rect).center() : rect.topLeft() + QPoint(40, 30);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    }
    QList<QJsonObject> tokenRequests()
    {
        QList<QJsonObject> bodies;
        for (const auto& r : server.requestsTo(QStringLiteral("POST"), QStringLiteral("/meetings/confera-token")))
            bodies.append(QJsonDocument::fromJson(r.body).object());
        return bodies;
    }

    testsupport::VirtualTime time { QDateTime::currentMSecsSinceEpoch() };
    fakemeeting::FakeMeetingServer server;
    fakeconference::FakeConferenceServer conference;
    ApplicationWindow* window = nullptr;
    NavigationController* nav = nullptr;
    MeetingViewController* screen = nullptr;
};

} // namespace

TEST_F(MeetingListScreenTest, ListsOngoingAndUpcomingMeetingsAndShowsWhyNoneAreListed)
{
    show();
    // Two loads ran on first display; the refused second is not shown as a failure.
    EXPECT_EQ(screen->emptyState(), MeetingEmptyState::Empty);
    EXPECT_EQ(emptyTitle(), "暂无会议");
    EXPECT_EQ(emptyHint(), "下拉刷新或点击上方按钮创建会议");
    EXPECT_TRUE(find<QWidget>("meeting.ongoingSection")->isHidden());
    // The server chooses the private meetings by whose list it is.
    const auto lists = server.requestsTo(QStringLiteral("GET"), QStringLiteral("/meetings"));
    ASSERT_FALSE(lists.isEmpty());
    for (const auto& r : lists)
        EXPECT_EQ(r.query.queryItemValue(QStringLiteral("user_id")), "42");
    EXPECT_EQ(nav->navigationBar()->findChild<QLabel*>("navTitleLabel")->text(), "视频会议");

    seed(QStringLiteral("周会"), QStringLiteral("42"), -10 * 60000);
    seed(QStringLiteral("评审"), QStringLiteral("7"), 2 * 3600000, 90); // more than an hour ahead: still listed
    seed(QStringLiteral("早会"), QStringLiteral("7"), 30 * 60000);
    seed(QStringLiteral("昨天"), QStringLiteral("7"), -24 * 3600000); // ended: in neither list
    screen->loadMeetings();
    EXPECT_EQ(emptyTitle(), "加载中...") << "every load shows the loading state first";
    EXPECT_EQ(emptyHint(), "");
    ASSERT_TRUE(runUntil([&] { return screen->emptyState() == MeetingEmptyState::Hidden; }));

    ASSERT_EQ(screen->ongoingMeetings().size(), 1);
    ASSERT_EQ(screen->upcomingMeetings().size(), 2);
    EXPECT_EQ(screen->upcomingMeetings()[0]->meetingName(), "早会") << "upcoming in start order";
    EXPECT_TRUE(find<QWidget>("meeting.emptyView")->isHidden());
    EXPECT_FALSE(find<QWidget>("meeting.ongoingSection")->isHidden());
    EXPECT_EQ(screen->upcomingTableView()->height(), 2 * 88);
    EXPECT_EQ(screen->upcomingTableView()->property("tag").toInt(), 2);
    QAbstractItemModelTester tester(
        screen->upcomingTableView()->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    const QModelIndex first = screen->upcomingTableView()->model()->index(1, 0);
    EXPECT_EQ(first.data().toString(), "评审");
    EXPECT_EQ(first.data(MeetingListModel::HostLineRole).toString(), "主持人: Bo");
    EXPECT_TRUE(first.data(MeetingListModel::TimeLineRole).toString().startsWith("预计 "));
    EXPECT_TRUE(first.data(MeetingListModel::TimeLineRole).toString().endsWith(" · 90分钟"));
    testsupport::screenshot(window->contentView(), QStringLiteral("native-meeting-list"));

    // A failed load keeps the lists and says so beside them.
    server.failNext(QStringLiteral("/meetings"), 500, "<html>down</html>");
    screen->loadMeetings();
    ASSERT_TRUE(runUntil([&] { return screen->emptyState() == MeetingEmptyState::Failed; }));
    EXPECT_EQ(emptyTitle(), "加载失败");
    EXPECT_EQ(emptyHint(), "下拉刷新重试");
    EXPECT_EQ(screen->upcomingMeetings().size(), 2);
    EXPECT_FALSE(find<QWidget>("meeting.upcomingSection")->isHidden());

    // Pulling the page down from its top retries.
    QWidget* viewport = find<QWidget>("meeting.scrollView")->findChild<QWidget*>("qt_scrollarea_viewport");
    ASSERT_TRUE(viewport);
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(200, 20));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(200, 120));
    EXPECT_FALSE(find<QWidget>("meeting.refreshControl")->isHidden());
    ASSERT_TRUE(runUntil([&] { return screen->emptyState() == MeetingEmptyState::Hidden; }));
    EXPECT_TRUE(find<QWidget>("meeting.refreshControl")->isHidden());
}

TEST_F(MeetingListScreenTest, SchedulesAMeetingFromTheDialog)
{
    show();
    find<QToolButton>("meeting.scheduleMeeting")->click();
    AlertController* dialog = topAlert();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->alertTitle(), "预约会议");
    ASSERT_EQ(dialog->textFields().size(), 3);
    EXPECT_EQ(dialog->textFields()[1]->placeholderText(), "会议描述（可选）");
    EXPECT_EQ(dialog->textFields()[2]->text(), "60");
    dialog->textFields()[2]->setText(QStringLiteral("90abc"));
    tapAction(dialog, 1); // "立即创建"

    ASSERT_TRUE(runUntil([&] { return topAlert() && topAlert()->alertTitle() == QStringLiteral("会议创建成功"); }))
        << (topAlert() ? (topAlert()->alertTitle() + topAlert()->message()).toStdString() : "none");
    const auto posted = server.requestsTo(QStringLiteral("POST"), QStringLiteral("/meetings"));
    ASSERT_EQ(posted.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(posted[0].body).object();
    EXPECT_EQ(body.value(QStringLiteral("name")).toString(), "新会议");
    EXPECT_EQ(body.value(QStringLiteral("description")), QJsonValue(QString()));
    EXPECT_EQ(body.value(QStringLiteral("duration")).toInt(), 90);
    EXPECT_EQ(body.value(QStringLiteral("host_id")).toString(), "42");
    EXPECT_EQ(body.value(QStringLiteral("host_name")).toString(), "Ann");
    EXPECT_EQ(body.value(QStringLiteral("start_time")).toInteger(), time.clock().nowMs());
    EXPECT_EQ(body.value(QStringLiteral("require_password")), QJsonValue(false));
    EXPECT_FALSE(body.contains(QStringLiteral("password")));

    AlertController* created = topAlert();
    const auto meeting = MeetingAPIManager::sharedInstance().meetings().value(0);
    ASSERT_TRUE(meeting);
    EXPECT_EQ(
        created->message(), QStringLiteral("会议ID: %1\n房间号: %2").arg(meeting->meetingId(), meeting->roomId()));
    // The list already shows it through the change notice.
    EXPECT_EQ(screen->ongoingMeetings().size(), 1);
    tapAction(created, 1); // "稍后加入" reloads
    EXPECT_EQ(screen->emptyState(), MeetingEmptyState::Loading);
    ASSERT_TRUE(runUntil([&] { return screen->emptyState() == MeetingEmptyState::Hidden; }));

    // A refused create says why.
    server.failNext(QStringLiteral("/meetings"), 400, R"({"success": false, "error": "名称重复"})");
    screen->createScheduledMeetingWithName(QStringLiteral("x"), QString(), 30, true);
    ASSERT_TRUE(runUntil([&] { return topAlert() && topAlert()->alertTitle() == QStringLiteral("创建失败"); }));
    EXPECT_EQ(topAlert()->message(), "名称重复");

    // The date picker offers now to thirty days on; its pick becomes the start.
    tapAction(topAlert(), 0);
    screen->showDatePickerForMeetingName(QStringLiteral("later"), QStringLiteral("d"), 30);
    AlertController* picker = topAlert();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->alertTitle(), "选择会议时间");
    auto* calendar = picker->view()->findChild<QCalendarWidget*>("meeting.datePicker.calendar");
    ASSERT_TRUE(calendar);
    const QDate today = time.clock().now().toLocalTime().date();
    EXPECT_EQ(calendar->minimumDate(), today);
    EXPECT_EQ(calendar->maximumDate(), time.clock().now().addSecs(2592000).toLocalTime().date());
    calendar->setSelectedDate(today.addDays(2));
    testsupport::screenshot(window->contentView(), QStringLiteral("native-meeting-date-picker"));
    tapAction(picker, 1);
    ASSERT_TRUE(
        runUntil([&] { return server.requestsTo(QStringLiteral("POST"), QStringLiteral("/meetings")).size() == 3; }));
    const QJsonObject later
        = QJsonDocument::fromJson(server.requestsTo(QStringLiteral("POST"), QStringLiteral("/meetings"))[2].body)
              .object();
    EXPECT_EQ(
        QDateTime::fromMSecsSinceEpoch(later.value(QStringLiteral("start_time")).toInteger()).toLocalTime().date(),
        today.addDays(2));
}

TEST_F(MeetingListScreenTest, JoinsFromARowTheDetailAndTheQuickActions)
{
    const auto meeting = seed(QStringLiteral("周会"), QStringLiteral("7"), -60000);
    show();
    ASSERT_EQ(screen->ongoingMeetings().size(), 1);

    tapRow(screen->ongoingTableView(), 0, true);
    EXPECT_EQ(topAlert(), nullptr) << "the join button is no row selection: "
                                   << (topAlert() ? (topAlert()->alertTitle() + topAlert()->message()).toStdString()
                                                  : "");
    ASSERT_TRUE(runUntil([&] { return tokenRequests().size() == 1; }));
    EXPECT_EQ(tokenRequests()[0].value(QStringLiteral("room_id")).toString(),
        meeting->roomId().toLower().remove(QRegularExpression(QStringLiteral("[^a-z0-9]"))));
    EXPECT_EQ(tokenRequests()[0].value(QStringLiteral("is_host")), QJsonValue(false));
    // The conference shows over the list; it ends before the next tap.
    ASSERT_TRUE(runUntil([&] { return nav->presentedViewController() != nullptr; }));
    MeetingHelper::cleanupCurrentManager();
    ASSERT_TRUE(runUntil([&] { return nav->presentedViewController() == nullptr; }));

    // The card opens the details, which join too.
    tapRow(screen->ongoingTableView(), 0, false);
    AlertController* detail = topAlert();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->alertTitle(), "周会");
    EXPECT_TRUE(detail->message().startsWith(
        QStringLiteral("会议ID: %1\n房间号: %2\n主持人: Bo\n开始时间: ").arg(meeting->meetingId(), meeting->roomId())));
    EXPECT_TRUE(detail->message().endsWith("时长: 60分钟"));
    ASSERT_EQ(detail->actions().size(), 2) << "no deletion for a meeting the user does not host";
    EXPECT_EQ(detail->actions()[0].title, "加入会议");
    EXPECT_EQ(detail->actions()[1].title, "关闭");
    tapAction(detail, 0);
    ASSERT_TRUE(runUntil([&] { return tokenRequests().size() == 2; }));

    // A quick meeting starts in a room named after the user.
    testsupport::drainEvents();
    screen->quickMeetingTapped();
    ASSERT_TRUE(runUntil([&] { return tokenRequests().size() == 3; }));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ann[0-9a-f]{8}$"))
            .match(tokenRequests()[2].value(QStringLiteral("room_id")).toString())
            .hasMatch());

    // A row whose meeting has no room id joins nothing.
    screen->joinMeetingButtonTapped(QString());
    testsupport::drainEvents();
    EXPECT_EQ(tokenRequests().size(), 3);
}

TEST_F(MeetingListScreenTest, OnlyTheHostIsOfferedDeletionAndTheServerChecksIt)
{
    const auto mine = seed(QStringLiteral("我的会"), QStringLiteral("42"), 20 * 60000);
    seed(QStringLiteral("别人的会"), QStringLiteral("7"), 40 * 60000);
    show();
    ASSERT_EQ(screen->upcomingMeetings().size(), 2);

    tapRow(screen->upcomingTableView(), 1, false);
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->actions().size(), 2);
    tapAction(topAlert(), 1); // "关闭"

    tapRow(screen->upcomingTableView(), 0, false);
    AlertController* detail = topAlert();
    ASSERT_TRUE(detail);
    ASSERT_EQ(detail->actions().size(), 3);
    EXPECT_EQ(detail->actions()[1].title, "删除会议");
    EXPECT_EQ(detail->actions()[1].style, AlertAction::Style::Destructive);
    testsupport::screenshot(window->contentView(), QStringLiteral("native-meeting-detail"));

    // The server refuses once: the alert says why and the list stays.
    server.failNext(
        QStringLiteral("/meetings/") + mine->meetingId(), 403, R"({"success": false, "error": "无权删除"})");
    tapAction(detail, 1);
    AlertController* confirm = topAlert();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->alertTitle(), "确认删除");
    EXPECT_EQ(confirm->message(), "确定要删除这个会议吗？");
    tapAction(confirm, 1);
    ASSERT_TRUE(runUntil([&] { return topAlert() && topAlert()->alertTitle() == QStringLiteral("删除失败"); }));
    EXPECT_EQ(topAlert()->message(), "无权删除");
    EXPECT_EQ(screen->upcomingMeetings().size(), 2);
    tapAction(topAlert(), 0);

    // Then it deletes, as the host, and the list reloads without it.
    screen->deleteMeeting(mine);
    tapAction(topAlert(), 1);
    ASSERT_TRUE(runUntil(
        [&] { return screen->upcomingMeetings().size() == 1 && screen->emptyState() == MeetingEmptyState::Hidden; }));
    EXPECT_EQ(screen->upcomingMeetings()[0]->meetingName(), "别人的会");
    const auto deletes = server.requestsTo(QStringLiteral("DELETE"), QStringLiteral("/meetings/") + mine->meetingId());
    ASSERT_EQ(deletes.size(), 2);
    EXPECT_EQ(deletes[1].query.queryItemValue(QStringLiteral("host_id")), "42");
    EXPECT_FALSE(server.hasRoom(mine->meetingId()));
}

TEST_F(MeetingListScreenTest, BarButtonsAndTheJoinActionOpenTheHelpersDialogsAndBackLeaves)
{
    show();
    auto* bar = nav->navigationBar();
    bar->findChild<QAbstractButton*>("navRightButton")->click();
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->alertTitle(), "创建会议");
    tapAction(topAlert(), 0); // "取消"
    find<QToolButton>("meeting.joinMeeting")->click();
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->alertTitle(), "加入会议");
    tapAction(topAlert(), 0);
    EXPECT_EQ(topAlert(), nullptr);

    QPointer<MeetingViewController> leaving = screen;
    bar->findChild<QAbstractButton*>("navLeftButton")->click();
    EXPECT_NE(nav->topViewController(), leaving.data());
    EXPECT_TRUE(runUntil([&] { return leaving.isNull(); }));
    EXPECT_TRUE(MeetingAPIManager::sharedInstance().listeners().isEmpty()) << "the screen left the client's listeners";
}
