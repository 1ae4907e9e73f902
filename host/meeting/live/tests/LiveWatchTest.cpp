// Going live to the loopback nginx RTMP server and watching the same stream
// over HLS with the native player: the picture and the tone arrive.
#include "LiveTestSupport.h"
#include "NginxRtmpServer.h"
#include "app/LanguageManager.h"
#include "harness/ChannelCall.h"
#include "harness/TestSupport.h"
#include "im/base/AppHooks.h"
#include "media/AudioSession.h"
#include "media/SoundOutput.h"
#include "meeting/live/LiveHlsWatcher.h"
#include "meeting/live/LiveStreamHandoff.h"
#include "meeting/live/VideoPlayerViewController.h"
#include "os/Config.h"
#include "rtmp/FlvEncoder.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/NavigationController.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"
#include "veneer/MethodChannel.h"

#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

using testsupport::runUntil;

namespace {

// The hosts play HLS through Qt Multimedia's FFmpeg backend; the backend is
// chosen once per process, before the first player exists.
const bool kFfmpegBackend = [] {
    qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    return true;
}();

// The engine's two sides without a module: the test plays the module.
struct Sides {
    veneer::Engine engine { QStringLiteral("live"), QStringLiteral("no-such-module") };
    veneer::BinaryMessenger* host() { return engine.messenger(); }
    veneer::BinaryMessenger* module() { return engine.context()->messenger(); }
};

// Strength of one frequency in 16-bit mono samples, relative to the signal.
double toneShare(const QByteArray& pcm, int rate, int hz)
{
    const int n = int(pcm.size() / 2);
    if (n == 0)
        return 0;
    double re = 0, im = 0, energy = 0;
    for (int i = 0; i < n; ++i) {
        const double s = qFromLittleEndian<qint16>(pcm.constData() + 2 * i);
        re += s * std::cos(2 * M_PI * hz * i / rate);
        im += s * std::sin(2 * M_PI * hz * i / rate);
        energy += s * s;
    }
    return energy > 0 ? (re * re + im * im) * 2 / (n * energy) : 0;
}

// The stream's sound as nginx serves it, decoded by ffmpeg: 8000 Hz mono.
QByteArray hlsAudio(const QString& url)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-i"),
            url, QStringLiteral("-vn"), QStringLiteral("-t"), QStringLiteral("1"), QStringLiteral("-ac"),
            QStringLiteral("1"), QStringLiteral("-ar"), QStringLiteral("8000"), QStringLiteral("-f"),
            QStringLiteral("s16le"), QStringLiteral("-") });
    if (!ffmpeg.waitForFinished(10000))
        ffmpeg.kill();
    return ffmpeg.readAllStandardOutput();
}

class LiveWatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kFfmpegBackend);
        media::AudioSession::sharedInstance().reset();
        livetest::installCaptureFiles();
        // The loopback streaming server speaks plain http.
        Config::instance().set(QStringLiteral("live.cleartextHlsHosts"), QStringList { QStringLiteral("127.0.0.1") });
        // The alerts show the app's texts, in Chinese unless a test says otherwise.
        LanguageManager::sharedManager().setLanguage(LanguageManager::Chinese);
        LanguageManager::provideAppTexts();
        host = new ViewController;
        navigation = new NavigationController(host);
        window.setRootViewController(navigation);
        window.show();
    }
    void TearDown() override
    {
        livetest::removeCaptureFiles();
        AppHooks::setLocalizedStringProvider({});
        LanguageManager::sharedManager().setLanguage(LanguageManager::Chinese);
    }
    QString unavailable()
    {
        QString why;
        if (!rtmpserver::NginxRtmpServer::isAvailable(&why))
            return why;
        if (!rtmp::FlvEncoder::canEncode())
            return QStringLiteral("this machine's libavcodec has no H.264 or AAC encoder");
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            return QStringLiteral("ffmpeg is not installed (scripts/install-deps installs it)");
        return {};
    }
    ApplicationWindow window;
    ViewController* host = nullptr;
    NavigationController* navigation = nullptr;
};

} // namespace

TEST_F(LiveWatch, GoesLiveAndWatchesItselfOverHlsThenStopsAndGoesLiveAgain)
{
    if (const QString why = unavailable(); !why.isEmpty())
        FAIL() << why.toStdString();
    rtmpserver::NginxRtmpServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();

    // The meeting host's side of the channels, played by the hand-off itself.
    Sides sides;
    LiveStreamHandoff handoff(LiveStreamHandoff::Variant::Meeting);
    handoff.setupLiveEventChannel(sides.host());
    veneer::MethodChannel(sides.host(), QStringLiteral("com.oru.chat/meeting"))
        .setMethodCallHandler([&](const veneer::MethodCall& call, veneer::MethodReply reply) {
            if (!handoff.handleMethodCall(call, reply))
                reply.notImplemented();
        });
    QVariantList events;
    veneer::EventChannel(sides.module(), QString::fromLatin1(RtmpPublisher::kEventChannel))
        .listen({}, [&](const QVariant& event) { events << event; });
    ASSERT_TRUE(runUntil([&] { return handoff.hasLiveEventSink(); }));
    auto connectedCount = [&] {
        int n = 0;
        for (const QVariant& e : events)
            n += e.toMap().value(QStringLiteral("type")) == QStringLiteral("connected");
        return n;
    };

    const QString key = QStringLiteral("k7f3a9");
    auto start = testsupport::callChannel(sides.module(), QStringLiteral("com.oru.chat/meeting"),
        QStringLiteral("startLiveStream"),
        QVariantMap { { QStringLiteral("rtmpUrl"), server.pushUrl(key) }, { QStringLiteral("useFrontCamera"), true } });
    ASSERT_TRUE(start && start->isSuccess());
    EXPECT_FALSE(start->value.isValid()) << "answered with no value";
    ASSERT_TRUE(runUntil([&] { return connectedCount() == 1; }, 5000)) << server.errorLog().toStdString();
    ASSERT_TRUE(runUntil([&] { return server.hasPlaylist(key); }, 15000)) << server.errorLog().toStdString();

    // While connected the module hears the stream's configured bit rate.
    ASSERT_TRUE(runUntil(
        [&] {
            for (const QVariant& e : events)
                if (e.toMap().value(QStringLiteral("type")) == QStringLiteral("bitrate"))
                    return true;
            return false;
        },
        3000));
    for (const QVariant& e : events) {
        const QVariantMap event = e.toMap();
        if (event.value(QStringLiteral("type")) == QStringLiteral("bitrate")) {
            EXPECT_EQ(event.value(QStringLiteral("kbps")).metaType().id(), QMetaType::Double);
            EXPECT_EQ(event.value(QStringLiteral("kbps")).toDouble(), 2000.0);
        }
    }

    // The native watcher plays the same stream.
    LiveHlsWatcher watcher(host, QStringLiteral("【会议Veneer】"), LiveHlsWatcher::Texts::Meeting);
    watcher.watchLiveStreamNative(server.hlsUrl(key), QStringLiteral("周会直播"));
    ASSERT_TRUE(runUntil([&] { return watcher.player() != nullptr; }));
    VideoPlayerViewController* player = watcher.player();
    EXPECT_EQ(navigation->presentedViewController(), player);
    // Without a sound output the picture plays alone, and the viewer is told why it is silent.
    if (!media::soundOutput())
        EXPECT_TRUE(runUntil([&] {
            const QList<QLabel*> labels = player->view()->window()->findChildren<QLabel*>(QStringLiteral("toastText"));
            return std::any_of(labels.cbegin(), labels.cend(),
                [](const QLabel* label) { return label->text() == QStringLiteral("无法播放声音"); });
        }));
    const bool pictured = runUntil([&] { return !player->currentFrame().isNull(); }, 10000);
    if (!pictured && player->item()->status() == PlayerItem::Status::Failed && player->item()->error().code == -11800)
        GTEST_SKIP() << "this machine's media backend cannot play HLS: "
                     << player->item()->error().description.toStdString();
    ASSERT_TRUE(pictured) << player->item()->error().description.toStdString();
    EXPECT_TRUE(player->item()->mediaPlayer()->hasAudio()) << "the stream has its sound track";
    // The front camera is mirrored: the card's right half shows on the left.
    const QImage frame = player->currentFrame().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(livetest::near(frame.pixelColor(frame.width() / 4, frame.height() / 2), livetest::kCardRight))
        << frame.pixelColor(frame.width() / 4, frame.height() / 2).name().toStdString();
    EXPECT_TRUE(livetest::near(frame.pixelColor(frame.width() * 3 / 4, frame.height() / 2), livetest::kCardLeft));
    // The microphone's tone is what the stream sounds like.
    const QByteArray sound = hlsAudio(server.hlsUrl(key));
    EXPECT_GT(toneShare(sound, 8000, livetest::kToneHz), 0.5) << sound.size() << " bytes of sound";

    auto* label = player->view()->findChild<QLabel*>(QStringLiteral("hlsPlayer.liveLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("LIVE  周会直播"));
    testsupport::screenshot(
        window.centralWidget() ? window.centralWidget() : &window, QStringLiteral("live-hls-watching"));

    // The module stops listening: the push goes on, silently.
    veneer::EventChannel(sides.module(), QString::fromLatin1(RtmpPublisher::kEventChannel)).cancel();
    ASSERT_TRUE(runUntil([&] { return !handoff.hasLiveEventSink(); }));
    EXPECT_FALSE(handoff.rtmpPublisher()->hasEventSink());
    EXPECT_NE(handoff.rtmpPublisher()->bridge()->rtmpStream(), nullptr);
    veneer::EventChannel(sides.module(), QString::fromLatin1(RtmpPublisher::kEventChannel))
        .listen({}, [&](const QVariant& event) { events << event; });
    ASSERT_TRUE(runUntil([&] { return handoff.rtmpPublisher()->hasEventSink(); }));

    // Stop: the publisher goes and the camera with it; the close button dismisses the player.
    auto stop = testsupport::callChannel(
        sides.module(), QStringLiteral("com.oru.chat/meeting"), QStringLiteral("stopLiveStream"));
    ASSERT_TRUE(stop && stop->isSuccess());
    EXPECT_EQ(handoff.rtmpPublisher(), nullptr);
    player->view()->findChild<QToolButton*>(QStringLiteral("hlsPlayer.close"))->click();
    EXPECT_TRUE(runUntil([&] { return navigation->presentedViewController() == nullptr; }));

    // And live again under a new key.
    const QString again = QStringLiteral("b2c4d6");
    start = testsupport::callChannel(sides.module(), QStringLiteral("com.oru.chat/meeting"),
        QStringLiteral("startLiveStream"), QVariantMap { { QStringLiteral("rtmpUrl"), server.pushUrl(again) } });
    ASSERT_TRUE(start && start->isSuccess());
    ASSERT_TRUE(runUntil([&] { return connectedCount() == 2; }, 5000)) << server.errorLog().toStdString();
    ASSERT_TRUE(runUntil([&] { return server.hasPlaylist(again); }, 15000)) << server.errorLog().toStdString();
    EXPECT_FALSE(handoff.rtmpPublisher()->bridge()->isFront()) << "only rtmpUrl: the back camera";
    EXPECT_TRUE(handoff.rtmpPublisher()->bridge()->rtmpStream()->hasAudio()) << "only rtmpUrl: the microphone on";
}

TEST_F(LiveWatch, AStreamNotThereYetShowsTheNotReadyAlert)
{
    if (const QString why = unavailable(); !why.isEmpty())
        FAIL() << why.toStdString();
    rtmpserver::NginxRtmpServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    LiveHlsWatcher watcher(host, QStringLiteral("【会议Veneer】"), LiveHlsWatcher::Texts::Meeting);
    watcher.watchLiveStreamNative(server.hlsUrl(QStringLiteral("nobody")), QString());
    ASSERT_TRUE(runUntil([&] { return watcher.player() != nullptr; }));
    auto* label = watcher.player()->view()->findChild<QLabel*>(QStringLiteral("hlsPlayer.liveLabel"));
    EXPECT_EQ(label->text(), QStringLiteral("LIVE"));
    AlertController* alert = nullptr;
    ASSERT_TRUE(runUntil(
        [&] {
            alert = qobject_cast<AlertController*>(navigation->topMostPresentedViewController());
            return alert != nullptr;
        },
        8000));
    EXPECT_EQ(alert->alertTitle(), QStringLiteral("直播加载失败"));
    EXPECT_TRUE(alert->message().startsWith(QStringLiteral("直播流尚未就绪（404）\n\n可能原因：\n")))
        << alert->message().toStdString();
    alert->triggerAction(0);
    EXPECT_EQ(navigation->topMostPresentedViewController(), watcher.player()) << "the player stays behind the alert";
}

TEST_F(LiveWatch, CleartextAddressesOnlyFromTheAllowedHosts)
{
    EXPECT_TRUE(LiveHlsWatcher::cleartextAllowed(QStringLiteral("127.0.0.1")));
    Config::instance().reload();
    EXPECT_TRUE(LiveHlsWatcher::cleartextAllowed(QStringLiteral("meeting.tolvana.app")))
        << "the configured server by default";
    EXPECT_FALSE(LiveHlsWatcher::cleartextAllowed(QStringLiteral("127.0.0.1")));

    // Refused before anything is fetched: no player, the failure alert with the reason.
    testsupport::LogCapture log;
    LiveHlsWatcher watcher(host, QStringLiteral("【会议Veneer】"), LiveHlsWatcher::Texts::Meeting);
    watcher.watchLiveStreamNative(QStringLiteral("http://127.0.0.1:9/live/abc.m3u8"), QStringLiteral("周会直播"));
    AlertController* alert = nullptr;
    ASSERT_TRUE(runUntil([&] {
        alert = qobject_cast<AlertController*>(navigation->topMostPresentedViewController());
        return alert != nullptr;
    }));
    EXPECT_EQ(watcher.player(), nullptr);
    EXPECT_EQ(alert->alertTitle(), QStringLiteral("直播加载失败"));
    EXPECT_EQ(alert->message(), QStringLiteral("不允许以未加密的 http 连接该直播服务器\n(code=-1022)"));
    EXPECT_TRUE(log.contains(QStringLiteral("主机不在允许列表中，拒绝播放")));
    alert->triggerAction(0);
}

TEST_F(LiveWatch, TheRefusalAlertIsInTheAppsLanguage)
{
    Config::instance().reload();
    LanguageManager::sharedManager().setLanguage(LanguageManager::English);
    LiveHlsWatcher watcher(host, QStringLiteral("【会议Veneer】"), LiveHlsWatcher::Texts::Meeting);
    watcher.watchLiveStreamNative(QStringLiteral("http://127.0.0.1:9/live/abc.m3u8"), QString());
    AlertController* alert = nullptr;
    ASSERT_TRUE(runUntil([&] {
        alert = qobject_cast<AlertController*>(navigation->topMostPresentedViewController());
        return alert != nullptr;
    }));
    EXPECT_EQ(alert->alertTitle(), QStringLiteral("Live stream failed to load"));
    EXPECT_EQ(alert->message(),
        QStringLiteral("Unencrypted http connections to this live server are not allowed\n(code=-1022)"));
    EXPECT_EQ(alert->actions().at(0).title, QStringLiteral("Got it"));
    EXPECT_EQ(watcher.hlsErrorMessage(PlayerError { -1009, QStringLiteral("NSURLErrorDomain"), {}, {} }),
        QStringLiteral("Cannot reach the live server (-1009)\nPlease check the network, or make sure the server IP "
                       "is reachable"));
    alert->triggerAction(0);
}
