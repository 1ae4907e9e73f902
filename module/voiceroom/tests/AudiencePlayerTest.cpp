// The audience player on a real live HLS stream: ffmpeg makes it at test time
// from a test tone and picture, a loopback HTTP server serves its files.
#include "RoomTestSupport.h"
#include "harness/TestSupport.h"
#include "httpfake/HttpServer.h"
#include "media/SoundOutput.h"
#include "voiceroom/VoiceRoomAudioPlayerBar.h"
#include "voiceroom/VoiceRoomListeningPlayer.h"
#include "voiceroom/VoiceRoomPage.h"
#include "voiceroom/VoiceRoomPanels.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

using namespace voiceroom;
using testsupport::runUntil;

namespace {

// The room plays HLS through Qt Multimedia's FFmpeg backend; the backend is
// chosen once per process, before the first player exists.
const bool kFfmpegBackend = [] {
    qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    return true;
}();

class LiveStream {
public:
    explicit LiveStream(const QString& dir)
        : dir_(dir)
    {
        QDir().mkpath(dir_);
    }
    ~LiveStream()
    {
        if (ffmpeg_.state() != QProcess::NotRunning) {
            ffmpeg_.kill();
            ffmpeg_.waitForFinished(2000);
        }
    }
    bool start()
    {
        ffmpeg_.setProgram(QStringLiteral("ffmpeg"));
        ffmpeg_.setArguments({ QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
            QStringLiteral("-re"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:sample_rate=44100"), QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"), QStringLiteral("testsrc=size=160x120:rate=10"), QStringLiteral("-c:a"),
            QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("64k"), QStringLiteral("-c:v"),
            QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-g"),
            QStringLiteral("10"), QStringLiteral("-f"), QStringLiteral("hls"), QStringLiteral("-hls_time"),
            QStringLiteral("1"), QStringLiteral("-hls_list_size"), QStringLiteral("4"), QStringLiteral("-hls_flags"),
            QStringLiteral("delete_segments+omit_endlist"), dir_ + QStringLiteral("/live.m3u8") });
        ffmpeg_.start();
        return ffmpeg_.waitForStarted(3000);
    }
    // Serves the stream's folder; a file not written yet is a 404.
    fakehttp::HttpServer::Handler handler()
    {
        return [this](const fakehttp::Request& request) {
            const QString name = request.path.section(QLatin1Char('/'), -1);
            QFile file(dir_ + QLatin1Char('/') + name);
            if (name.isEmpty() || !file.open(QIODevice::ReadOnly)) {
                ++notFound;
                return fakehttp::Response::text("not found", 404);
            }
            const bool playlist = name.endsWith(QLatin1String(".m3u8"));
            const QByteArray type = playlist ? "application/vnd.apple.mpegurl" : "video/mp2t";
            if (!playlist)
                ++segmentsServed;
            return fakehttp::Response::make(200, file.readAll(), type);
        };
    }
    std::atomic<int> notFound = 0;
    std::atomic<int> segmentsServed = 0;

private:
    QString dir_;
    QProcess ffmpeg_;
};

// The media backend opens streams on the main thread, so the server runs on its own.
class ServerThread {
public:
    ServerThread()
    {
        context_.moveToThread(&thread_);
        thread_.start();
    }
    ~ServerThread()
    {
        stop();
        thread_.quit();
        thread_.wait();
    }
    bool start(quint16 port, fakehttp::HttpServer::Handler handler)
    {
        bool ok = false;
        QMetaObject::invokeMethod(
            &context_,
            [&] {
                server_ = new fakehttp::HttpServer;
                server_->setFallback(handler);
                ok = server_->listen(port);
                port_ = server_->port();
            },
            Qt::BlockingQueuedConnection);
        return ok;
    }
    void stop()
    {
        QMetaObject::invokeMethod(
            &context_,
            [&] {
                delete server_;
                server_ = nullptr;
            },
            Qt::BlockingQueuedConnection);
    }
    quint16 port() const { return port_; }

private:
    QThread thread_;
    QObject context_;
    fakehttp::HttpServer* server_ = nullptr;
    quint16 port_ = 0;
};

VoiceRoomAudioPlayerBar::Timings quickTimings()
{
    VoiceRoomAudioPlayerBar::Timings t;
    t.retryDelaysMs = { 300, 300, 300, 500, 500, 500 };
    t.longRetryMs = 1000;
    t.stallCheckMs = 250;
    t.stallPlayingMs = 800;
    t.stallBufferingMs = 3000;
    t.silenceWatchdogMs = 3000;
    t.bufferWatchdogMs = 4000;
    return t;
}

} // namespace

TEST(AudiencePlayer, PlaysTheLiveStreamAfterA404AndRecoversWhenTheServerReturns)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        << "ffmpeg is not installed (scripts/install-deps installs it)";
    ASSERT_TRUE(kFfmpegBackend);
    LiveStream stream(testsupport::home() + QStringLiteral("/hls"));
    ServerThread server;
    ASSERT_TRUE(server.start(0, stream.handler()));
    const quint16 port = server.port();
    const QString url = QStringLiteral("http://127.0.0.1:%1/hls/live.m3u8").arg(port);

    roomtest::FakeNative native;
    native.answers.insert(QStringLiteral("prepareLivePlaybackAudio"), true);
    VoiceRoomAudioPlayback shared(&native);
    QList<bool> playingStates;
    bool everFailed = false;
    // The stream runs on the wall clock, and a loaded machine may stretch the start.
    QElapsedTimer startTime;
    startTime.start();
    // The playlist does not exist yet: the first start meets a 404.
    VoiceRoomAudioPlayerBar bar(
        &shared, url, false, true,
        [&](bool playing, bool, bool error) {
            playingStates.append(playing);
            everFailed = everFailed || error;
        },
        quickTimings());
    ASSERT_TRUE(runUntil([&] { return stream.notFound > 0; }, 3000));
    ASSERT_TRUE(stream.start());
    const bool played = runUntil([&] { return bar.isPlaying(); }, 8000);
    if (!played && (bar.hasError() || bar.retryCount() > 0)
        && shared.player()->error() == media::MediaPlayer::Error::Format)
        GTEST_SKIP() << "this machine's media backend cannot play HLS: "
                     << shared.player()->errorString().toStdString();
    ASSERT_TRUE(played) << shared.player()->errorString().toStdString();
    EXPECT_GT(stream.segmentsServed, 0);
    const qint64 position = shared.player()->position();
    ASSERT_TRUE(runUntil([&] { return shared.player()->position() > position + 500; }, 3000)) << "the stream plays on";
    EXPECT_TRUE(everFailed) << "the 404 before the stream was ready showed as an error first";
    // Once for the whole start, however many tries it took; at most once per 2 s.
    const int prepares = native.count(QStringLiteral("prepareLivePlaybackAudio"));
    EXPECT_GE(prepares, 1);
    EXPECT_LE(prepares, 1 + startTime.elapsed() / 2000) << "prepared once for the whole start";

    // The server goes away: progress stops, the bar says so (a weak network,
    // or each failed start, which lasts until the next try begins) and keeps
    // retrying.
    server.stop();
    everFailed = false;
    ASSERT_TRUE(runUntil([&] { return !bar.isPlaying() && (bar.weakNetwork() || everFailed); }, 6000));
    ASSERT_TRUE(server.start(port, stream.handler()));
    const int served = stream.segmentsServed;
    ASSERT_TRUE(runUntil([&] { return bar.isPlaying() && stream.segmentsServed > served; }, 10000))
        << shared.player()->errorString().toStdString();
    EXPECT_TRUE(bar.ownsSharedPlayback());
}

TEST(AudiencePlayer, ANewBarTakesOverAndTheOldOneStopsActing)
{
    roomtest::FakeNative native;
    VoiceRoomAudioPlayback shared(&native);
    VoiceRoomAudioPlayerBar::Timings t = quickTimings();
    testsupport::VirtualTime time;
    auto first = std::make_unique<VoiceRoomAudioPlayerBar>(
        &shared, QStringLiteral("http://127.0.0.1:1/a.m3u8"), false, false, nullptr, t);
    EXPECT_TRUE(first->ownsSharedPlayback());
    VoiceRoomAudioPlayerBar second(&shared, QStringLiteral("http://127.0.0.1:1/a.m3u8"), true, false, nullptr, t);
    EXPECT_TRUE(second.ownsSharedPlayback());
    EXPECT_FALSE(first->ownsSharedPlayback());
    first.reset();
    EXPECT_TRUE(second.ownsSharedPlayback()) << "a bar that no longer owns the playback leaves it alone when it goes";

    struct Case {
        const char* error;
        bool recreate;
    } cases[] = { { "TimeoutException", true }, { "PlatformException(x)", true }, { "Failed to set source", true },
        { "404 Not Found", false } };
    for (const Case& c : cases)
        EXPECT_EQ(VoiceRoomAudioPlayerBar::shouldHardRecreate(QString::fromLatin1(c.error)), c.recreate) << c.error;

    // With no bar mounted, a network recovery only logs.
    VoiceRoomAudioPlayback idle(&native);
    testsupport::LogCapture log;
    QCoro::waitFor(idle.forceReinitFromNetworkRecovery());
    EXPECT_TRUE(log.contains(QStringLiteral("no active owner")));
}

// The room screen of a listener, with the app's own panels and the engine's
// shared playback, on a live room whose stream ffmpeg makes.
TEST(AudiencePlayer, AListenersRoomPlaysTheLiveStreamThroughItsPlayerBar)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        << "ffmpeg is not installed (scripts/install-deps installs it)";
    ASSERT_TRUE(kFfmpegBackend);
    LiveStream stream(testsupport::home() + QStringLiteral("/room-hls"));
    ASSERT_TRUE(stream.start());
    ServerThread hls;
    ASSERT_TRUE(hls.start(0, stream.handler()));
    const QString url = QStringLiteral("http://127.0.0.1:%1/hls/live.m3u8").arg(hls.port());
    ASSERT_TRUE(
        runUntil([&] { return QFile::exists(testsupport::home() + QStringLiteral("/room-hls/live.m3u8")); }, 8000));

    fakemeeting::FakeMeetingServer meeting;
    ASSERT_TRUE(meeting.listen());
    fakemeeting::Room& room
        = meeting.createRoom(QStringLiteral("r1"), QStringLiteral("host"), QStringLiteral("Hostess"));
    room.liveStatus = QStringLiteral("live");
    room.hlsStreamUrl = url;

    auto native = std::make_shared<roomtest::FakeNative>();
    native->answers.insert(QStringLiteral("prepareLivePlaybackAudio"), true);
    roomtest::FakeNative meetingChannel;
    VoiceRoomAudioPlayback shared(&meetingChannel);
    VoiceRoomPageHooks hooks;
    installVoiceRoomPanels(hooks);
    const auto args = roomtest::roomArgs<VoiceRoomPage::Args>(meeting, QStringLiteral("ann"), QStringLiteral("Ann"));
    {
        VoiceRoomPage page(args, native, &shared, hooks);
        page.resize(390, 844);
        page.show();
        auto* chip = page.findChild<QPushButton*>(QStringLiteral("statusChip"));
        ASSERT_TRUE(chip);
        auto* slot = page.findChild<VoiceRoomListeningSlot*>(QStringLiteral("voiceRoomPlayer.slot"));
        ASSERT_TRUE(slot);
        ASSERT_TRUE(runUntil([&] { return slot->view() != nullptr; }, 5000)) << "a listener of a live room gets a bar";
        EXPECT_EQ(slot->size(), QSize(1, 1)) << "it only plays sound";
        auto* title = slot->view()->findChild<QLabel*>(QStringLiteral("voiceRoomPlayer.title"));
        const bool played = runUntil([&] { return page.state()._audiencePlaying; }, 15000);
        if (!played && shared.player()->error() == media::MediaPlayer::Error::Format)
            GTEST_SKIP() << "this machine's media backend cannot play HLS: "
                         << shared.player()->errorString().toStdString();
        ASSERT_TRUE(played) << title->text().toStdString() << " " << shared.player()->errorString().toStdString();
        EXPECT_EQ(title->text(), QStringLiteral("正在收听直播"));
        if (!media::soundOutput()) {
            auto* line = slot->view()->findChild<QPushButton*>(QStringLiteral("voiceRoomPlayer.line"));
            EXPECT_TRUE(runUntil([&] { return line->text() == QStringLiteral("无法播放声音"); }, 5000))
                << "a machine without a sound output says so: " << line->text().toStdString();
        }
        EXPECT_FALSE(slot->view()->findChild<QLabel*>(QStringLiteral("voiceRoomPlayer.live"))->isHidden());
        EXPECT_EQ(chip->text(), QStringLiteral("♫ 收听中"));
        // The delay comes from the stream's own playlist, once for this player.
        EXPECT_TRUE(page.state()._hlsDelayMeasured);
        ASSERT_TRUE(runUntil([&] { return page.state()._hlsDelayMs != VoiceRoomPageState::kDefaultHlsDelayMs; }, 8000))
            << "measured from the playlist";
        EXPECT_GE(page.state()._hlsDelayMs, 3000);
        EXPECT_LE(page.state()._hlsDelayMs, 30000);
        const qint64 position = shared.player()->position();
        ASSERT_TRUE(runUntil([&] { return shared.player()->position() > position + 500; }, 4000)) << "it plays on";
        testsupport::screenshot(&page, "voice-room-listener-playing");
        QWidget face;
        face.setObjectName(QStringLiteral("playerFace"));
        face.setStyleSheet(QStringLiteral("#playerFace { background: #0F0F1A; }"));
        slot->view()->setParent(&face);
        slot->view()->move(12, 12);
        face.resize(slot->view()->sizeHint() + QSize(24, 24));
        testsupport::screenshot(&face, "voice-room-listener-player-bar");
        slot->view()->setParent(slot);

        // A rebuild makes a new bar, which takes the healthy playback over. The
        // old bar is watched through a guard: the new one may be made at the
        // address the old one had.
        QPointer<VoiceRoomAudioPlayerBarView> before = slot->view();
        QCoro::waitFor(page.state()._hardRebuildAudienceAudioPlayer(true));
        ASSERT_TRUE(runUntil([&] { return !before && slot->view(); }, 15000)) << "a new bar";
        ASSERT_TRUE(runUntil([&] { return page.state()._audiencePlaying; }, 15000))
            << "the new bar plays: "
            << slot->view()->findChild<QLabel*>(QStringLiteral("voiceRoomPlayer.title"))->text().toStdString();
    }
    EXPECT_FALSE(shared.sharedUrl.has_value()) << "leaving the room ends its playback";
}
