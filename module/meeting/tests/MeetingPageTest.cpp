#include "MeetingScreen.h"
#include "kit/CustomPop.h"
#include "meeting/MeetingCreateSheet.h"
#include "shell/LanguageService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace meetingtest;

namespace {

struct MeetingPageTest : ::testing::Test {
    testsupport::VirtualTime time;
    fakemeeting::FakeMeetingServer server;

    void SetUp() override { ASSERT_TRUE(server.listen()); }
    void TearDown() override { Config::instance().reload(); }
    bool until(const std::function<bool()>& cond, int rounds = 400) { return time.runUntil(cond, rounds); }

    // The schedule sheet, from the page opened afresh; null when it did not come.
    meeting::ScheduleSheet* openScheduleSheet(MeetingScreen& s)
    {
        s.open();
        if (!until([&] { return !s.page->isLoading(); }))
            return nullptr;
        tap(s.find<QPushButton>("meeting.schedule"));
        if (!until([&] { return s.find<QWidget>("scheduleSheet") != nullptr; }))
            return nullptr;
        return dynamic_cast<meeting::ScheduleSheet*>(s.find<QWidget>("scheduleSheet"));
    }
    // Opens the start's wheel, presses the keys as a keyboard reaches it
    // (through its focus proxy, focused by the program) and closes it by `close`.
    bool turnTheWheel(MeetingScreen& s, const QList<Qt::Key>& keys, const char* close)
    {
        tap(s.find<QWidget>("scheduleSheet.startTime"));
        if (!until([&] { return s.find<QWidget>("dateTimePicker.wheel") != nullptr; }))
            return false;
        QWidget* target = s.find<QWidget>("dateTimePicker.wheel");
        while (target->focusProxy())
            target = target->focusProxy();
        target->setFocus(Qt::OtherFocusReason);
        for (Qt::Key key : keys)
            QTest::keyClick(target, key);
        tap(s.find<QWidget>(QLatin1String(close)));
        return until([&] { return s.find<QWidget>("dateTimePicker") == nullptr; });
    }

    // A meeting made on the server as another client would make it.
    QString seed(const QString& name, const QString& host, qint64 startOffsetMs, bool showToPublic = true,
        const QString& type = QStringLiteral("interactive"))
    {
        voiceroom::MeetingApiService api(server.apiBaseUrl());
        voiceroom::MeetingApiService::CreateMeetingRequest form;
        form.name = name;
        form.hostId = host;
        form.hostName = host + QStringLiteral("-name");
        form.startTime = time.clock().nowMs() + startOffsetMs;
        form.showToPublic = showToPublic;
        form.meetingType = type;
        const auto made = QCoro::waitFor(api.createMeeting(form));
        EXPECT_TRUE(made);
        return made ? made->meetingId.value_or(QString()) : QString();
    }
    QJsonObject lastBody(const QString& method, const QString& path)
    {
        const auto requests = server.requestsTo(method, path);
        return requests.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(requests.last().body).object();
    }
};

} // namespace

TEST_F(MeetingPageTest, SchedulesAPrivateMeetingWithInviteesAndAPublicOneWithout)
{
    MeetingScreen s(server, QStringLiteral("u1"), QStringLiteral("Ann"));
    s.host.serveValue(kMeeting, QStringLiteral("getFriends"),
        QVariantMap { { "friends",
            QVariantList { QVariantMap { { "uid", "f1" }, { "remarkName", "Boss" }, { "nickname", "Bo" } },
                QVariantMap { { "uid", "f2" }, { "nickname", "Cleo" }, { "avatarUrl", "" } } } } });
    s.inEngine([] { shell::ShellContext::languageService().syncLanguage(QStringLiteral("en")); });
    s.open();
    ASSERT_TRUE(until([&] { return !s.page->isLoading(); }));
    EXPECT_EQ(s.page->model()->row(0)->type, meeting::MeetingRow::Type::empty);
    testsupport::screenshot(&s.window, QStringLiteral("meeting-list-empty"));

    tap(s.find<QPushButton>("meeting.schedule"));
    ASSERT_TRUE(until([&] { return s.find<QWidget>("scheduleSheet") != nullptr; }));
    tap(s.find<QPushButton>("scheduleSheet.create"));
    EXPECT_EQ(s.toastText(), "Please enter a meeting name") << "the sheet stays without a name";
    ASSERT_NE(s.find<QWidget>("scheduleSheet"), nullptr);
    s.find<QLineEdit>("scheduleSheet.name")->setText(QStringLiteral("  Design review "));
    tap(s.find<QPushButton>("scheduleSheet.duration90"));
    tap(s.find<QWidget>("scheduleSheet.type.webinar"));
    tap(s.find<QWidget>("scheduleSheet.invite"));
    ASSERT_TRUE(until([&] { return s.find<QWidget>("friendPicker") != nullptr; }));
    auto* list = s.find<QListView>("friendPicker.list");
    ASSERT_EQ(list->model()->rowCount(), 2);
    for (int row : { 1, 0 })
        testsupport::tap(list->viewport(), list->visualRect(list->model()->index(row, 0)).center());
    EXPECT_EQ(s.find<QPushButton>("friendPicker.confirm")->text(), QStringLiteral("确认(2)"));
    testsupport::screenshot(&s.window, QStringLiteral("meeting-friend-picker"));
    tap(s.find<QPushButton>("friendPicker.confirm"));
    ASSERT_TRUE(until([&] { return s.find<QWidget>("scheduleSheet.invitee.f2") != nullptr; }));
    EXPECT_NE(s.find<QWidget>("scheduleSheet.invitee.f1"), nullptr);
    testsupport::screenshot(&s.window, QStringLiteral("meeting-create-sheet"));
    tap(s.find<QPushButton>("scheduleSheet.create"));
    ASSERT_TRUE(until([&] { return s.toastText() == "Meeting created"; }));
    const QJsonObject sent = lastBody("POST", "/meetings");
    EXPECT_EQ(sent.value("name").toString(), "Design review");
    EXPECT_EQ(sent.value("duration").toInt(), 90);
    EXPECT_EQ(sent.value("meeting_type").toString(), "webinar");
    EXPECT_FALSE(sent.value("show_to_public").toBool());
    const QJsonArray invitees = sent.value("invitees").toArray();
    ASSERT_EQ(invitees.size(), 2);
    EXPECT_EQ(invitees[0].toObject().value("user_id").toString(), "f2") << "in the order they were picked";
    EXPECT_EQ(invitees[1].toObject().value("nickname").toString(), "Boss") << "sent under the remark name";

    // A private meeting shows only under "My Meetings".
    ASSERT_TRUE(until([&] { return !s.page->isRefreshing() && !s.page->sections().upcoming.isEmpty(); }));
    const QString privateId = *s.page->sections().upcoming.first().meetingId;
    EXPECT_EQ(s.rowOf(privateId), -1);
    tap(s.find<QPushButton>("meeting.myTab"));
    EXPECT_GE(s.rowOf(privateId), 0);

    // A public meeting goes without the invitees chosen before the switch.
    tap(s.find<QPushButton>("meeting.schedule"));
    ASSERT_TRUE(until([&] { return s.find<QWidget>("scheduleSheet") != nullptr; }));
    s.find<QLineEdit>("scheduleSheet.name")->setText(QStringLiteral("Town hall"));
    tap(s.find<QWidget>("scheduleSheet.invite"));
    ASSERT_TRUE(until([&] { return s.find<QWidget>("friendPicker") != nullptr; }));
    list = s.find<QListView>("friendPicker.list");
    testsupport::tap(list->viewport(), list->visualRect(list->model()->index(0, 0)).center());
    tap(s.find<QPushButton>("friendPicker.confirm"));
    ASSERT_TRUE(until([&] { return s.find<QWidget>("scheduleSheet.invitee.f1") != nullptr; }));
    tap(s.find<QWidget>("scheduleSheet.public"));
    EXPECT_TRUE(s.find<QWidget>("scheduleSheet.invite")->isHidden());
    tap(s.find<QPushButton>("scheduleSheet.create"));
    ASSERT_TRUE(until([&] { return server.requestsTo("POST", "/meetings").size() == 2; }));
    EXPECT_TRUE(lastBody("POST", "/meetings").value("show_to_public").toBool());
    EXPECT_FALSE(lastBody("POST", "/meetings").contains("invitees"));
}

TEST_F(MeetingPageTest, ThePasswordIsCheckedByTheServerBeforeTheMediaSheet)
{
    const QString id = seed(QStringLiteral("Board"), QStringLiteral("boss"), -60'000);
    server.setMeetingPassword(id, QStringLiteral("s3cret"));
    testsupport::LogCapture log;
    MeetingScreen s(server, QStringLiteral("u1"), QString());
    s.inEngine([] { shell::ShellContext::languageService().syncLanguage(QStringLiteral("en")); });
    s.open();
    ASSERT_TRUE(until([&] { return s.rowOf(id) >= 0; }));
    testsupport::screenshot(&s.window, QStringLiteral("meeting-list"));
    s.tapRow(s.rowOf(id), true);
    ASSERT_TRUE(until([&] { return s.find<QWidget>("passwordDialog") != nullptr; }));
    s.find<QLineEdit>("passwordDialog.field")->setText(QStringLiteral("guess"));
    tap(s.find<QPushButton>("passwordDialog.confirm"));
    ASSERT_TRUE(until([&] { return s.toastText() == "Wrong password"; }));
    EXPECT_NE(s.find<QWidget>("passwordDialog"), nullptr) << "a refused password keeps the dialog open";
    s.find<QLineEdit>("passwordDialog.field")->setText(QStringLiteral("s3cret"));
    tap(s.find<QPushButton>("passwordDialog.confirm"));
    ASSERT_TRUE(until([&] { return s.find<QWidget>("mediaSheet") != nullptr; }));
    testsupport::screenshot(&s.window, QStringLiteral("meeting-join-settings"));
    EXPECT_EQ(s.find<QLabel>("mediaSheet.camera.state")->text(), "Off");
    tap(s.find<QWidget>("mediaSheet.microphone.switch"));
    tap(s.find<QPushButton>("mediaSheet.join"));
    ASSERT_TRUE(until([&] { return !s.calls("launchMeeting").isEmpty(); }));
    const QVariantMap launch = s.calls("launchMeeting").last().arguments.toMap();
    EXPECT_EQ(launch.value("meetingId"), id);
    EXPECT_EQ(launch.value("isHost"), false);
    EXPECT_EQ(launch.value("enableCamera"), false);
    EXPECT_EQ(launch.value("enableMic"), true);
    EXPECT_FALSE(launch.value("roomId").toString().isEmpty());
    // The join report carried the accepted password and the fallback name; the
    // server holds the participant.
    const QJsonObject report = lastBody("POST", "/participants/join");
    EXPECT_EQ(report.value("nickname").toString(), "User u1");
    EXPECT_EQ(report.value("password").toString(), "s3cret");
    EXPECT_EQ(server.room(id).record.value("participants").toArray().size(), 1);
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("s3cret"))) << "never logged: " << line.toStdString();

    // The server checks a password a join carries, and the check itself.
    voiceroom::MeetingApiService api(server.apiBaseUrl());
    const QString room = server.room(id).roomId;
    EXPECT_FALSE(QCoro::waitFor(api.joinMeeting("", "Eve", room, "eve", QStringLiteral("guess"))));
    EXPECT_TRUE(QCoro::waitFor(api.joinMeeting("", "Eve", room, "eve", QStringLiteral("s3cret"))));
    using Check = voiceroom::MeetingApiService::PasswordCheck;
    EXPECT_EQ(QCoro::waitFor(api.checkMeetingPassword(id, "eve", QStringLiteral(""))), Check::refused);
    server.failNext(QStringLiteral("/meetings/") + id + QStringLiteral("/verify-password"), 500);
    EXPECT_EQ(QCoro::waitFor(api.checkMeetingPassword(id, "eve", QStringLiteral("s3cret"))), Check::failed);
}

// A list that does not come says so and offers to load it again, instead of
// saying there are no meetings; a later failure keeps the lists shown. A quick
// meeting's card waits for its answer, so that a second tap makes no second meeting.
TEST_F(MeetingPageTest, AFailedListOrCreateIsToldAndNothingIsMadeTwiceOrLost)
{
    const QString id = seed(QStringLiteral("Stand-up"), QStringLiteral("boss"), 60'000);
    server.failNext(QStringLiteral("/meetings"), 500);
    MeetingScreen s(server, QStringLiteral("u1"), QStringLiteral("Ann"));
    s.inEngine([] { shell::ShellContext::languageService().syncLanguage(QStringLiteral("zh")); });
    s.open();
    ASSERT_TRUE(until([&] { return !s.page->isLoading(); }));
    QWidget* failed = s.find<QWidget>("meeting.loadFailed");
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->isVisible());
    EXPECT_EQ(failed->findChild<QLabel*>("status.message")->text(), QStringLiteral("加载失败"));
    EXPECT_FALSE(s.find<QWidget>("meeting.list")->isVisible()) << "no empty state for a list that did not come";
    testsupport::screenshot(&s.window, QStringLiteral("meeting-list-failed"));
    tap(failed->findChild<QPushButton*>("status.button"));
    ASSERT_TRUE(until([&] { return s.rowOf(id) >= 0; }));
    EXPECT_FALSE(failed->isVisible());
    EXPECT_TRUE(s.find<QWidget>("meeting.list")->isVisible());

    // Friends that do not load are told, and the invitees chosen stay.
    bool friendsFail = false;
    s.host.serve(kMeeting, QStringLiteral("getFriends"), [&friendsFail](const QVariant&, veneer::MethodReply reply) {
        if (friendsFail)
            reply.error(QStringLiteral("UNAVAILABLE"), QStringLiteral("no contacts"));
        else
            reply.success(
                QVariantMap { { "friends", QVariantList { QVariantMap { { "uid", "f1" }, { "nickname", "Bo" } } } } });
    });
    tap(s.find<QPushButton>("meeting.schedule"));
    ASSERT_TRUE(until([&] { return s.find<QWidget>("scheduleSheet") != nullptr; }));
    tap(s.find<QWidget>("scheduleSheet.invite"));
    ASSERT_TRUE(until([&] { return s.find<QWidget>("friendPicker") != nullptr; }));
    auto* friendList = s.find<QListView>("friendPicker.list");
    testsupport::tap(friendList->viewport(), friendList->visualRect(friendList->model()->index(0, 0)).center());
    tap(s.find<QPushButton>("friendPicker.confirm"));
    ASSERT_TRUE(until([&] {
        return s.find<QWidget>("scheduleSheet.invitee.f1") != nullptr && s.find<QWidget>("friendPicker") == nullptr;
    }));
    friendsFail = true;
    tap(s.find<QWidget>("scheduleSheet.invite"));
    ASSERT_TRUE(until([&] { return s.toastText() == QStringLiteral("加载失败"); }));
    EXPECT_EQ(s.find<QWidget>("friendPicker"), nullptr) << "no picker that says there are no friends";
    EXPECT_NE(s.find<QWidget>("scheduleSheet.invitee.f1"), nullptr);

    // A scheduled meeting the server does not take comes back in its sheet, as typed.
    s.find<QLineEdit>("scheduleSheet.name")->setText(QStringLiteral("Budget"));
    tap(s.find<QPushButton>("scheduleSheet.duration90"));
    server.failNext(QStringLiteral("/meetings"), 500);
    tap(s.find<QPushButton>("scheduleSheet.create"));
    ASSERT_TRUE(until([&] { return s.toastText() == QStringLiteral("创建会议失败"); }));
    ASSERT_TRUE(until([&] { return s.find<QWidget>("scheduleSheet") != nullptr; }));
    auto* again = dynamic_cast<meeting::ScheduleSheet*>(s.find<QWidget>("scheduleSheet"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(s.find<QLineEdit>("scheduleSheet.name")->text(), QStringLiteral("Budget"));
    EXPECT_EQ(again->form().duration, 90);
    tap(s.find<QPushButton>("scheduleSheet.create"));
    ASSERT_TRUE(until([&] { return s.toastText() == QStringLiteral("会议创建成功"); }));
    EXPECT_EQ(lastBody("POST", "/meetings").value("name").toString(), QStringLiteral("Budget"));
    EXPECT_EQ(lastBody("POST", "/meetings").value("duration").toInt(), 90);
    EXPECT_EQ(lastBody("POST", "/meetings").value("invitees").toArray().size(), 1);
    ASSERT_TRUE(until([&] { return s.find<QWidget>("scheduleSheet") == nullptr && !s.page->isRefreshing(); }));

    const QString create = QStringLiteral("/api/meetings");
    const qsizetype made = server.requestsTo("POST", "/meetings").size();
    server.http().holdAnswers(create);
    tap(s.find<QPushButton>("meeting.quick"));
    ASSERT_TRUE(until([&] { return server.http().heldCount(create) == 1; }));
    EXPECT_FALSE(s.find<QPushButton>("meeting.quick")->isEnabled());
    tap(s.find<QPushButton>("meeting.quick"));
    server.http().releaseAnswers(create);
    ASSERT_TRUE(until([&] { return s.find<QWidget>("mediaSheet") != nullptr; }));
    EXPECT_EQ(server.requestsTo("POST", "/meetings").size(), made + 1);
    EXPECT_TRUE(s.find<QPushButton>("meeting.quick")->isEnabled());
    kit::CustomPop::pop(s.find<QWidget>("mediaSheet"));
    ASSERT_TRUE(until([&] { return s.find<QWidget>("mediaSheet") == nullptr; }));

    server.failNext(QStringLiteral("/meetings"), 500);
    tap(s.find<QPushButton>("meeting.refresh"));
    ASSERT_TRUE(until([&] { return s.toastText() == QStringLiteral("加载失败"); }));
    ASSERT_TRUE(until([&] { return !s.page->isRefreshing(); }));
    EXPECT_GE(s.rowOf(id), 0) << "the lists shown stay";
    EXPECT_FALSE(failed->isVisible());

    // A voice room the host cannot open says so.
    const QString room = seed(QStringLiteral("Night talk"), QStringLiteral("boss"), -60'000, true, "voice_room");
    s.host.serve(kMeeting, QStringLiteral("openVoiceRoom"), [](const QVariant&, veneer::MethodReply reply) {
        reply.error(QStringLiteral("BUSY"), QStringLiteral("another room"));
    });
    tap(s.find<QPushButton>("meeting.refresh"));
    ASSERT_TRUE(until([&] { return s.rowOf(room) >= 0 && !s.page->isRefreshing(); }));
    s.tapRow(s.rowOf(room), true);
    ASSERT_TRUE(until([&] { return s.toastText() == QStringLiteral("打开语音房失败"); }));

    // Who the user is does not come: the lists load, and the page says why none is the user's.
    MeetingScreen other(server, QStringLiteral("u2"), QStringLiteral("Bea"));
    other.host.serve(kMeeting, QStringLiteral("getUserInfo"), [](const QVariant&, veneer::MethodReply reply) {
        reply.error(QStringLiteral("UNAVAILABLE"), QStringLiteral("no user"));
    });
    other.inEngine([] { shell::ShellContext::languageService().syncLanguage(QStringLiteral("zh")); });
    other.open();
    ASSERT_TRUE(until([&] { return !other.page->isLoading(); }));
    EXPECT_EQ(other.toastText(), QStringLiteral("用户信息获取失败"));
    EXPECT_GE(other.rowOf(id), 0);
}

TEST_F(MeetingPageTest, AQuickMeetingJoinsAsHostWithoutAPassword)
{
    MeetingScreen s(server, QStringLiteral("u7"), QString());
    s.inEngine([] { shell::ShellContext::languageService().syncLanguage(QStringLiteral("zh")); });
    s.open(true);
    ASSERT_TRUE(until([&] { return !s.page->isLoading(); }));
    tap(s.find<QPushButton>("meeting.quick"));
    ASSERT_TRUE(until([&] { return s.find<QWidget>("mediaSheet") != nullptr; }));
    EXPECT_EQ(lastBody("POST", "/meetings").value("name").toString(), "用户u7的会议");
    EXPECT_EQ(s.find<QLabel>("mediaSheet.camera.state")->text(), "已关闭");
    tap(s.find<QPushButton>("mediaSheet.join"));
    ASSERT_TRUE(until([&] { return !s.calls("launchMeeting").isEmpty(); }));
    const QVariantMap launch = s.calls("launchMeeting").last().arguments.toMap();
    EXPECT_EQ(launch.value("isHost"), true);
    EXPECT_EQ(launch.value("enableCamera"), false);
    EXPECT_EQ(launch.value("enableMic"), false);
    ASSERT_TRUE(until([&] { return !s.page->sections().ongoing.isEmpty(); })) << "the launch reloads the lists";
}

TEST_F(MeetingPageTest, TypedIdsOpenVoiceRoomsAtOnceAndMeetingsThroughTheirDetail)
{
    const QString meetingId = seed(QStringLiteral("Sync"), QStringLiteral("boss"), 3'600'000);
    const QString roomId = seed(QStringLiteral("Lounge"), QStringLiteral("boss"), -60'000, true, "voice_room");
    MeetingScreen s(server, QStringLiteral("u1"), QString());
    s.inEngine([] { shell::ShellContext::languageService().syncLanguage(QStringLiteral("en")); });
    s.open();
    ASSERT_TRUE(until([&] { return !s.page->isLoading(); }));

    const auto join = [&](const QString& typed) {
        tap(s.find<QPushButton>("meeting.join"));
        EXPECT_TRUE(until([&] { return s.find<QWidget>("joinSheet") != nullptr; }));
        s.find<QLineEdit>("joinSheet.id")->setText(typed);
        tap(s.find<QPushButton>("joinSheet.join"));
    };
    join(QStringLiteral("   "));
    EXPECT_EQ(s.toastText(), "Please enter meeting ID");
    testsupport::screenshot(&s.window, QStringLiteral("meeting-join-sheet"));
    s.find<QLineEdit>("joinSheet.id")
        ->setText(QStringLiteral(" ") + roomId.left(1) + QStringLiteral(" ") + roomId.mid(1));
    tap(s.find<QPushButton>("joinSheet.join"));
    ASSERT_TRUE(until([&] { return !s.calls("openVoiceRoom").isEmpty(); }));
    const QVariantMap open = s.calls("openVoiceRoom").last().arguments.toMap();
    EXPECT_EQ(open.value("meeting").toMap().value("meeting_id"), roomId);
    EXPECT_EQ(open.value("nickname"), QString());
    EXPECT_TRUE(s.calls("launchMeeting").isEmpty());

    join(meetingId);
    ASSERT_TRUE(until([&] { return s.root->top()->objectName().endsWith(QLatin1String("MeetingDetailPage")); }))
        << "a typed conference opens its detail, never the conference";
    s.root->pop();
    ASSERT_TRUE(until([&] { return s.root->top() == s.page; }));

    join(QStringLiteral("nope"));
    ASSERT_TRUE(until([&] { return s.toastText() == "Meeting not found, please check the ID"; }));
    // A server that cannot be reached has not said the meeting is not there.
    server.http().setFailure(QString(), fakehttp::Failure::Drop);
    join(meetingId);
    ASSERT_TRUE(until([&] { return s.toastText() == "Network error"; }));
    EXPECT_TRUE(s.root->top() == s.page);
    server.http().setFailure(QString(), fakehttp::Failure::None);

    s.voiceRoomActive = true;
    const int opened = int(s.calls("openVoiceRoom").size());
    join(roomId);
    ASSERT_TRUE(until([&] { return s.toastText() == QStringLiteral("请先恢复或关闭当前最小化语音房"); }));
    EXPECT_EQ(s.calls("openVoiceRoom").size(), opened);
}

TEST_F(MeetingPageTest, WhileAVoiceRoomIsMinimisedNoConferenceStartsFromTheList)
{
    const QString id = seed(QStringLiteral("Standup"), QStringLiteral("boss"), -60'000);
    MeetingScreen s(server, QStringLiteral("u1"), QStringLiteral("Ann"));
    s.inEngine([] { shell::ShellContext::languageService().syncLanguage(QStringLiteral("en")); });
    s.open();
    ASSERT_TRUE(until([&] { return s.rowOf(id) >= 0; }));
    s.voiceRoomActive = true;
    struct Start {
        const char* how;
        std::function<void()> open;
    };
    const QList<Start> starts {
        { "a listed meeting", [&] { s.tapRow(s.rowOf(id), true); } },
        { "a quick meeting", [&] { tap(s.find<QPushButton>("meeting.quick")); } },
    };
    for (const Start& start : starts) {
        ASSERT_TRUE(until([&] { return s.toastText().isEmpty(); })) << "the last refusal has gone";
        start.open();
        ASSERT_TRUE(until([&] { return s.find<QWidget>("mediaSheet") != nullptr; })) << start.how;
        tap(s.find<QPushButton>("mediaSheet.join"));
        EXPECT_TRUE(until([&] { return s.toastText() == QStringLiteral("请先恢复或关闭当前最小化语音房"); }))
            << start.how;
        ASSERT_TRUE(until([&] { return s.find<QWidget>("mediaSheet") == nullptr; })) << start.how;
        EXPECT_TRUE(s.calls("launchMeeting").isEmpty()) << start.how;
        EXPECT_TRUE(server.requestsTo("POST", "/participants/join").isEmpty()) << start.how << ": nobody joined";
    }
}

TEST_F(MeetingPageTest, OnlyTheHostDeletesAndTheHostsNoticeReloads)
{
    const QString own = seed(QStringLiteral("Mine"), QStringLiteral("u1"), 3'600'000);
    const QString others = seed(QStringLiteral("Theirs"), QStringLiteral("boss"), 3'600'000);
    MeetingScreen s(server, QStringLiteral("u1"), QStringLiteral("Ann"));
    s.inEngine([] { shell::ShellContext::languageService().syncLanguage(QStringLiteral("en")); });
    s.open();
    ASSERT_TRUE(until([&] { return s.rowOf(own) >= 0 && s.rowOf(others) >= 0; }));
    s.page->longPress(s.rowOf(others));
    time.advance(100);
    EXPECT_EQ(s.find<QWidget>("meetingActions"), nullptr) << "a long press on another's meeting does nothing";

    // The host's "meetingDeleted" reaches the page through the router and reloads.
    const int loads = int(server.requestsTo("GET", "/meetings").size());
    const auto answer = s.host.call(kMeeting, QStringLiteral("meetingDeleted"));
    ASSERT_TRUE(answer && answer->isSuccess());
    EXPECT_EQ(answer->value, QVariant());
    ASSERT_TRUE(until([&] { return server.requestsTo("GET", "/meetings").size() == loads + 1; }));

    s.page->longPress(s.rowOf(own));
    ASSERT_TRUE(until([&] { return s.find<QWidget>("meetingActions") != nullptr; }));
    tap(s.find<QPushButton>("meetingActions.delete"));
    ASSERT_TRUE(until([&] { return s.find<QWidget>("deleteDialog") != nullptr; }));
    EXPECT_EQ(s.find<QLabel>("deleteDialog.text")->text(), "Are you sure you want to delete \"Mine\"?");
    tap(s.find<QPushButton>("deleteDialog.delete"));
    ASSERT_TRUE(until([&] { return s.toastText() == "Meeting deleted"; }));
    ASSERT_TRUE(until([&] { return s.rowOf(own) < 0; }));
    EXPECT_FALSE(server.hasRoom(own));

    // The server refuses a delete by anyone but the host.
    voiceroom::MeetingApiService api(server.apiBaseUrl());
    EXPECT_FALSE(QCoro::waitFor(api.deleteMeeting(others, QStringLiteral("u1"))));
    EXPECT_TRUE(server.hasRoom(others));
}

// Behind the detail page her meeting went live and another came in: the list
// she comes back to says so at once, as the server has it, long before its
// quiet reload.
TEST_F(MeetingPageTest, TheListComesBackFromTheDetailAsTheServerHasItNow)
{
    const QString id = seed(QStringLiteral("Townhall"), QStringLiteral("u1"), -60'000);
    MeetingScreen s(server, QStringLiteral("u1"), QStringLiteral("Ann"));
    s.inEngine([] { shell::ShellContext::languageService().syncLanguage(QStringLiteral("en")); });
    s.open(true);
    ASSERT_TRUE(until([&] { return s.rowOf(id) >= 0; }));
    const auto shown = [&] { return s.page->model()->row(s.rowOf(id))->meeting; };
    ASSERT_FALSE(shown().isStreaming());
    s.tapRow(s.rowOf(id));
    ASSERT_TRUE(until([&] { return s.root->top()->objectName().endsWith(QLatin1String("MeetingDetailPage")); }));

    fakemeeting::Room& room = server.room(id);
    room.liveStatus = QStringLiteral("live");
    room.hlsStreamUrl = QStringLiteral("http://127.0.0.1:9/hls/%1.m3u8").arg(id);
    room.record.insert(QStringLiteral("participants"),
        QJsonArray { QJsonObject { { "user_id", "u1" }, { "nickname", "Ann" }, { "is_host", true } },
            QJsonObject { { "user_id", "u2" }, { "nickname", "Bob" } } });
    s.root->pop();
    ASSERT_TRUE(until([&] { return s.root->top() == s.page; }));
    // Well within the ten seconds of the quiet reload.
    EXPECT_TRUE(until([&] { return s.rowOf(id) >= 0 && shown().isStreaming(); }, 300)) << "no LIVE on return";
    EXPECT_EQ(shown().participants.size(), 2);
}

TEST_F(MeetingPageTest, TwoUsersMeetInOneMeeting)
{
    MeetingScreen ann(server, QStringLiteral("ann"), QStringLiteral("Ann"), QStringLiteral("meeting_a"));
    MeetingScreen bob(server, QStringLiteral("bob"), QStringLiteral("Bob"), QStringLiteral("meeting_b"));
    for (MeetingScreen* s : { &ann, &bob }) {
        s->inEngine([] { shell::ShellContext::languageService().syncLanguage(QStringLiteral("en")); });
        s->open();
    }
    ASSERT_TRUE(until([&] { return !ann.page->isLoading() && !bob.page->isLoading(); }));
    tap(ann.find<QPushButton>("meeting.schedule"));
    ASSERT_TRUE(until([&] { return ann.find<QWidget>("scheduleSheet") != nullptr; }));
    ann.find<QLineEdit>("scheduleSheet.name")->setText(QStringLiteral("Pairing"));
    tap(ann.find<QWidget>("scheduleSheet.public"));
    tap(ann.find<QPushButton>("scheduleSheet.create"));
    ASSERT_TRUE(until([&] { return ann.toastText() == "Meeting created"; }));
    time.advance(120'000); // the start passes
    tap(bob.find<QPushButton>("meeting.refresh"));
    ASSERT_TRUE(until([&] { return !bob.page->isRefreshing() && bob.page->sections().ongoing.size() == 1; }));
    const QString meetingId = *bob.page->sections().ongoing.first().meetingId;
    bob.tapRow(bob.rowOf(meetingId), true);
    ASSERT_TRUE(until([&] { return bob.find<QWidget>("mediaSheet") != nullptr; }));
    tap(bob.find<QPushButton>("mediaSheet.join"));
    ASSERT_TRUE(until([&] { return !bob.calls("launchMeeting").isEmpty(); }));
    EXPECT_EQ(bob.calls("launchMeeting").last().arguments.toMap().value("isHost"), false);

    tap(ann.find<QPushButton>("meeting.refresh"));
    ASSERT_TRUE(until([&] {
        return !ann.page->isRefreshing() && ann.page->sections().ongoing.size() == 1
            && ann.page->sections().ongoing.first().participants.size() == 1;
    })) << "Ann sees Bob in her meeting";
    EXPECT_EQ(ann.page->sections().ongoing.first().participants.first().nickname, "Bob");
    ann.tapRow(ann.rowOf(meetingId), true);
    ASSERT_TRUE(until([&] { return ann.find<QWidget>("mediaSheet") != nullptr; }));
    tap(ann.find<QPushButton>("mediaSheet.join"));
    ASSERT_TRUE(until([&] { return !ann.calls("launchMeeting").isEmpty(); }));
    EXPECT_EQ(ann.calls("launchMeeting").last().arguments.toMap().value("isHost"), true);
    EXPECT_EQ(ann.calls("launchMeeting").last().arguments.toMap().value("roomId"),
        bob.calls("launchMeeting").last().arguments.toMap().value("roomId"));
}

TEST_F(MeetingPageTest, TheWheelChangesTheStartOnlyWhenTurnedAndConfirmed)
{
    MeetingScreen s(server, QStringLiteral("u1"), QStringLiteral("Ann"));
    s.inEngine([] { shell::ShellContext::languageService().syncLanguage(QStringLiteral("en")); });
    auto* sheet = openScheduleSheet(s);
    ASSERT_NE(sheet, nullptr);
    const qint64 start = sheet->form().startMs;
    EXPECT_EQ(start, time.clock().nowMs() + 60'000) << "a fresh sheet starts a minute ahead";

    ASSERT_TRUE(turnTheWheel(s, {}, "dateTimePicker.confirm"));
    EXPECT_EQ(sheet->form().startMs, start) << "confirming an unturned wheel keeps the start";
    ASSERT_TRUE(turnTheWheel(s, { Qt::Key_Down }, "dateTimePicker.cancel"));
    EXPECT_EQ(sheet->form().startMs, start);
    ASSERT_TRUE(turnTheWheel(s, { Qt::Key_Down }, "dateTimePicker.confirm"));
    EXPECT_EQ(sheet->form().startMs, start - 60'000) << "one minute back, down to the current minute";
}

TEST_F(MeetingPageTest, TheWheelTurnsOverTheHourAndTheDay)
{
    // Half a minute before a local midnight: a fresh sheet starts at 00:00:30 of the next day.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(time.clock().nowMs());
    const QDateTime lastHalfMinute(now.date().addDays(1), QTime(23, 59, 30));
    time.clock().advance(lastHalfMinute.toMSecsSinceEpoch() - now.toMSecsSinceEpoch());

    MeetingScreen s(server, QStringLiteral("u1"), QStringLiteral("Ann"));
    auto* sheet = openScheduleSheet(s);
    ASSERT_NE(sheet, nullptr);
    const qint64 fresh = sheet->form().startMs;
    ASSERT_EQ(QDateTime::fromMSecsSinceEpoch(fresh).time().hour(), 0);
    const qint64 currentMinute = time.clock().nowMs() - time.clock().nowMs() % 60'000;

    const struct {
        QList<Qt::Key> keys;
        qint64 start;
    } turns[] = {
        { { Qt::Key_Down }, fresh - 60'000 }, // back over midnight
        { { Qt::Key_Up, Qt::Key_Up }, fresh + 60'000 }, // on over midnight again
        { { Qt::Key_Down, Qt::Key_Down, Qt::Key_Down }, currentMinute }, // never before the current minute
    };
    for (const auto& turn : turns) {
        ASSERT_TRUE(turnTheWheel(s, turn.keys, "dateTimePicker.confirm"));
        EXPECT_EQ(sheet->form().startMs, turn.start)
            << QDateTime::fromMSecsSinceEpoch(sheet->form().startMs).toString(Qt::ISODate).toStdString();
    }
}

TEST_F(MeetingPageTest, TheServerRefusesStartsAndDurationsOutOfRange)
{
    voiceroom::MeetingApiService api(server.apiBaseUrl());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 day = 24 * 3600 * 1000LL;
    const struct {
        qint64 start;
        qint64 minutes;
        bool accepted;
    } cases[]
        = { { now, 1, true }, { now, 1440, true }, { now + 365 * day, 60, true }, { 0, 60, true }, { now, 0, false },
              { now, -30, false }, { now, 1441, false }, { -1, 60, false }, { now + 400 * day, 60, false } };
    for (const auto& c : cases) {
        voiceroom::MeetingApiService::CreateMeetingRequest form;
        form.name = QStringLiteral("Range");
        form.hostId = QStringLiteral("u1");
        form.startTime = c.start;
        form.duration = c.minutes;
        EXPECT_EQ(QCoro::waitFor(api.createMeeting(form)).has_value(), c.accepted) << c.start << " " << c.minutes;
    }
}

TEST_F(MeetingPageTest, AMeetingWithoutARoomIsNotReportedAndItsRefusedLaunchIsShown)
{
    const qint64 start = time.clock().nowMs() - 60'000;
    const QByteArray list = QStringLiteral(R"({"success":true,"data":[{"meeting_id":"x1","name":"Roomless",)"
                                           R"("start_time":%1,"duration":60,"host_id":"boss"}]})")
                                .arg(start)
                                .toUtf8();
    server.failNext(QStringLiteral("/meetings"), 200, list);
    MeetingScreen s(server, QStringLiteral("u1"), QStringLiteral("Ann"));
    s.inEngine([] { shell::ShellContext::languageService().syncLanguage(QStringLiteral("en")); });
    s.open();
    ASSERT_TRUE(until([&] { return s.rowOf(QStringLiteral("x1")) >= 0; }));
    s.tapRow(s.rowOf(QStringLiteral("x1")), true);
    ASSERT_TRUE(until([&] { return s.find<QWidget>("mediaSheet") != nullptr; }));
    tap(s.find<QPushButton>("mediaSheet.join"));
    ASSERT_TRUE(until([&] { return s.toastText() == "Failed to launch meeting"; }));
    EXPECT_EQ(s.calls("launchMeeting").last().arguments.toMap().value("roomId"), QString());
    EXPECT_TRUE(server.requestsTo("POST", "/participants/join").isEmpty()) << "no room, no report";
}
