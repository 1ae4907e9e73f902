// The meeting detail page's decisions and the live pages' state, as tables.
#include "meeting/MeetingDetailRules.h"

#include "meeting/LiveStreamModel.h"
#include "meeting/LiveStreamPlayerModel.h"
#include "meeting/VideoPlayerPage.h"

#include <gtest/gtest.h>

using namespace meeting;
using shell::AppStrings;

namespace {

AppStrings english()
{
    return AppStrings::in(QStringLiteral("en"));
}

} // namespace

TEST(MeetingDetailRules, PrimaryActionFollowsStatusTypeAndHost)
{
    const AppStrings en = english();
    struct Case {
        MeetingStatus status;
        bool voiceRoom;
        bool host;
        bool endedBox;
        QString text;
        JoinTone tone;
        JoinTap tap;
        QString notice;
    };
    const QList<Case> cases {
        { MeetingStatus::ended, false, true, true, "Meeting Ended", JoinTone::grey, JoinTap::nothing, "" },
        { MeetingStatus::ended, true, false, true, "Meeting Ended", JoinTone::grey, JoinTap::nothing, "" },
        { MeetingStatus::ongoing, true, false, false, "进入语音房", JoinTone::pink, JoinTap::openVoiceRoom, "" },
        { MeetingStatus::upcoming, true, true, false, "进入语音房（提前）", JoinTone::purple, JoinTap::openVoiceRoom,
            "" },
        { MeetingStatus::upcoming, true, false, false, "语音房未开始", JoinTone::grey, JoinTap::notice,
            "语音房尚未开始" },
        { MeetingStatus::ongoing, false, false, false, "Join Now", JoinTone::green, JoinTap::joinMeeting, "" },
        { MeetingStatus::upcoming, false, true, false, "Join Meeting", JoinTone::blue, JoinTap::joinMeeting, "" },
        { MeetingStatus::upcoming, false, false, false, "Host only before start", JoinTone::grey, JoinTap::notice,
            "Before start, only the host can enter early" },
    };
    for (const Case& c : cases) {
        const PrimaryAction action = MeetingDetailRules::primaryAction(c.status, c.voiceRoom, c.host, en);
        const std::string row = c.text.toStdString();
        EXPECT_EQ(action.endedBox, c.endedBox) << row;
        EXPECT_EQ(action.text, c.text) << row;
        EXPECT_EQ(action.tone, c.tone) << row;
        EXPECT_EQ(action.tap, c.tap) << row;
        EXPECT_EQ(action.notice, c.notice) << row;
        EXPECT_EQ(MeetingDetailRules::canJoin(c.status, c.host),
            c.status == MeetingStatus::ongoing || (c.status == MeetingStatus::upcoming && c.host))
            << row;
    }
}

TEST(MeetingDetailRules, StatusComesFromTheClockWhenThereIsAStart)
{
    const qint64 now = 1'700'000'000'000;
    voiceroom::MeetingInfo meeting;
    meeting.status = 1; // the server still calls it running
    meeting.startTime = now - 61 * 60'000;
    meeting.duration = 60;
    EXPECT_EQ(MeetingDetailRules::statusOf(meeting, now), MeetingStatus::ended);
    meeting.startTime.reset();
    EXPECT_EQ(MeetingDetailRules::statusOf(meeting, now), MeetingStatus::ongoing);

    meeting.hostId.reset();
    EXPECT_FALSE(MeetingDetailRules::isHost(meeting, QString()));
    meeting.hostId = QStringLiteral("u1");
    EXPECT_TRUE(MeetingDetailRules::isHost(meeting, QStringLiteral("u1")));
    EXPECT_FALSE(MeetingDetailRules::isHost(meeting, QStringLiteral("u2")));
}

TEST(MeetingDetailRules, DurationTexts)
{
    const AppStrings en = english();
    const AppStrings zh = AppStrings::in(QStringLiteral("zh"));
    struct Case {
        QString read;
        QString expected;
    };
    const QList<Case> cases {
        { MeetingDetailRules::formatDuration(std::nullopt, en), "--" },
        { MeetingDetailRules::formatDuration(45, en), "45 min" },
        { MeetingDetailRules::formatDuration(60, en), "1 hours" },
        { MeetingDetailRules::formatDuration(90, en), "1h 30m" },
        { MeetingDetailRules::formatDuration(60, zh), "1小时" },
        { MeetingDetailRules::formatDuration(90, zh), "1小时30分钟" },
        { MeetingDetailRules::formatDuration(45, zh), "45分钟" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.read, c.expected);
}

TEST(MeetingDetailRules, ShareTextCarriesNoPasswordAndCopyFallsBackToTheRoom)
{
    const AppStrings en = english();
    const qint64 now = 1'700'000'000'000;
    voiceroom::MeetingInfo meeting;
    meeting.name = QStringLiteral("Weekly");
    meeting.roomId = QStringLiteral("room-9");
    meeting.hostName = QStringLiteral("Ann");
    meeting.requirePassword = true;
    meeting.password = QStringLiteral("s3cret");
    const QString text = MeetingDetailRules::shareText(meeting, now, en);
    EXPECT_EQ(text,
        QStringLiteral("You are invited to a meeting\n\nMeeting Name：Weekly\nMeeting ID：\nStart Time：\nHost：Ann\n\n"
                       "This meeting requires a password"));
    EXPECT_FALSE(text.contains(QStringLiteral("s3cret")));
    EXPECT_EQ(MeetingDetailRules::copyId(meeting), QStringLiteral("room-9"));
    meeting.meetingId = QStringLiteral("m1");
    EXPECT_EQ(MeetingDetailRules::copyId(meeting), QStringLiteral("m1"));
    meeting.roomId.reset();
    meeting.meetingId.reset();
    EXPECT_EQ(MeetingDetailRules::copyId(meeting), QString());
}

TEST(MeetingDetailRules, LiveSectionAvatarLetterAndRecordingTitles)
{
    const AppStrings en = english();
    const AppStrings zh = AppStrings::in(QStringLiteral("zh"));
    voiceroom::MeetingInfo meeting;
    EXPECT_FALSE(MeetingDetailRules::showsLiveSection(meeting, MeetingStatus::ongoing)); // no live status
    meeting.liveStatus = QStringLiteral("idle");
    EXPECT_TRUE(MeetingDetailRules::showsLiveSection(meeting, MeetingStatus::upcoming));
    EXPECT_FALSE(MeetingDetailRules::showsLiveSection(meeting, MeetingStatus::ended));
    meeting.meetingType = QStringLiteral("voice_room");
    EXPECT_FALSE(MeetingDetailRules::showsLiveSection(meeting, MeetingStatus::ongoing));

    EXPECT_EQ(MeetingDetailRules::avatarLetter(std::nullopt), QStringLiteral("?"));
    EXPECT_EQ(MeetingDetailRules::avatarLetter(QString()), QStringLiteral("?"));
    EXPECT_EQ(MeetingDetailRules::avatarLetter(QStringLiteral("bob")), QStringLiteral("B"));

    EXPECT_EQ(MeetingDetailRules::recordingTitle(1, zh), QStringLiteral("录制记录 2"));
    EXPECT_EQ(MeetingDetailRules::recordingTitle(0, en), QStringLiteral("Recordings 1"));
    EXPECT_EQ(
        MeetingDetailRules::recordingTitle(0, AppStrings::in(QStringLiteral("ja"))), QStringLiteral("Recordings 1"));
    EXPECT_EQ(
        MeetingDetailRules::recordingTitle(2, AppStrings::in(QStringLiteral("ko"))), QStringLiteral("Recordings 3"));
}

TEST(LiveStreamModel, EventsMoveTheStateAndTogglesReachThePublisherOnlyWhileLive)
{
    LiveStreamModel model;
    EXPECT_EQ(model.toggleMute(), QString()); // before the start: only the choice changes
    EXPECT_EQ(model.toggleFront(), QString());
    EXPECT_TRUE(model.muted);
    EXPECT_FALSE(model.frontCamera);

    using Effect = LiveStreamModel::Effect;
    const QString fallback = QStringLiteral("连接失败");
    EXPECT_EQ(model.onEvent(QStringLiteral("connected"), fallback), Effect::none); // not a map
    EXPECT_EQ(model.onEvent(QVariantMap { { "type", "other" } }, fallback), Effect::none);
    model.startAsked();
    EXPECT_EQ(LiveStreamModel::stateName(model.state), QStringLiteral("_LiveState.connecting"));
    model.elapsed = 42;
    EXPECT_EQ(model.onEvent(QVariantMap { { "type", "connected" } }, fallback), Effect::restartClock);
    EXPECT_EQ(model.state, LiveState::live);
    EXPECT_EQ(model.elapsed, 0);
    EXPECT_EQ(model.onEvent(QVariantMap { { "type", "bitrate" }, { "kbps", 2500 } }, fallback), Effect::rebuild);
    EXPECT_DOUBLE_EQ(model.bitrateMbps, 2.5);
    model.onEvent(QVariantMap { { "type", "bitrate" } }, fallback);
    EXPECT_DOUBLE_EQ(model.bitrateMbps, 0.0);
    EXPECT_EQ(model.toggleMute(), QStringLiteral("unmuteLive"));
    EXPECT_EQ(model.toggleMute(), QStringLiteral("muteLive"));
    EXPECT_EQ(model.toggleFront(), QStringLiteral("flipCamera"));
    EXPECT_EQ(model.onEvent(QVariantMap { { "type", "failed" } }, fallback), Effect::rebuild);
    EXPECT_EQ(model.state, LiveState::error);
    EXPECT_EQ(model.message, fallback);
    model.onEvent(QVariantMap { { "type", "failed" }, { "message", "camera refused" } }, fallback);
    EXPECT_EQ(model.message, QStringLiteral("camera refused"));
    EXPECT_EQ(model.onEvent(QVariantMap { { "type", "disconnected" } }, fallback), Effect::close);

    EXPECT_EQ(LiveStreamModel::elapsedText(0), QStringLiteral("00:00"));
    EXPECT_EQ(LiveStreamModel::elapsedText(75), QStringLiteral("01:15"));
    EXPECT_EQ(LiveStreamModel::elapsedText(6000), QStringLiteral("100:00"));
}

TEST(LiveStreamPlayerModel, EndedBufferingAndFirstPicture)
{
    LiveStreamPlayerModel model;
    EXPECT_TRUE(model.layers().connecting);
    model.started();
    PlayerValue live;
    live.initialized = true;
    live.buffering = true;
    EXPECT_TRUE(model.onValue(live));
    EXPECT_TRUE(model.buffering);
    EXPECT_FALSE(model.ended); // a live stream has no duration
    EXPECT_TRUE(model.layers().entering);
    EXPECT_TRUE(model.layers().buffering);
    EXPECT_FALSE(model.showsFirstPicture(live, false));
    live.buffering = false;
    live.playing = true;
    EXPECT_TRUE(model.showsFirstPicture(live, false));
    EXPECT_FALSE(model.showsFirstPicture(live, true)); // a timer already waits

    PlayerValue finished = live;
    finished.durationMs = 10'000;
    finished.positionMs = 9'500;
    finished.playing = false;
    finished.buffering = true;
    EXPECT_TRUE(model.onValue(finished));
    EXPECT_TRUE(model.ended);
    EXPECT_FALSE(model.buffering);
    EXPECT_TRUE(model.layers().ended);
    EXPECT_FALSE(model.layers().buffering);
    finished.positionMs = 9'300;
    model.onValue(finished);
    EXPECT_FALSE(model.ended);

    model.failed(QStringLiteral("boom"));
    EXPECT_TRUE(model.layers().error);
    EXPECT_FALSE(model.layers().connecting);
}

TEST(LiveStreamPlayerModel, ZoomRotationFitAndResets)
{
    LiveStreamPlayerModel model;
    const PlayerValue unknown;
    EXPECT_EQ(model.resolutionLabel(unknown), QStringLiteral("1280 x 720"));
    struct Zoom {
        double requested;
        double expected;
    };
    for (const Zoom z :
        { Zoom { 0.5, 1.0 }, Zoom { 1.0 - 0.25, 1.0 }, Zoom { 2.5, 2.5 }, Zoom { 4.25, 4.0 }, Zoom { 9, 4.0 } }) {
        model.changeZoom(z.requested);
        EXPECT_DOUBLE_EQ(model.zoom, z.expected) << z.requested;
    }
    EXPECT_EQ(model.zoomLabel(), QStringLiteral("4.0"));

    PlayerValue hd;
    hd.initialized = true;
    hd.width = 1920;
    hd.height = 1080;
    model.started();
    EXPECT_EQ(model.displaySize(hd), QSize(1920, 1080));
    model.toggleRotation();
    EXPECT_EQ(model.displaySize(hd), QSize(1080, 1920));
    EXPECT_EQ(model.resolutionLabel(hd), QStringLiteral("1920 x 1080"));
    model.toggleFit();
    EXPECT_EQ(LiveStreamPlayerModel::fitModeName(model.fitMode), QStringLiteral("_PlayerFitMode.cover"));

    model.zoomPanelOpen = true;
    model.toggleControls();
    EXPECT_FALSE(model.controlsVisible);
    EXPECT_FALSE(model.zoomPanelOpen);
    model.toggleControls();
    EXPECT_TRUE(model.controlsVisible);
    EXPECT_FALSE(model.zoomPanelOpen);

    model.failed(QStringLiteral("boom"));
    model.reload(); // zoom back to 1, fit and rotation stay
    EXPECT_DOUBLE_EQ(model.zoom, 1.0);
    EXPECT_FALSE(model.errorMessage);
    EXPECT_EQ(model.quarterTurns, 1);
    EXPECT_EQ(model.fitMode, PlayerFitMode::cover);
    model.toggleControls();
    model.resetForUrl(); // everything but the controls' visibility
    EXPECT_EQ(model.quarterTurns, 0);
    EXPECT_EQ(model.fitMode, PlayerFitMode::contain);
    EXPECT_FALSE(model.controlsVisible);
}

TEST(VideoPlayerPage, TheRecordingAddressCannotLeaveItsAttribute)
{
    const QString hostile = QStringLiteral("http://x/a.mp4\"><script>alert('x')</script><a b='&");
    const QString html = VideoPlayerPage::buildHtml(hostile);
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(html.contains(QStringLiteral(
        "src=\"http://x/a.mp4&quot;&gt;&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&lt;a b=&#39;&amp;\"")));
    const QString plain = VideoPlayerPage::buildHtml(QStringLiteral("http://127.0.0.1/media/r1.mp4?a=1&b=2"));
    EXPECT_TRUE(plain.contains(QStringLiteral("<source src=\"http://127.0.0.1/media/r1.mp4?a=1&amp;b=2\">")));
    for (const char* part : { "controls", "autoplay", "playsinline", "webkit-playsinline", "preload=\"metadata\"",
             "width=device-width, initial-scale=1, user-scalable=no", "Your browser does not support the video tag." })
        EXPECT_TRUE(plain.contains(QLatin1String(part))) << part;
}
