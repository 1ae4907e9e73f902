// The room screen as a person sees it: the header, seats, bottom bar and
// request panel of each role, the dialogs, back and exit, and the host's
// calls into the room.
#include "voiceroom/VoiceRoomPage.h"

#include "FakeMeetingServer.h"
#include "RoomTestSupport.h"
#include "ShellTestSupport.h"
#include "harness/TestSupport.h"
#include "os/Config.h"
#include "voiceroom/VoiceRoomBootstrap.h"
#include "voiceroom/VoiceRoomSeatGrid.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

using namespace voiceroom;
using testsupport::runUntil;

namespace {

class VoiceRoomScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        fakemeeting::Room& room
            = server.createRoom(QStringLiteral("r1"), QStringLiteral("host"), QStringLiteral("Hostess"));
        room.roomId = QStringLiteral("room-r1");
        room.meetingName = QStringLiteral("周五夜聊");
        room.hlsStreamUrl = QStringLiteral("http://127.0.0.1:1/live/r1.m3u8");
    }

    // Waits for the room to be read and its socket open unless told not to.
    std::unique_ptr<VoiceRoomPage> open(
        const QString& userId, std::shared_ptr<roomtest::FakeNative> native, bool waitForRoom = true)
    {
        for (const char* method : { "launchMeeting", "hangUpVoiceRoom", "endConferenceForAll", "minimize",
                 "closeVoiceRoom", "prepareLivePlaybackAudio", "kickVoiceRoomParticipant" })
            native->answers.insert(QLatin1String(method), true);
        VoiceRoomPage::Args args;
        args.meeting.meetingId = QStringLiteral("r1");
        args.meeting.roomId = QStringLiteral("room-r1");
        args.meeting.name = QStringLiteral("周五夜聊");
        args.meeting.hostName = QStringLiteral("Hostess");
        args.userId = userId;
        args.nickname = userId == QLatin1String("host") ? QStringLiteral("Hostess") : userId;
        args.apiBaseUrl = server.apiBaseUrl();
        args.authToken = server.issueToken(userId);
        auto page = std::make_unique<VoiceRoomPage>(args, native, nullptr, VoiceRoomPageHooks());
        page->resize(390, 844);
        page->show();
        VoiceRoomPage* raw = page.get();
        if (waitForRoom)
            EXPECT_TRUE(runUntil([raw] { return raw->state()._snapshot && raw->state()._wsConnected; }));
        return page;
    }

    template <typename T> static T* find(QWidget* root, const QString& name)
    {
        T* w = root->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    static bool shown(QWidget* root, const QString& name)
    {
        QWidget* w = root->findChild<QWidget*>(name);
        return w && w->isVisibleTo(root);
    }

    // Taps the confirm (or cancel) button of the room's open dialog.
    static void answerDialog(QWidget* root, bool confirm)
    {
        QPushButton* button = nullptr;
        ASSERT_TRUE(runUntil([&] {
            button = root->findChild<QPushButton*>(
                confirm ? QStringLiteral("dialog.confirm") : QStringLiteral("dialog.cancel"));
            return button && button->isVisible();
        }));
        button->click();
    }

    testsupport::VirtualTime time;
    fakemeeting::FakeMeetingServer server;
};

} // namespace

TEST_F(VoiceRoomScreen, HostAndListenerSeeTheirOwnControlsAndASeatTaken)
{
    auto hostNative = std::make_shared<roomtest::FakeNative>();
    auto host = open(QStringLiteral("host"), hostNative);
    auto annNative = std::make_shared<roomtest::FakeNative>();
    auto ann = open(QStringLiteral("ann"), annNative);

    EXPECT_EQ(find<QLabel>(host.get(), QStringLiteral("roomTitle"))->toolTip(), QStringLiteral("周五夜聊"));
    EXPECT_EQ(find<QPushButton>(host.get(), QStringLiteral("statusChip"))->text(), QStringLiteral("未开播"));
    for (const char* name : { "micButton", "moreButton", "chatField", "giftButton" })
        EXPECT_TRUE(shown(host.get(), QLatin1String(name))) << name;
    EXPECT_FALSE(shown(ann.get(), QStringLiteral("micButton")));
    EXPECT_FALSE(shown(ann.get(), QStringLiteral("moreButton")));
    EXPECT_TRUE(shown(ann.get(), QStringLiteral("chatField")));

    // The host starts from the sheet: the entry, the dialog, the conference.
    find<QPushButton>(host.get(), QStringLiteral("moreButton"))->click();
    EXPECT_EQ(find<QLabel>(host.get(), QStringLiteral("hostSheet.title"))->text(), QStringLiteral("主持人操作"));
    testsupport::screenshot(host.get(), QStringLiteral("voiceroom-host-sheet"));
    QWidget* start = find<QWidget>(host.get(), QStringLiteral("sheetEntry.startLive"));
    ASSERT_NE(start, nullptr);
    testsupport::tap(start);
    answerDialog(host.get(), true);
    ASSERT_TRUE(runUntil([&] { return hostNative->count(QStringLiteral("launchMeeting")) == 1; }));
    EXPECT_EQ(find<QPushButton>(host.get(), QStringLiteral("statusChip"))->text(), QStringLiteral("◌ 连接中"));
    QCoro::waitFor(host->state()._onNativeMethodCall(QStringLiteral("onVoiceRoomEvent"),
        QVariantMap { { QStringLiteral("type"), QStringLiteral("conferenceJoined") } }));
    time.advance(3800);
    ASSERT_TRUE(runUntil([&] { return host->state()._isLive() && !host->state()._autoStartStreamPending; }));
    EXPECT_EQ(find<QPushButton>(host.get(), QStringLiteral("statusChip"))->text(), QStringLiteral("LIVE"));
    EXPECT_EQ(host->lastSnack(), QStringLiteral("语音房已开启，听众可收听"));

    // The listener taps an open seat and confirms; the host approves from the panel.
    ASSERT_TRUE(runUntil([&] {
        time.advance(100);
        return ann->state()._isLive();
    }));
    EXPECT_EQ(find<QPushButton>(ann.get(), QStringLiteral("statusChip"))->text(), QStringLiteral("◌ 缓冲中"));
    VoiceRoomSeatTile* seat2 = find<VoiceRoomSeatTile>(ann.get(), QStringLiteral("seat2"));
    EXPECT_EQ(seat2->tile().tap, SeatTap::Apply);
    testsupport::tap(seat2);
    answerDialog(ann.get(), true);
    ASSERT_TRUE(runUntil([&] {
        time.advance(100);
        return shown(ann.get(), QStringLiteral("cancelApplyChip"));
    }));
    ASSERT_TRUE(runUntil([&] {
        time.advance(100);
        return shown(host.get(), QStringLiteral("requestPanel"));
    }));
    find<QPushButton>(host.get(), QStringLiteral("requestPanel.approve0"))->click();
    ASSERT_TRUE(runUntil([&] {
        time.advance(100);
        return ann->state()._isSpeaker();
    }));
    ASSERT_TRUE(runUntil([&] {
        time.advance(100);
        return !shown(host.get(), QStringLiteral("requestPanel"));
    }));
    EXPECT_EQ(find<VoiceRoomSeatTile>(host.get(), QStringLiteral("seat1"))->tile().name, QStringLiteral("上麦中..."));
    EXPECT_TRUE(shown(ann.get(), QStringLiteral("leaveSeatButton")));
    EXPECT_TRUE(shown(ann.get(), QStringLiteral("micButton")));
    EXPECT_FALSE(shown(ann.get(), QStringLiteral("cancelApplyChip")));
    testsupport::screenshot(host.get(), QStringLiteral("voiceroom-room-seats"));
}

// A room whose first reading fails says so and offers to read it again,
// instead of a spinner for ever or an empty room.
TEST_F(VoiceRoomScreen, ARoomThatCannotBeReadSaysSoAndLoadsAgain)
{
    const struct {
        const char* name;
        int status;
        QByteArray body;
    } cases[] = {
        { "refused", 500, QByteArrayLiteral(R"({"success":false,"error":"busy"})") },
        { "unreadable", 200, QByteArrayLiteral(R"({"success":true,"data":{"seats":5}})") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every reading fails until the retry: the socket's own refresh must not
        // read the room before the failure is looked at.
        server.failNext(QStringLiteral("/voice-rooms/r1/snapshot"), c.status, c.body, -1);
        auto page = open(QStringLiteral("ann"), std::make_shared<roomtest::FakeNative>(), false);
        ASSERT_TRUE(runUntil([&] { return shown(page.get(), QStringLiteral("roomLoadFailed")); }));
        QWidget* failed = find<QWidget>(page.get(), QStringLiteral("roomLoadFailed"));
        EXPECT_EQ(failed->findChild<QLabel*>(QStringLiteral("status.message"))->text(), QStringLiteral("加载失败"));
        EXPECT_FALSE(shown(page.get(), QStringLiteral("loadingView")));
        EXPECT_FALSE(shown(page.get(), QStringLiteral("roomScroll")));
        if (c.status == 500)
            testsupport::screenshot(page.get(), QStringLiteral("voice-room-load-failed"));
        server.failNext(QStringLiteral("/voice-rooms/r1/snapshot"), 200, {}, 0);
        failed->findChild<QPushButton*>(QStringLiteral("status.button"))->click();
        ASSERT_TRUE(runUntil([&] { return page->state()._snapshot.has_value(); }));
        EXPECT_TRUE(runUntil([&] { return shown(page.get(), QStringLiteral("roomScroll")); }));
        EXPECT_FALSE(shown(page.get(), QStringLiteral("roomLoadFailed")));
    }
}

// The room's engine asks the host for its room: an answer that fails, or one
// that names no room, says so and asks again on a tap, instead of a spinner for ever.
TEST_F(VoiceRoomScreen, AStartWithoutARoomSaysSoAndAsksTheHostAgain)
{
    Config::instance().set(QStringLiteral("meeting.apiBaseUrl"), server.apiBaseUrl());
    veneer::Engine engine(QStringLiteral("voiceroom_engine"));
    shelltest::FakeHost host(engine);
    const QVariantMap room { { QStringLiteral("meeting_id"), QStringLiteral("r1") },
        { QStringLiteral("room_id"), QStringLiteral("room-r1") }, { QStringLiteral("meeting_type"), "voice_room" } };
    const QList<std::function<void(veneer::MethodReply&)>> answers {
        [](veneer::MethodReply& reply) { reply.error(QStringLiteral("UNAVAILABLE"), QStringLiteral("no room")); },
        [](veneer::MethodReply& reply) { reply.success(QStringLiteral("not a map")); },
        [](veneer::MethodReply& reply) { reply.success(QVariantMap { { QStringLiteral("userId"), "ann" } }); },
        [room](veneer::MethodReply& reply) {
            reply.success(QVariantMap { { QStringLiteral("meeting"), room }, { QStringLiteral("userId"), "ann" } });
        },
    };
    qsizetype asked = 0;
    host.serve(QStringLiteral("com.oru.chat/voiceroom"), QStringLiteral("getInitialData"),
        [&](const QVariant&, veneer::MethodReply reply) { answers.at(std::min(asked++, answers.size() - 1))(reply); });
    std::unique_ptr<VoiceRoomBootstrap> start;
    {
        veneer::EngineContext::Scope scope(engine.context());
        start = std::make_unique<VoiceRoomBootstrap>(engine.context()->messenger());
    }
    start->resize(390, 844);
    start->show();
    for (qsizetype failing = 1; failing < answers.size(); ++failing) {
        SCOPED_TRACE(failing);
        ASSERT_TRUE(runUntil([&] { return shown(start.get(), QStringLiteral("bootstrapFailed")); }));
        EXPECT_EQ(asked, failing);
        QWidget* failed = find<QWidget>(start.get(), QStringLiteral("bootstrapFailed"));
        EXPECT_EQ(failed->findChild<QLabel*>(QStringLiteral("status.message"))->text(), QStringLiteral("加载失败"));
        EXPECT_FALSE(shown(start.get(), QStringLiteral("bootstrapSpinner")));
        EXPECT_EQ(start->page(), nullptr);
        veneer::EngineContext::Scope scope(engine.context());
        failed->findChild<QPushButton*>(QStringLiteral("status.button"))->click();
    }
    ASSERT_TRUE(runUntil([&] { return start->page() != nullptr; }));
    EXPECT_EQ(start->page()->state().meetingId(), QStringLiteral("r1"));
    EXPECT_EQ(start->findChild<QWidget*>(QStringLiteral("bootstrapFailed")), nullptr);
    start.reset();
    Config::instance().reload();
}

TEST_F(VoiceRoomScreen, BackMinimisesAndExitAsksByRole)
{
    auto native = std::make_shared<roomtest::FakeNative>();
    auto host = open(QStringLiteral("host"), native);

    // Back twice within 800 ms minimises once; again after 800 ms.
    QCoro::waitFor(host->state()._onNativeMethodCall(QStringLiteral("onBackPressed"), {}));
    time.advance(500);
    QCoro::waitFor(host->state()._onNativeMethodCall(QStringLiteral("onBackPressed"), {}));
    EXPECT_EQ(native->count(QStringLiteral("minimize")), 1);
    time.advance(301);
    QCoro::waitFor(host->state()._onNativeMethodCall(QStringLiteral("onBackPressed"), {}));
    ASSERT_EQ(native->count(QStringLiteral("minimize")), 2);
    const QVariantMap minimize = native->arguments[native->methods.lastIndexOf(QStringLiteral("minimize"))].toMap();
    EXPECT_EQ(minimize.value(QStringLiteral("title")), QStringLiteral("周五夜聊"));
    EXPECT_EQ(minimize.value(QStringLiteral("isListener")), false);

    // The host's exit asks first; dismissing keeps the room.
    find<QPushButton>(host.get(), QStringLiteral("exitButton"))->click();
    ASSERT_TRUE(runUntil([&] { return host->findChild<QLabel*>(QStringLiteral("dialog.title")) != nullptr; }));
    EXPECT_EQ(find<QLabel>(host.get(), QStringLiteral("dialog.title"))->text(), QStringLiteral("退出语音房"));
    EXPECT_EQ(find<QLabel>(host.get(), QStringLiteral("dialog.chip"))->text(), QStringLiteral("高影响操作"));
    answerDialog(host.get(), false);
    testsupport::drainEvents();
    EXPECT_EQ(native->count(QStringLiteral("closeVoiceRoom")), 0);
    find<QPushButton>(host.get(), QStringLiteral("exitButton"))->click();
    answerDialog(host.get(), true);
    ASSERT_TRUE(runUntil([&] { return native->count(QStringLiteral("closeVoiceRoom")) == 1; }));

    // A listener leaves at once, reported once.
    auto listenerNative = std::make_shared<roomtest::FakeNative>();
    auto ann = open(QStringLiteral("ann"), listenerNative);
    find<QPushButton>(ann.get(), QStringLiteral("exitButton"))->click();
    ASSERT_TRUE(runUntil([&] { return listenerNative->count(QStringLiteral("closeVoiceRoom")) == 1; }));
    EXPECT_EQ(ann->findChild<QWidget*>(QStringLiteral("roomDialog")), nullptr);
    ann.reset();
    testsupport::drainEvents();
    EXPECT_EQ(server.requestsTo(QStringLiteral("DELETE"), QStringLiteral("/voice-rooms/r1/listener/leave")).size(), 1);
}

// A room closed while its exit dialog waits for an answer: the wait ends with
// the room as a "no" (nothing is closed for the user, and no waiting call is
// left behind, which the leak checker would find at exit).
TEST_F(VoiceRoomScreen, ARoomClosedWithItsDialogOpenEndsTheWaitAsANo)
{
    auto native = std::make_shared<roomtest::FakeNative>();
    auto host = open(QStringLiteral("host"), native);
    find<QPushButton>(host.get(), QStringLiteral("exitButton"))->click();
    ASSERT_TRUE(runUntil([&] { return host->findChild<QLabel*>(QStringLiteral("dialog.title")) != nullptr; }));
    host.reset();
    testsupport::drainEvents();
    EXPECT_EQ(native->count(QStringLiteral("closeVoiceRoom")), 0);
    EXPECT_EQ(native->count(QStringLiteral("endConferenceForAll")), 0);
}

TEST_F(VoiceRoomScreen, NativeConferenceEvents)
{
    auto native = std::make_shared<roomtest::FakeNative>();
    auto host = open(QStringLiteral("host"), native);
    VoiceRoomPageState& s = host->state();
    auto event = [&](QVariantMap arguments) {
        return QCoro::waitFor(s._onNativeMethodCall(QStringLiteral("onVoiceRoomEvent"), arguments));
    };

    // Any conference event marks the conference joined, but only a join starts the synchronisation.
    EXPECT_EQ(event({ { QStringLiteral("type"), QStringLiteral("muteChanged") }, { QStringLiteral("muted"), true } }),
        QVariant(true));
    EXPECT_TRUE(s._conferenceAudioOn);
    EXPECT_TRUE(s._selfMuted);
    testsupport::drainEvents();
    EXPECT_TRUE(server.requestsTo(QStringLiteral("POST"), QStringLiteral("/voice-rooms/r1/confera-sync")).isEmpty());

    // Participants: a missing mute flag counts as muted; an address starting with @ names nobody.
    event({ { QStringLiteral("type"), QStringLiteral("participantJoined") },
        { QStringLiteral("participantId"), QStringLiteral("p1") },
        { QStringLiteral("jwtId"), QStringLiteral("ann") } });
    event({ { QStringLiteral("type"), QStringLiteral("participantJoined") },
        { QStringLiteral("participantId"), QStringLiteral("p2") },
        { QStringLiteral("email"), QStringLiteral("@x.test") },
        { QStringLiteral("displayName"), QStringLiteral("Zed") } });
    ASSERT_EQ(s._conferaParticipants.size(), 2);
    EXPECT_TRUE(s._conferaParticipants[0].audioMuted);
    EXPECT_EQ(s._userIdForPid(QStringLiteral("p2")), std::nullopt);

    // Levels: kept between 0 and 1, reported at 2.5 times, at most every 400 ms.
    event({ { QStringLiteral("type"), QStringLiteral("audioLevelsChanged") },
        { QStringLiteral("levels"), QStringLiteral("[{\"participantId\":\"p1\",\"level\":1.2}]") } });
    EXPECT_EQ(s._audioLevels.value(QStringLiteral("ann")), 1.0);
    time.advance(300);
    event({ { QStringLiteral("type"), QStringLiteral("audioLevelsChanged") },
        { QStringLiteral("levels"), QStringLiteral("[{\"participantId\":\"p1\",\"level\":0.3}]") } });
    EXPECT_DOUBLE_EQ(s._audioLevels.value(QStringLiteral("ann")), 0.3);
    ASSERT_TRUE(runUntil([&] {
        return server.requestsTo(QStringLiteral("POST"), QStringLiteral("/voice-rooms/r1/audio-levels")).size() == 1;
    }));
    time.advance(200);
    event({ { QStringLiteral("type"), QStringLiteral("audioLevelsChanged") },
        { QStringLiteral("levels"), QStringLiteral("[{\"participantId\":\"p1\",\"level\":0.3}]") } });
    QList<fakehttp::Request> reports;
    ASSERT_TRUE(runUntil([&] {
        reports = server.requestsTo(QStringLiteral("POST"), QStringLiteral("/voice-rooms/r1/audio-levels"));
        return reports.size() == 2;
    }));
    const QJsonObject second = QJsonDocument::fromJson(reports[1].body).object();
    EXPECT_DOUBLE_EQ(
        second.value(QStringLiteral("levels")).toArray().at(0).toObject().value(QStringLiteral("level")).toDouble(),
        0.75);
    // A malformed batch is dropped silently.
    event({ { QStringLiteral("type"), QStringLiteral("audioLevelsChanged") },
        { QStringLiteral("levels"), QStringLiteral("{oops") } });

    // The conference ends: everything conference-bound is forgotten.
    event({ { QStringLiteral("type"), QStringLiteral("conferenceTerminated") }, { QStringLiteral("muted"), false } });
    EXPECT_FALSE(s._conferenceAudioOn);
    EXPECT_TRUE(s._conferaParticipants.isEmpty());
    EXPECT_FALSE(s._selfMuted);
    EXPECT_EQ(QCoro::waitFor(s._onNativeMethodCall(QStringLiteral("somethingElse"), {})), QVariant());
}

TEST_F(VoiceRoomScreen, ListenerSeesTheStoppedCardAfterTheHostStops)
{
    auto native = std::make_shared<roomtest::FakeNative>();
    auto listener = open(QStringLiteral("42"), native);
    EXPECT_TRUE(listener->state()._isListener());
    EXPECT_EQ(find<VoiceRoomSeatGrid>(listener.get(), QStringLiteral("seatGrid"))->tileCount(), 8);
    EXPECT_FALSE(shown(listener.get(), QStringLiteral("stoppedCard")));
    server.room(QStringLiteral("r1")).liveStatus = QStringLiteral("stopped");
    ASSERT_TRUE(runUntil([&] {
        time.advance(100);
        listener->state()._loadSnapshot();
        return shown(listener.get(), QStringLiteral("stoppedCard"));
    }));
    EXPECT_EQ(find<QPushButton>(listener.get(), QStringLiteral("chatField"))->text(), QStringLiteral("直播已结束"));
    EXPECT_EQ(find<QPushButton>(listener.get(), QStringLiteral("statusChip"))->text(), QStringLiteral("已结束"));
}
