// The live stream section of the detail page, the host's push page and the
// live player, against the meeting server fake and a fake host.
#include "MeetingDetailScreen.h"
#include "media/SoundOutput.h"
#include "meeting/LiveStreamPage.h"
#include "meeting/LiveStreamPlayer.h"
#include "meeting/MeetingDetailParts.h"

#include <QGestureEvent>
#include <QPinchGesture>
#include <QSlider>
#include <QVariantAnimation>

using namespace detailtest;

namespace {

const QString kPush = QStringLiteral("rtmp://127.0.0.1:1935/live/k1");
const QString kHls = QStringLiteral("http://127.0.0.1:9/hls/k1.m3u8");

fakemeeting::Room& liveMeeting(
    DetailScreen& screen, const QString& id, const QString& type = QStringLiteral("interactive"))
{
    fakemeeting::Room& room = screen.addMeeting(
        id, QStringLiteral("host1"), -60'000, QJsonObject { { "meeting_type", type }, { "hls_stream_url", kHls } });
    room.rtmpPushUrl = kPush;
    room.hlsStreamUrl = kHls;
    return room;
}

// The host opens the live meeting and starts its stream, which the host's
// publisher takes; null when the page did not ask the host to push.
meeting::MeetingDetailPage* startAsHost(DetailScreen& screen, const QString& id)
{
    liveMeeting(screen, id);
    screen.host.serveValue(kMeeting, QStringLiteral("startLiveStream"), QVariant());
    meeting::MeetingDetailPage* page = screen.open(id, QStringLiteral("host1"));
    screen.tap("meetingDetail.startStream");
    if (!screen.until([&] { return !screen.callsOf(QStringLiteral("startLiveStream")).isEmpty(); }))
        return nullptr;
    return page;
}

} // namespace

TEST(MeetingDetailLive, TheHostGoesLiveThroughTheNativeHostAndStops)
{
    DetailScreen screen;
    liveMeeting(screen, QStringLiteral("m1"));
    screen.host.serveValue(kMeeting, QStringLiteral("startLiveStream"), QVariant());
    meeting::MeetingDetailPage* page = screen.open(QStringLiteral("m1"), QStringLiteral("host1"));
    EXPECT_FALSE(screen.find<QPushButton>("meetingDetail.watch")->isVisibleTo(page));
    auto* dot = screen.find<meeting::detailparts::TweenDot>("meetingDetail.liveDot");
    auto* tween = screen.find<QVariantAnimation>("meetingDetail.liveDot.tween");
    ASSERT_NE(dot, nullptr);
    ASSERT_NE(tween, nullptr);
    // The page opens with the dot in its colour; no tween runs.
    EXPECT_EQ(dot->shown(), palette::grey60);
    EXPECT_NE(tween->state(), QAbstractAnimation::Running);
    screen.tap("meetingDetail.startStream");
    ASSERT_TRUE(screen.until([&] { return !screen.callsOf(QStringLiteral("startLiveStream")).isEmpty(); }));
    EXPECT_EQ(screen.callsOf(QStringLiteral("startLiveStream")).first().arguments.toMap(),
        (QVariantMap { { "rtmpUrl", kPush }, { "title", "Design review" } }));
    EXPECT_EQ(screen.text("meetingDetail.pushUrl"), kPush);
    // The record turns live with the server's next answer.
    screen.time.advance(meeting::MeetingDetailPage::kRefreshMs);
    ASSERT_TRUE(screen.until([&] { return screen.shown<QPushButton>("meetingDetail.stopStream"); }));
    EXPECT_EQ(screen.text("meetingDetail.liveTitle"), QStringLiteral("直播中"));
    // The dot turns red over 600 ms.
    EXPECT_EQ(dot->target(), palette::red55);
    EXPECT_EQ(tween->startValue().value<QColor>(), palette::grey60);
    EXPECT_EQ(tween->duration(), 600);
    tween->setCurrentTime(300);
    EXPECT_NE(dot->shown(), palette::grey60);
    EXPECT_NE(dot->shown(), palette::red55);
    tween->setCurrentTime(600);
    EXPECT_EQ(dot->shown(), palette::red55);
    testsupport::screenshot(&screen.window, QStringLiteral("meeting-detail-live-host"));

    screen.tap("meetingDetail.stopStream");
    ASSERT_TRUE(screen.until([&] { return screen.toastText() == QStringLiteral("直播已结束"); }));
    EXPECT_EQ(screen.callsOf(QStringLiteral("stopLiveStream")).size(), 1);
    EXPECT_EQ(screen.server.room("m1").liveStatus, QStringLiteral("stopped"));
    EXPECT_FALSE(page->streamInfo().has_value());
    EXPECT_EQ(dot->target(), palette::grey60);
}

// The server refuses the stop: the host is told, the stream and the push go
// on, and the stop stays on offer.
TEST(MeetingDetailLive, AStopTheServerRefusesIsToldAndTheStreamGoesOn)
{
    DetailScreen screen;
    meeting::MeetingDetailPage* page = startAsHost(screen, QStringLiteral("m7"));
    ASSERT_NE(page, nullptr);
    screen.time.advance(meeting::MeetingDetailPage::kRefreshMs);
    ASSERT_TRUE(screen.until([&] { return screen.shown<QPushButton>("meetingDetail.stopStream"); }));
    screen.server.failNext(QStringLiteral("/meetings/m7/stream/stop"), 500, R"({"success":false,"error":"busy"})");
    screen.tap("meetingDetail.stopStream");
    ASSERT_TRUE(screen.until([&] { return screen.toastText() == QStringLiteral("停播失败，请稍后重试"); }));
    EXPECT_TRUE(screen.callsOf(QStringLiteral("stopLiveStream")).isEmpty()) << "the push goes on";
    EXPECT_EQ(screen.server.room("m7").liveStatus, QStringLiteral("live"));
    EXPECT_TRUE(page->streamInfo().has_value());
    ASSERT_TRUE(screen.until([&] {
        QPushButton* stop = screen.shown<QPushButton>("meetingDetail.stopStream");
        return stop && stop->isEnabled();
    }));
}

TEST(MeetingDetailLive, APushThatFailsEndsTheStreamAndTellsTheHost)
{
    // The host answers the start, then finds no camera and pushes nothing.
    DetailScreen screen;
    meeting::MeetingDetailPage* page = startAsHost(screen, QStringLiteral("m5"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(screen.until([&] { return screen.liveSink.has_value(); })) << "the page listens to the push";
    screen.liveSink->success(QVariantMap { { "type", "failed" }, { "message", QStringLiteral("无法获取摄像头") } });
    ASSERT_TRUE(
        screen.until([&] { return screen.toastText() == QStringLiteral("直播未能推流，已停止直播: 无法获取摄像头"); }));
    ASSERT_TRUE(screen.until([&] { return screen.server.room("m5").liveStatus == QStringLiteral("stopped"); }));
    ASSERT_TRUE(screen.until([&] { return screen.callsOf(QStringLiteral("stopLiveStream")).size() == 1; }))
        << "the host's push is ended too";
    EXPECT_FALSE(page->streamInfo().has_value());
    screen.time.advance(meeting::MeetingDetailPage::kRefreshMs);
    ASSERT_TRUE(screen.until([&] { return screen.shown<QPushButton>("meetingDetail.startStream"); }));
    EXPECT_NE(screen.text("meetingDetail.liveTitle"), QStringLiteral("直播中")) << "nothing claims a live stream";
    EXPECT_FALSE(screen.shown<QPushButton>("meetingDetail.stopStream"));
    testsupport::screenshot(&screen.window, QStringLiteral("meeting-detail-push-failed"));
}

TEST(MeetingDetailLive, OnlyTheHostMayStartAndARefusalShowsTheServersText)
{
    DetailScreen screen;
    liveMeeting(screen, QStringLiteral("m2"));
    screen.open(QStringLiteral("m2"), QStringLiteral("host1"));
    screen.server.failNext(QStringLiteral("/meetings/m2/stream/start"), 403,
        QByteArray(R"({"success":false,"error":"Exception: only the host may stream"})"));
    screen.tap("meetingDetail.startStream");
    ASSERT_TRUE(screen.until([&] { return !screen.toastText().isEmpty(); }));
    EXPECT_EQ(screen.toastText(), QStringLiteral("开播失败: only the host may stream"));
    EXPECT_TRUE(screen.callsOf(QStringLiteral("startLiveStream")).isEmpty());
    EXPECT_TRUE(screen.shown<QPushButton>("meetingDetail.startStream")->isEnabled());
    // The server itself refuses a stream start by anybody but the host.
    voiceroom::MeetingApiService api(screen.server.apiBaseUrl());
    std::optional<voiceroom::MeetingApiService::StreamStartResult> byGuest;
    [](voiceroom::MeetingApiService* api,
        std::optional<voiceroom::MeetingApiService::StreamStartResult>* out) -> QCoro::Task<void> {
        *out = co_await api->startStream(QStringLiteral("m2"), QStringLiteral("guest"));
    }(&api, &byGuest);
    ASSERT_TRUE(screen.until([&] { return byGuest.has_value(); }));
    EXPECT_FALSE(byGuest->info.has_value());
    EXPECT_EQ(screen.server.room("m2").liveStatus, QStringLiteral("idle"));
}

TEST(MeetingDetailLive, ANativeRefusalOpensThePushPageWhichFollowsThePublisher)
{
    DetailScreen screen;
    liveMeeting(screen, QStringLiteral("m3"));
    screen.host.serve(kMeeting, QStringLiteral("startLiveStream"), [](const QVariant&, veneer::MethodReply reply) {
        reply.error(QStringLiteral("NO_PUBLISHER"), QStringLiteral("no camera"));
    });
    screen.open(QStringLiteral("m3"), QStringLiteral("host1"));
    screen.tap("meetingDetail.startStream");
    ASSERT_TRUE(screen.until([&] { return screen.root->top()->objectName() == QStringLiteral("LiveStreamPage"); }));
    auto* live = static_cast<meeting::LiveStreamPage*>(screen.root->top());
    EXPECT_EQ(screen.text("liveHost.pushUrl"), kPush);
    EXPECT_EQ(screen.text("liveHost.status"), QStringLiteral("将使用前置摄像头直播"));

    // Choices before the start go with it; the start's failure offers a new try.
    screen.tap("liveHost.micToggle");
    const int before = int(screen.callsOf(QStringLiteral("startLiveStream")).size());
    screen.tap("liveHost.start");
    ASSERT_TRUE(screen.until([&] { return live->model().state == meeting::LiveState::error; }));
    const auto starts = screen.callsOf(QStringLiteral("startLiveStream"));
    ASSERT_EQ(starts.size(), before + 1);
    EXPECT_EQ(starts.last().arguments.toMap(),
        (QVariantMap {
            { "rtmpUrl", kPush }, { "title", "Design review" }, { "useFrontCamera", true }, { "muted", true } }));
    EXPECT_TRUE(screen.callsOf(QStringLiteral("muteLive")).isEmpty());
    EXPECT_EQ(screen.text("liveHost.status"), QStringLiteral("启动失败: NO_PUBLISHER: no camera"));

    screen.host.serveValue(kMeeting, QStringLiteral("startLiveStream"), QVariant());
    screen.tap("liveHost.start");
    ASSERT_TRUE(screen.until([&] { return live->model().state == meeting::LiveState::connecting; }));
    ASSERT_TRUE(screen.until([&] { return screen.liveSink.has_value(); }));
    screen.liveSink->success(QVariantMap { { "type", "connected" } });
    ASSERT_TRUE(screen.until([&] { return live->model().state == meeting::LiveState::live; }));
    screen.time.advance(75'000);
    EXPECT_EQ(screen.text("liveHost.badge"), QStringLiteral("LIVE · 01:15"));
    screen.liveSink->success(QVariantMap { { "type", "bitrate" }, { "kbps", 2500 } });
    ASSERT_TRUE(
        screen.until([&] { return screen.text("liveHost.status") == QStringLiteral("2.5 Mbps · 前置摄像头"); }));
    screen.host.serveValue(kMeeting, QStringLiteral("unmuteLive"), QVariant());
    screen.tap("liveHost.micToggle");
    ASSERT_TRUE(screen.until([&] { return !screen.callsOf(QStringLiteral("unmuteLive")).isEmpty(); }));
    EXPECT_FALSE(live->model().muted);
    // A mute the publisher refuses is told, and the switch shows the microphone still on the air.
    screen.host.serve(kMeeting, QStringLiteral("muteLive"), [](const QVariant&, veneer::MethodReply reply) {
        reply.error(QStringLiteral("NO_PUBLISHER"), QStringLiteral("gone"));
    });
    screen.tap("liveHost.micToggle");
    ASSERT_TRUE(screen.until([&] { return screen.toastText() == QStringLiteral("麦克风切换失败，请重试"); }));
    EXPECT_EQ(screen.callsOf(QStringLiteral("muteLive")).size(), 1);
    EXPECT_FALSE(live->model().muted);
    screen.host.serve(kMeeting, QStringLiteral("flipCamera"), [](const QVariant&, veneer::MethodReply reply) {
        reply.error(QStringLiteral("NO_PUBLISHER"), QStringLiteral("gone"));
    });
    screen.tap("liveHost.cameraToggle");
    ASSERT_TRUE(screen.until([&] { return screen.toastText() == QStringLiteral("摄像头切换失败，请重试"); }));
    EXPECT_TRUE(live->model().frontCamera) << "the camera streamed is the one shown";
    screen.liveSink->success(QVariantMap { { "type", "connected" } }); // a second connection starts the clock anew
    ASSERT_TRUE(screen.until([&] { return live->model().elapsed == 0; }));
    screen.time.advance(1000);
    EXPECT_EQ(live->model().elapsed, 1);
    testsupport::screenshot(&screen.window, QStringLiteral("meeting-live-host"));

    const int refreshes = int(screen.server.calls().count(QStringLiteral("GET /meetings/m3")));
    screen.liveSink->success(QVariantMap { { "type", "disconnected" } });
    ASSERT_TRUE(screen.until([&] { return screen.root->top()->objectName() == QStringLiteral("MeetingDetailPage"); }));
    ASSERT_TRUE(
        screen.until([&] { return screen.server.calls().count(QStringLiteral("GET /meetings/m3")) > refreshes; }));
    EXPECT_TRUE(screen.callsOf(QStringLiteral("stopLiveStream")).isEmpty()); // leaving does not stop the push
}

TEST(MeetingDetailLive, AViewerWatchesAtOnceAndAWebinarViewerWaitsForTheStream)
{
    DetailScreen screen;
    fakemeeting::Room& room = liveMeeting(screen, QStringLiteral("m4"));
    room.liveStatus = QStringLiteral("live");
    meeting::MeetingDetailPage* page = screen.open(QStringLiteral("m4"), QStringLiteral("guest"));
    ASSERT_TRUE(screen.until([&] { return screen.shown<QPushButton>("meetingDetail.watch"); }));
    EXPECT_FALSE(screen.find<QPushButton>("meetingDetail.startStream")->isVisibleTo(page));
    EXPECT_TRUE(screen.shown<QPushButton>("meetingDetail.observer"));
    screen.tap("meetingDetail.watch");
    ASSERT_EQ(screen.root->top()->objectName(), QStringLiteral("LiveStreamPlayer"));
    // Without a sound output the picture plays alone, and the viewer is told why it is silent.
    if (!media::soundOutput())
        EXPECT_EQ(screen.text("livePlayer.noSound"), QStringLiteral("无法播放声音"));
    screen.root->pop();

    // An observer joins with camera and microphone off and reports nothing to the server.
    screen.tap("meetingDetail.observer");
    ASSERT_TRUE(screen.until([&] { return !screen.callsOf(QStringLiteral("launchMeeting")).isEmpty(); }));
    EXPECT_EQ(screen.callsOf(QStringLiteral("launchMeeting")).first().arguments.toMap(),
        (QVariantMap { { "roomId", "room-m4" }, { "meetingName", "Design review" }, { "isHost", false },
            { "meetingId", "m4" }, { "enableCamera", false }, { "enableMic", false }, { "isObserver", true } }));
    EXPECT_FALSE(screen.server.calls().contains(QStringLiteral("POST /participants/join")));
    screen.host.serve(kMeeting, QStringLiteral("launchMeeting"),
        [](const QVariant&, veneer::MethodReply reply) { reply.error(QStringLiteral("INVALID_ROOM")); });
    screen.tap("meetingDetail.observer");
    ASSERT_TRUE(screen.until([&] { return screen.toastText() == QStringLiteral("加入观看失败，请重试"); }));

    fakemeeting::Room& webinar = liveMeeting(screen, QStringLiteral("w1"), QStringLiteral("webinar"));
    webinar.liveStatus = QStringLiteral("live"); // the record says live,
    webinar.streamReady = false; // the picture is not there yet
    screen.root->pop();
    page = screen.open(QStringLiteral("w1"), QStringLiteral("guest"));
    ASSERT_TRUE(screen.until([&] { return screen.shown<QPushButton>("meetingDetail.webFallback"); }));
    EXPECT_FALSE(screen.find<QPushButton>("meetingDetail.watch")->isVisibleTo(page));
    screen.tap("meetingDetail.webFallback");
    ASSERT_TRUE(screen.until([&] { return screen.find<QLabel>("streamWaiting.text"); }));
    // Closing the dialog by hand does not end the wait.
    screen.tap("streamWaiting.cancel");
    ASSERT_TRUE(screen.until([&] { return !screen.find<QWidget>("streamWaiting"); }));
    screen.time.advance(3000);
    screen.until([&] { return screen.server.calls().count(QStringLiteral("GET /meetings/w1/stream/status")) == 1; });
    screen.time.advance(3000);
    screen.until([&] { return screen.server.calls().count(QStringLiteral("GET /meetings/w1/stream/status")) == 2; });
    webinar.streamReady = true;
    screen.time.advance(3000);
    ASSERT_TRUE(screen.until([&] { return screen.root->top()->objectName() == QStringLiteral("LiveStreamPlayer"); }));
    EXPECT_EQ(screen.server.calls().count(QStringLiteral("GET /meetings/w1/stream/status")), 3);

    // A stream that never turns playable: the wait gives up after 120 s.
    screen.root->pop();
    webinar.streamReady = false;
    screen.tap("meetingDetail.webFallback");
    ASSERT_TRUE(screen.until([&] { return screen.find<QLabel>("streamWaiting.text"); }));
    screen.time.advance(9000);
    ASSERT_TRUE(
        screen.until([&] { return screen.text("streamWaiting.text").endsWith(QStringLiteral("（已等待 9 秒）")); }));
    const QString timeout = QStringLiteral("直播连接超时，请确认您已在会议室内后重试");
    // The wait gives up on the clock, after the answer to the poll that passes
    // the deadline; that answer may come late, and its toast lives 3 s of the
    // clock. So the clock moves on in steps shorter than that, looking between
    // them, until the next poll goes out (3 s from the answer to the last).
    const auto asked = [&] { return screen.server.calls().count(QStringLiteral("GET /meetings/w1/stream/status")); };
    for (int polls = 1; polls <= 60 && screen.toastText() != timeout; ++polls) {
        const qsizetype before = asked();
        for (int step = 0; step < 7 && asked() == before && screen.toastText() != timeout; ++step)
            screen.time.advance(500);
        screen.until([&] { return asked() > before || screen.toastText() == timeout; });
    }
    EXPECT_EQ(screen.toastText(), timeout);
    EXPECT_EQ(screen.find<QWidget>("streamWaiting"), nullptr);
    EXPECT_EQ(screen.root->top()->objectName(), QStringLiteral("MeetingDetailPage"));
}

TEST(MeetingDetailLive, AWebinarHostWhoIsNotInTheRoomYetJoinsInstead)
{
    DetailScreen screen;
    liveMeeting(screen, QStringLiteral("w2"), QStringLiteral("webinar"));
    screen.open(QStringLiteral("w2"), QStringLiteral("host1"));
    // While a voice room floats, going to join launches nothing and says why.
    screen.host.serveValue(kMeeting, QStringLiteral("isVoiceRoomActive"), true);
    screen.tap("meetingDetail.startStream");
    ASSERT_TRUE(screen.until([&] { return screen.shown<QPushButton>("liveStartDialog.goJoin"); }));
    screen.tap("liveStartDialog.goJoin");
    ASSERT_TRUE(screen.until([&] { return screen.toastText() == QStringLiteral("请先恢复或关闭当前最小化语音房"); }));
    EXPECT_TRUE(screen.callsOf(QStringLiteral("launchMeeting")).isEmpty());
    screen.host.serveValue(kMeeting, QStringLiteral("isVoiceRoomActive"), false);

    screen.tap("meetingDetail.startStream");
    ASSERT_TRUE(screen.until([&] { return screen.shown<QPushButton>("liveStartDialog.goJoin"); }));
    screen.tap("liveStartDialog.goJoin");
    ASSERT_TRUE(screen.until([&] { return !screen.callsOf(QStringLiteral("launchMeeting")).isEmpty(); }));
    const QVariantMap launch = screen.callsOf(QStringLiteral("launchMeeting")).first().arguments.toMap();
    EXPECT_EQ(launch.value("enableCamera"), false);
    EXPECT_EQ(launch.value("enableMic"), false);
    EXPECT_EQ(launch.value("isHost"), true);
    EXPECT_FALSE(screen.server.calls().contains(QStringLiteral("POST /meetings/w2/stream/start")));

    screen.tap("meetingDetail.startStream");
    ASSERT_TRUE(screen.until([&] { return screen.shown<QPushButton>("liveStartDialog.alreadyIn"); }));
    screen.tap("liveStartDialog.alreadyIn");
    ASSERT_TRUE(screen.until([&] { return screen.toastText() == QStringLiteral("直播已开始，观众可开始收看"); }));
    EXPECT_TRUE(screen.callsOf(QStringLiteral("startLiveStream")).isEmpty());
}

TEST(LiveStreamPlayer, AFailedStartShowsTheErrorAndReloadKeepsFitAndRotation)
{
    DetailScreen screen;
    screen.host.serve(kMeeting, QStringLiteral("prepareLivePlaybackAudio"),
        [](const QVariant&, veneer::MethodReply reply) { reply.error(QStringLiteral("NO_AUDIO")); });
    auto* player = screen.inEngine(
        [] { return new meeting::LiveStreamPlayer(QStringLiteral("no address"), QStringLiteral("直播")); });
    screen.root->push(player);
    ASSERT_TRUE(screen.until([&] { return player->model().errorMessage.has_value(); }));
    EXPECT_EQ(screen.callsOf(QStringLiteral("prepareLivePlaybackAudio")).size(), 1);
    EXPECT_TRUE(screen.find<QWidget>("livePlayer.error")->isVisibleTo(player));
    EXPECT_FALSE(screen.find<QWidget>("livePlayer.connecting")->isVisibleTo(player));
    EXPECT_EQ(screen.text("livePlayer.source"), QStringLiteral("源 1280 x 720"));

    screen.tap("livePlayer.zoomIn");
    screen.tap("livePlayer.zoomIn");
    EXPECT_EQ(screen.text("livePlayer.zoom"), QStringLiteral("1.5x"));
    screen.tap("livePlayer.zoomPanelButton");
    EXPECT_EQ(screen.find<QSlider>("livePlayer.slider")->value(), 2);
    screen.find<QSlider>("livePlayer.slider")->setValue(12);
    EXPECT_DOUBLE_EQ(player->model().zoom, 4.0);
    screen.tap("livePlayer.zoomIn");
    EXPECT_DOUBLE_EQ(player->model().zoom, 4.0);
    screen.tap("livePlayer.rotate");
    screen.tap("livePlayer.fit");
    EXPECT_EQ(screen.text("livePlayer.orientation"), QStringLiteral("旋转 90°"));
    EXPECT_EQ(screen.text("livePlayer.fitPill"), QStringLiteral("铺满裁切"));
    testsupport::screenshot(&screen.window, QStringLiteral("meeting-live-player-error"));

    screen.tap("livePlayer.reload");
    EXPECT_DOUBLE_EQ(player->model().zoom, 1.0);
    EXPECT_EQ(player->model().quarterTurns, 1);
    EXPECT_EQ(player->model().fitMode, meeting::PlayerFitMode::cover);
    ASSERT_TRUE(screen.until([&] { return screen.callsOf(QStringLiteral("prepareLivePlaybackAudio")).size() == 2; }));
}

TEST(LiveStreamPlayer, AStreamThatCannotBeOpenedSaysWhyAndLeadsBack)
{
    // Nothing serves the stream's address.
    DetailScreen screen;
    auto* player = screen.inEngine([] { return new meeting::LiveStreamPlayer(kHls, QStringLiteral("直播")); });
    screen.root->push(player);
    ASSERT_TRUE(testsupport::runUntil([&] { return player->model().errorMessage.has_value(); }, 20000));
    EXPECT_EQ(screen.text("livePlayer.errorTitle"), QStringLiteral("直播加载失败"));
    const QString why = screen.text("livePlayer.errorText");
    EXPECT_TRUE(why == QStringLiteral("直播流尚未就绪：主持人可能还未开始推流，请稍后重新加载")
        || why == QStringLiteral("无法播放该直播流，请稍后重新加载"))
        << "the viewer's words, not the player's: " << why.toStdString();
    testsupport::screenshot(&screen.window, QStringLiteral("meeting-live-player-unavailable"));
    QPointer<QWidget> shown(player);
    ASSERT_TRUE(screen.shown<QPushButton>("livePlayer.errorBack"));
    screen.tap("livePlayer.errorBack");
    ASSERT_TRUE(screen.until([&] { return screen.root->top() != shown.data(); })) << "back leaves the player";
}

TEST(LiveStreamPlayer, APinchOnThePictureZoomsWithinTheLimits)
{
    DetailScreen screen;
    auto* player
        = screen.inEngine([] { return new meeting::LiveStreamPlayer(QStringLiteral("no address"), QString()); });
    screen.root->push(player);
    QWidget* picture = screen.find<QWidget>("livePlayer.picture");
    ASSERT_NE(picture, nullptr);
    struct Case {
        double scale;
        QString shown;
    };
    for (const Case& c : { Case { 2.0, QStringLiteral("2.0x") }, Case { 9.0, QStringLiteral("4.0x") },
             Case { 0.2, QStringLiteral("1.0x") }, Case { 1.5, QStringLiteral("1.5x") } }) {
        QPinchGesture pinch;
        pinch.setTotalScaleFactor(c.scale);
        QGestureEvent event({ &pinch });
        QCoreApplication::sendEvent(picture, &event);
        EXPECT_EQ(screen.text("livePlayer.zoom"), c.shown) << c.scale;
    }
    EXPECT_DOUBLE_EQ(player->model().zoom, 1.5);
}

TEST(LiveStreamPlayer, ANewAddressStartsThePlayerOver)
{
    DetailScreen screen;
    auto* player
        = screen.inEngine([] { return new meeting::LiveStreamPlayer(QStringLiteral("no address"), QString()); });
    screen.root->push(player);
    ASSERT_TRUE(screen.until([&] { return player->model().errorMessage.has_value(); }));
    screen.tap("livePlayer.zoomIn");
    screen.tap("livePlayer.rotate");
    screen.tap("livePlayer.fit");
    EXPECT_EQ(screen.text("livePlayer.orientation"), QStringLiteral("旋转 90°"));

    player->setUrl(kHls);
    EXPECT_FALSE(player->model().errorMessage.has_value());
    EXPECT_FALSE(screen.find<QWidget>("livePlayer.error")->isVisibleTo(player));
    EXPECT_TRUE(screen.find<QWidget>("livePlayer.connecting")->isVisibleTo(player));
    EXPECT_EQ(screen.text("livePlayer.zoom"), QStringLiteral("1.0x"));
    EXPECT_NE(screen.text("livePlayer.orientation"), QStringLiteral("旋转 90°"));
    EXPECT_EQ(player->model().fitMode, meeting::PlayerFitMode::contain);
    ASSERT_TRUE(screen.until([&] { return screen.callsOf(QStringLiteral("prepareLivePlaybackAudio")).size() == 2; }));

    // The same address again changes nothing.
    player->setUrl(kHls);
    screen.time.advance(500);
    EXPECT_EQ(screen.callsOf(QStringLiteral("prepareLivePlaybackAudio")).size(), 2);
}
