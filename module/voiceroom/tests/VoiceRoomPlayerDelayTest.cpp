// The listener's live delay, read from the stream's playlist.
#include "voiceroom/VoiceRoomPlayerDelay.h"

#include "RoomTestSupport.h"
#include "harness/TestSupport.h"
#include "httpfake/HttpServer.h"
#include "shell/AppStrings.h"
#include "voiceroom/VoiceRoomAudioPlayback.h"
#include "voiceroom/VoiceRoomListeningPlayer.h"
#include "voiceroom/VoiceRoomPageState.h"
#include "voiceroom/VoiceRoomPlayerRecovery.h"

#include <QCoroTask>
#include <gtest/gtest.h>

using namespace voiceroom;

namespace {

QString playlist(int segments, std::optional<QString> target)
{
    QString text = QStringLiteral("#EXTM3U\n#EXT-X-VERSION:3\n");
    if (target)
        text += QStringLiteral("#EXT-X-TARGETDURATION:") + *target + QLatin1Char('\n');
    for (int i = 0; i < segments; ++i)
        text += QStringLiteral("#EXTINF:2.000,\r\nseg%1.ts\n").arg(i);
    return text;
}

} // namespace

TEST(HlsDelay, SegmentsTimesTargetDurationWithinThreeToThirtySeconds)
{
    struct Case {
        int segments;
        std::optional<QString> target;
        std::optional<qint64> delayMs;
    };
    const Case cases[] = {
        { 6, QStringLiteral("2"), 15000 },
        { 1, QStringLiteral("1"), 3000 }, // 2.5 s raised
        { 20, QStringLiteral("6"), 30000 }, // 129 s capped
        { 4, std::nullopt, 16500 }, // 3 s per segment by default
        { 4, QStringLiteral("abc"), 16500 }, // unreadable: back to 3 s
        { 3, QStringLiteral("2.5"), 11250 },
        { 0, QStringLiteral("2"), std::nullopt },
    };
    for (const Case& c : cases) {
        const auto reading = hlsDelayFromPlaylist(playlist(c.segments, c.target));
        ASSERT_EQ(reading.has_value(), c.delayMs.has_value()) << c.segments;
        if (reading)
            EXPECT_EQ(reading->delayMs, *c.delayMs) << c.segments << " " << c.target.value_or("-").toStdString();
    }
    // The last target-duration line wins.
    EXPECT_EQ(
        hlsDelayFromPlaylist(QStringLiteral("#EXT-X-TARGETDURATION:9\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\n"))->delayMs,
        5000);

    const QString master = QStringLiteral("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=64000\n#comment\n"
                                          "#EXT-X-STREAM-INF:BANDWIDTH=64000\n%1\n");
    EXPECT_TRUE(isMasterPlaylist(master.arg(QStringLiteral("a.m3u8"))));
    EXPECT_FALSE(isMasterPlaylist(master.arg(QStringLiteral("a.m3u8")) + QStringLiteral("#EXTINF:2,\n")))
        << "a playlist with segments is measured as it is";
    struct Variant {
        const char *playlist, *ref, *expected;
    };
    const Variant variants[] = {
        { "http://h:8080/live/room/index.m3u8", "low/a.m3u8", "http://h:8080/live/room/low/a.m3u8" },
        { "http://h:8080/live/index.m3u8", "/hls/a.m3u8", "http://h:8080/hls/a.m3u8" },
        { "http://h:80/live/index.m3u8", "/hls/a.m3u8", "http://h/hls/a.m3u8" },
        { "https://h:443/live/index.m3u8", "/hls/a.m3u8", "https://h/hls/a.m3u8" },
        { "http://h/live/index.m3u8", "https://cdn/x.m3u8", "https://cdn/x.m3u8" },
    };
    for (const Variant& v : variants)
        EXPECT_EQ(hlsVariantUrl(QUrl(QString::fromLatin1(v.playlist)), master.arg(QString::fromLatin1(v.ref))),
            QUrl(QString::fromLatin1(v.expected)))
            << v.ref;
}

TEST(HlsDelay, MeasuresOncePerPlayerFollowingTheMasterPlaylist)
{
    fakehttp::HttpServer http;
    ASSERT_TRUE(http.listen());
    int masterHits = 0;
    http.route("GET", QStringLiteral("/live/r1/index.m3u8"), [&](const fakehttp::Request&) {
        ++masterHits;
        return fakehttp::Response::make(
            200, "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=64000\naudio/chunks.m3u8\n", "application/vnd.apple.mpegurl");
    });
    http.route("GET", QStringLiteral("/live/r1/audio/chunks.m3u8"), [&](const fakehttp::Request&) {
        return fakehttp::Response::make(
            200, playlist(6, QStringLiteral("2")).toUtf8(), "application/vnd.apple.mpegurl");
    });
    http.route("GET", QStringLiteral("/live/r2/index.m3u8"),
        [](const fakehttp::Request&) { return fakehttp::Response::text("gone", 404); });
    http.route("GET", QStringLiteral("/live/r3/index.m3u8"),
        [](const fakehttp::Request&) { return fakehttp::Response::text(QByteArray(2 * 1024 * 1024, '#')); });

    roomtest::FakeNative native;
    auto make = [&native] {
        VoiceRoomPageState::Args args;
        args.meeting.meetingId = QStringLiteral("r1");
        args.userId = QStringLiteral("ann");
        args.apiBaseUrl = QStringLiteral("http://127.0.0.1:1/api");
        return std::make_unique<VoiceRoomPageState>(args, &native);
    };
    auto page = make();
    const QString url = http.baseUrl() + QStringLiteral("/live/r1/index.m3u8");
    QCoro::waitFor(measureHlsDelayFromM3u8(page.get(), url));
    EXPECT_EQ(page->_hlsDelayMs, 15000);
    EXPECT_TRUE(page->_hlsDelayMeasured);
    QCoro::waitFor(measureHlsDelayFromM3u8(page.get(), url));
    EXPECT_EQ(masterHits, 1) << "one attempt per player";

    // A refusal and an oversized answer keep the default, and are not tried again.
    for (const char* path : { "/live/r2/index.m3u8", "/live/r3/index.m3u8" }) {
        auto other = make();
        QCoro::waitFor(measureHlsDelayFromM3u8(other.get(), http.baseUrl() + QString::fromLatin1(path)));
        EXPECT_EQ(other->_hlsDelayMs, VoiceRoomPageState::kDefaultHlsDelayMs) << path;
        EXPECT_TRUE(other->_hlsDelayMeasured) << path;
    }
}

TEST(ListenerRecovery, ErrorsRebuildThreeTimesAtMostAndInterruptionsRestartOrRebuild)
{
    testsupport::VirtualTime time;
    fakemeeting::FakeMeetingServer server;
    ASSERT_TRUE(server.listen());
    fakemeeting::Room& room
        = server.createRoom(QStringLiteral("r1"), QStringLiteral("host"), QStringLiteral("Hostess"));
    room.liveStatus = QStringLiteral("live");
    room.hlsStreamUrl = QStringLiteral("http://127.0.0.1:9/live/r1/index.m3u8");
    roomtest::Member ann;
    roomtest::joinRoom(&ann, server, QStringLiteral("ann"), QStringLiteral("Ann"));
    ASSERT_TRUE(ann.page->_isListener() && ann.page->_isLive());
    int restarts = 0;
    bool restartWorks = true;
    VoiceRoomPlayerRecovery recovery(ann.page.get(), [&] {
        ++restarts;
        return restartWorks;
    });
    const auto rebuilds = [&] { return ann.page->_audiencePlayerGeneration; };
    const int start = rebuilds();
    const auto settle = [&](qint64 ms) {
        time.advance(ms);
        time.advance(400); // the rebuild's own short waits
        testsupport::drainEvents();
    };

    // Errors: rebuilds 5, 10 and 15 s after them, then no more.
    const qint64 delays[] = { 5000, 10000, 15000 };
    for (int i = 0; i < 3; ++i) {
        recovery.onStateChanged(false, false, true);
        ASSERT_TRUE(recovery.retryPending());
        time.advance(delays[i] - 1);
        EXPECT_EQ(rebuilds(), start + i) << "not before " << delays[i] << " ms";
        settle(1);
        EXPECT_EQ(rebuilds(), start + i + 1);
    }
    recovery.onStateChanged(false, false, true);
    EXPECT_FALSE(recovery.retryPending()) << "three attempts in all";
    // Playing resets the chain: the next error waits 5 s again.
    recovery.onStateChanged(true, false, false);
    EXPECT_EQ(recovery.retryCount(), 0);
    recovery.onStateChanged(false, false, true);
    settle(5000);
    EXPECT_EQ(rebuilds(), start + 4);
    recovery.onStateChanged(true, false, false);

    // An interruption: a restart from the live edge that plays needs no rebuild...
    auto began = recovery.onInterruption(false, true);
    EXPECT_TRUE(ann.page->_audienceBuffering);
    auto ended = recovery.onInterruption(true, true);
    settle(VoiceRoomPlayerRecovery::kSettleMs);
    EXPECT_EQ(restarts, 1);
    recovery.onStateChanged(true, false, false);
    settle(VoiceRoomPlayerRecovery::kVerifyMs);
    EXPECT_EQ(rebuilds(), start + 4);
    // ...one that stays silent, or fails at once, falls back to a rebuild.
    auto silent = recovery.onInterruption(true, false);
    recovery.onStateChanged(false, true, false);
    settle(VoiceRoomPlayerRecovery::kSettleMs + VoiceRoomPlayerRecovery::kVerifyMs);
    EXPECT_EQ(rebuilds(), start + 5);
    restartWorks = false;
    auto failed = recovery.onInterruption(true, true);
    settle(VoiceRoomPlayerRecovery::kSettleMs);
    EXPECT_EQ(rebuilds(), start + 6);
}

TEST(ListenerRecovery, AfterAnInterruptionTheHostReadiesPlaybackAndTheSharedStreamRestartsAtTheLiveEdge)
{
    testsupport::VirtualTime time;
    fakemeeting::FakeMeetingServer server;
    ASSERT_TRUE(server.listen());
    fakemeeting::Room& room
        = server.createRoom(QStringLiteral("r1"), QStringLiteral("host"), QStringLiteral("Hostess"));
    room.liveStatus = QStringLiteral("live");
    room.hlsStreamUrl = QStringLiteral("http://127.0.0.1:9/live/r1/index.m3u8");
    roomtest::Member ann;
    roomtest::joinRoom(&ann, server, QStringLiteral("ann"), QStringLiteral("Ann"));
    VoiceRoomAudioPlayback shared(&ann.native);
    shared.sharedUrl = room.hlsStreamUrl;
    VoiceRoomPlayerRecovery recovery(ann.page.get());
    recovery.setSharedPlayback(&shared);

    // Each case: whether the conference audio holds the session, whether the
    // host answers the readying call, whether the host is asked, and whether
    // the shared player is restarted.
    struct Case {
        bool conference, hostAnswers, asked;
    };
    const Case cases[] = { { false, true, true }, { false, false, true }, { true, true, false } };
    for (const Case& c : cases) {
        ann.page->_conferenceAudioOn = c.conference;
        ann.native.methods.clear();
        if (c.hostAnswers)
            ann.native.answers.insert(QStringLiteral("prepareLivePlaybackAudio"), true);
        else
            ann.native.answers.remove(QStringLiteral("prepareLivePlaybackAudio"));
        shared.markState(true, false, false, false);
        auto began = recovery.onInterruption(false, true);
        EXPECT_TRUE(shared.playbackInterrupted) << "silence during the interruption is no fault";
        auto ended = recovery.onInterruption(true, false);
        time.advance(VoiceRoomPlayerRecovery::kSettleMs - 1);
        EXPECT_EQ(ann.native.count(QStringLiteral("prepareLivePlaybackAudio")), 0) << "not before the settle wait";
        EXPECT_TRUE(shared.sharedPlaying);
        time.advance(1);
        testsupport::drainEvents();
        EXPECT_EQ(ann.native.count(QStringLiteral("prepareLivePlaybackAudio")), c.asked ? 1 : 0) << c.conference;
        EXPECT_FALSE(shared.playbackInterrupted);
        EXPECT_TRUE(shared.sharedStarting && !shared.sharedPlaying) << "the stream starts afresh";
        EXPECT_EQ(shared.player()->source(), QUrl(room.hlsStreamUrl));
        recovery.onStateChanged(true, false, false);
        time.advance(VoiceRoomPlayerRecovery::kVerifyMs);
    }
}

TEST(ListeningPlayer, TheBarsFaceFollowsItsFlags)
{
    using Icon = PlayerBarFace::Icon;
    struct Case {
        PlayerBarFlags flags;
        const char *title, *line;
        bool red, retries, live;
        Icon icon;
    };
    auto flags = [](bool exiting, bool failed, bool weak, bool buffering, bool playing, bool quick, bool url) {
        return PlayerBarFlags { exiting, failed, weak, buffering, playing, quick, url };
    };
    const Case cases[] = {
        { flags(true, true, false, false, false, false, true), "正在退出...", "点击重试", true, true, false,
            Icon::Failed },
        { flags(false, true, false, true, false, false, true), "音频流加载失败", "点击重试", true, true, false,
            Icon::Failed },
        { flags(false, false, true, true, false, false, true), "弱网重连中...", "网络不稳，点击立即重试", false, true,
            false, Icon::WeakNetwork },
        { flags(false, false, false, true, false, true, true), "正在恢复播放...", "共享播放模式 · 平滑恢复", false,
            false, false, Icon::Spinner },
        { flags(false, false, false, true, false, false, true), "连接中...", "共享播放模式 · 平滑恢复", false, false,
            false, Icon::Spinner },
        { flags(false, false, false, false, true, false, true), "正在收听直播", "共享播放模式 · 平滑恢复", false, false,
            true, Icon::Waveform },
        { flags(false, false, false, false, false, false, true), "连接中...", "共享播放模式 · 平滑恢复", false, false,
            false, Icon::Headphones },
        { flags(false, false, false, false, false, false, false), "等待主播开启音频", "共享播放模式 · 平滑恢复", false,
            false, false, Icon::Headphones },
    };
    for (const Case& c : cases) {
        const PlayerBarFace face = playerBarFace(c.flags);
        EXPECT_EQ(shell::S().text(face.titleKey), QString::fromUtf8(c.title));
        EXPECT_EQ(shell::S().text(face.lineKey), QString::fromUtf8(c.line)) << c.title;
        EXPECT_EQ(face.titleRed, c.red) << c.title;
        EXPECT_EQ(face.lineRetries, c.retries) << c.title;
        EXPECT_EQ(face.live, c.live) << c.title;
        EXPECT_EQ(face.icon, c.icon) << c.title;
    }
    const std::array<double, 3> low = playerWaveHeights(0);
    const std::array<double, 3> high = playerWaveHeights(1);
    EXPECT_DOUBLE_EQ(low[0], 6.4);
    EXPECT_DOUBLE_EQ(low[1], 14.4);
    EXPECT_DOUBLE_EQ(low[2], 16.0);
    EXPECT_DOUBLE_EQ(high[0], 16.0);
    EXPECT_DOUBLE_EQ(high[1], 8.0);
    EXPECT_DOUBLE_EQ(high[2], 6.4);
}

TEST(ListeningPlayer, OnlyAListenerOfALiveRoomWithAnAddressGetsABar)
{
    roomtest::FakeNative native;
    VoiceRoomPageState::Args args;
    args.meeting.meetingId = QStringLiteral("r1");
    args.meeting.hlsStreamUrl = QStringLiteral(" http://127.0.0.1:1/meeting.m3u8 ");
    args.userId = QStringLiteral("ann");
    VoiceRoomPageState page(args, &native);
    EXPECT_EQ(page._resolvedHlsUrl(), QStringLiteral("http://127.0.0.1:1/meeting.m3u8"));
    EXPECT_EQ(page._audioPlayerKey(), std::nullopt) << "not live before any snapshot";

    VoiceRoomSnapshot snapshot;
    snapshot.hostId = QStringLiteral("host");
    snapshot.liveStatus = QStringLiteral("live");
    snapshot.hlsStreamUrl = QStringLiteral(" http://127.0.0.1:1/live.m3u8 ");
    page._snapshot = snapshot;
    EXPECT_EQ(page._resolvedHlsUrl(), QStringLiteral("http://127.0.0.1:1/live.m3u8")) << "the snapshot's first";
    EXPECT_EQ(page._audioPlayerKey(), QStringLiteral("voice-room-audio-http://127.0.0.1:1/live.m3u8-0"));
    page._audiencePlayerGeneration = 3;
    EXPECT_EQ(page._audioPlayerKey(), QStringLiteral("voice-room-audio-http://127.0.0.1:1/live.m3u8-3"))
        << "a rebuild gives a new bar";

    page._audiencePlayerMounted = false;
    EXPECT_EQ(page._audioPlayerKey(), std::nullopt) << "torn down";
    page._audiencePlayerMounted = true;
    VoiceRoomSeat seat;
    seat.seatIndex = 1;
    seat.userId = QStringLiteral("ann");
    page._snapshot->seats.append(seat);
    EXPECT_EQ(page._audioPlayerKey(), std::nullopt) << "a speaker hears the conference";
    page._snapshot->seats.clear();
    page._snapshot->liveStatus = QStringLiteral("stopped");
    EXPECT_EQ(page._audioPlayerKey(), std::nullopt) << "not live";
    page._liveHold = true;
    EXPECT_TRUE(page._audioPlayerKey().has_value()) << "the tail of a stopped stream still plays";
}
