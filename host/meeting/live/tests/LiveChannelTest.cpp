// The live push hand-off on the meeting channel and its event channel, the
// publisher's start rules, and the live playback audio session, without a
// server where none is needed.
#include "LiveTestSupport.h"
#include "app/LanguageManager.h"
#include "harness/ChannelCall.h"
#include "harness/TestSupport.h"
#include "im/base/AppHooks.h"
#include "media/AudioSession.h"
#include "media/MediaDevices.h"
#include "meeting/live/LiveHlsWatcher.h"
#include "meeting/live/LivePlaybackAudio.h"
#include "meeting/live/LiveStreamHandoff.h"
#include "os/Config.h"
#include "os/NotificationCenter.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"
#include "veneer/MethodChannel.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using media::AudioSession;
using testsupport::runUntil;

namespace {

const QString kMeeting = QStringLiteral("com.oru.chat/meeting");

struct Sides {
    veneer::Engine engine { QStringLiteral("live"), QStringLiteral("no-such-module") };
    veneer::BinaryMessenger* host() { return engine.messenger(); }
    veneer::BinaryMessenger* module() { return engine.context()->messenger(); }
};

// A host serving the live methods of one variant, and the module listening.
struct Host {
    explicit Host(LiveStreamHandoff::Variant variant)
        : handoff(variant)
    {
        handoff.setupLiveEventChannel(sides.host());
        veneer::MethodChannel(sides.host(), kMeeting)
            .setMethodCallHandler([this](const veneer::MethodCall& call, veneer::MethodReply reply) {
                if (!handoff.handleMethodCall(call, reply))
                    reply.notImplemented();
            });
    }
    void listen()
    {
        veneer::EventChannel(sides.module(), QString::fromLatin1(RtmpPublisher::kEventChannel))
            .listen({}, [this](const QVariant& event) { events << event.toMap(); });
        runUntil([&] { return handoff.hasLiveEventSink(); });
    }
    void cancel()
    {
        veneer::EventChannel(sides.module(), QString::fromLatin1(RtmpPublisher::kEventChannel)).cancel();
        runUntil([&] { return !handoff.hasLiveEventSink(); });
    }
    std::optional<veneer::MethodResponse> call(const QString& method, const QVariantMap& args = {})
    {
        return testsupport::callChannel(sides.module(), kMeeting, method, args);
    }
    QList<QVariantMap> ofType(const QString& type) const
    {
        QList<QVariantMap> found;
        for (const QVariantMap& e : events)
            if (e.value(QStringLiteral("type")) == type)
                found << e;
        return found;
    }
    Sides sides;
    LiveStreamHandoff handoff;
    QList<QVariantMap> events;
};

// A loopback port nobody listens on.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class LiveChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        AudioSession::sharedInstance().reset();
        livetest::installCaptureFiles();
    }
    void TearDown() override { livetest::removeCaptureFiles(); }
};

} // namespace

TEST_F(LiveChannel, MissingAddressesAndCallsWithoutAPublisher)
{
    struct Case {
        LiveStreamHandoff::Variant variant;
        const char* code;
        const char* message;
        QVariant answer;
    } cases[] = {
        { LiveStreamHandoff::Variant::Meeting, "INVALID_URL", "推流地址不能为空", QVariant() },
        { LiveStreamHandoff::Variant::Mine, "NO_URL", "RTMP URL 不能为空", QVariant(true) },
    };
    for (const Case& c : cases) {
        Host host(c.variant);
        for (const QVariantMap& args : { QVariantMap {}, QVariantMap { { QStringLiteral("rtmpUrl"), QString() } } }) {
            const auto r = host.call(QStringLiteral("startLiveStream"), args);
            ASSERT_TRUE(r && r->kind == veneer::MethodResponse::Kind::Error);
            EXPECT_EQ(r->code, QString::fromUtf8(c.code));
            EXPECT_EQ(r->message, QString::fromUtf8(c.message));
        }
        EXPECT_EQ(host.handoff.rtmpPublisher(), nullptr) << "no publisher for a missing address";
        for (const char* method : { "stopLiveStream", "flipCamera", "muteLive", "unmuteLive" }) {
            const auto r = host.call(QString::fromLatin1(method));
            ASSERT_TRUE(r && r->isSuccess()) << method;
            EXPECT_EQ(r->value, c.answer) << method;
        }
        EXPECT_EQ(host.handoff.rtmpPublisher(), nullptr);
        const auto other = host.call(QStringLiteral("getFriends"));
        EXPECT_EQ(other->kind, veneer::MethodResponse::Kind::NotImplemented);
    }
}

TEST_F(LiveChannel, RefusedCameraSendsOneFailedEventAndNeverStartsTheBridge)
{
    Config::instance().set(QStringLiteral("media.cameraAccess"), false);
    Host host(LiveStreamHandoff::Variant::Meeting);
    host.listen();
    ASSERT_TRUE(
        host.call(QStringLiteral("startLiveStream"),
                { { QStringLiteral("rtmpUrl"), QStringLiteral("rtmp://127.0.0.1:1/live/k") } })
            ->isSuccess());
    ASSERT_TRUE(runUntil([&] { return !host.events.isEmpty(); }));
    testsupport::drainEvents(20);
    ASSERT_EQ(host.events.size(), 1);
    EXPECT_EQ(host.events[0],
        (QVariantMap { { QStringLiteral("type"), QStringLiteral("failed") },
            { QStringLiteral("message"), QStringLiteral("未授权摄像头权限") } }));
    EXPECT_FALSE(host.handoff.rtmpPublisher()->stopped()) << "a refused camera leaves the start in place";
    EXPECT_EQ(host.handoff.rtmpPublisher()->bridge()->rtmpStream(), nullptr);
}

TEST_F(LiveChannel, ARefusedMicrophoneStillGoesOnAndTheServerThatIsNotThereFails)
{
    Config::instance().set(QStringLiteral("media.microphoneAccess"), false);
    Host host(LiveStreamHandoff::Variant::Mine);
    host.listen();
    const QString url = QStringLiteral("rtmp://127.0.0.1:%1/live/k").arg(closedPort());
    ASSERT_TRUE(host.call(QStringLiteral("startLiveStream"), { { QStringLiteral("rtmpUrl"), url } })->isSuccess());
    ASSERT_TRUE(runUntil([&] { return !host.ofType(QStringLiteral("failed")).isEmpty(); }));
    EXPECT_EQ(
        host.ofType(QStringLiteral("failed"))[0].value(QStringLiteral("message")), QStringLiteral("连接服务器失败"));
    EXPECT_TRUE(host.handoff.rtmpPublisher()->bridge()->rtmpStream()->hasAudio())
        << "the microphone answer is not looked at";
    EXPECT_FALSE(host.handoff.rtmpPublisher()->bridge()->isBitrateTimerRunning());
    // The mine host keeps its publisher across a stop.
    ASSERT_EQ(host.call(QStringLiteral("stopLiveStream"))->value, QVariant(true));
    EXPECT_NE(host.handoff.rtmpPublisher(), nullptr);
    EXPECT_TRUE(host.handoff.rtmpPublisher()->stopped());
}

TEST_F(LiveChannel, NoCameraAtThePositionFailsWithoutConnecting)
{
    Config::instance().set(QStringLiteral("media.cameraFile"), QString());
    if (media::hasVideoInput())
        GTEST_SKIP() << "this machine has a camera";
    Host host(LiveStreamHandoff::Variant::Meeting);
    host.listen();
    ASSERT_TRUE(
        host.call(QStringLiteral("startLiveStream"),
                { { QStringLiteral("rtmpUrl"), QStringLiteral("rtmp://127.0.0.1:1/live/k") } })
            ->isSuccess());
    ASSERT_TRUE(runUntil([&] { return !host.events.isEmpty(); }));
    EXPECT_EQ(host.events[0].value(QStringLiteral("message")), QStringLiteral("无法获取摄像头"));
    EXPECT_FALSE(host.handoff.rtmpPublisher()->bridge()->eventListenerAdded()) << "nothing connects";
}

TEST_F(LiveChannel, OnlyTheLatestStartGoesOnAndAStopWithinHalfASecondPublishesNothing)
{
    testsupport::VirtualTime time;
    RtmpPublisher publisher;
    const QString port = QString::number(closedPort());
    // Start, then stop before the delay ends: nothing starts.
    publisher.startLiveWithUrl(QStringLiteral("rtmp://127.0.0.1:%1/live/a").arg(port), false, false);
    // The permission answers come back; the delayed start waits on the clock.
    ASSERT_TRUE(runUntil([&] { return time.clock().pendingTimers() == 1; }));
    time.advance(400);
    publisher.stopLive();
    time.advance(200);
    EXPECT_EQ(publisher.bridge()->rtmpStream(), nullptr);

    // Two starts in a row: the second address is published. The audio session
    // refuses its category: logged, and the start goes on.
    AudioSession::sharedInstance().failNext(AudioSession::Step::Category, 1);
    testsupport::LogCapture log;
    publisher.startLiveWithUrl(QStringLiteral("rtmp://127.0.0.1:%1/live/a").arg(port), false, false);
    publisher.startLiveWithUrl(QStringLiteral("rtmp://127.0.0.1:%1/live/b").arg(port), true, true);
    ASSERT_TRUE(runUntil([&] { return time.clock().pendingTimers() == 2; }));
    time.advance(RtmpPublisher::kStartDelayMs);
    ASSERT_NE(publisher.bridge()->rtmpStream(), nullptr);
    EXPECT_EQ(publisher.bridge()->pendingStreamKey(), QStringLiteral("b"));
    EXPECT_TRUE(log.contains(QStringLiteral("[RtmpPushBridge] AVAudioSession error: ")));
    EXPECT_TRUE(publisher.bridge()->isFront());
    EXPECT_FALSE(publisher.bridge()->rtmpStream()->hasAudio()) << "muted: no microphone attached";
    // Muting and unmuting swap the microphone of the running stream.
    publisher.setMuted(false);
    EXPECT_TRUE(publisher.bridge()->rtmpStream()->hasAudio());
    publisher.flipCamera();
    EXPECT_FALSE(publisher.bridge()->isFront());
    EXPECT_FALSE(publisher.bridge()->rtmpStream()->isMirrored()) << "the back camera is not mirrored";
}

// A push from a page that names no mute of its own (the meeting's detail
// page) starts with the microphone as the meeting has it, also when the
// meeting mutes while the start waits, and follows the meeting's mute until a
// page's own mute call takes over; a page that names its mute keeps it.
TEST_F(LiveChannel, APushFromTheMeetingsPageFollowsTheMeetingsMicrophone)
{
    testsupport::VirtualTime time;
    Host host(LiveStreamHandoff::Variant::Meeting);
    std::optional<bool> meetingMuted = false;
    host.handoff.setMeetingMicrophone([&] { return meetingMuted; });
    const QString url = QStringLiteral("rtmp://127.0.0.1:%1/live/m").arg(closedPort());
    const auto started = [&](const QVariantMap& args) -> rtmp::RtmpStream* {
        const auto r = host.call(QStringLiteral("startLiveStream"), args);
        EXPECT_TRUE(r && r->isSuccess());
        RtmpPublisher* publisher = host.handoff.rtmpPublisher();
        if (!publisher || !runUntil([&] { return time.clock().pendingTimers() >= 1; }))
            return nullptr;
        // The meeting mutes while the start waits.
        host.handoff.meetingMicrophoneChanged(true);
        time.advance(RtmpPublisher::kStartDelayMs);
        return publisher->bridge()->rtmpStream();
    };
    rtmp::RtmpStream* stream = started({ { QStringLiteral("rtmpUrl"), url } });
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(stream->hasAudio()) << "muted in the meeting before the push began";
    host.handoff.meetingMicrophoneChanged(false);
    EXPECT_TRUE(stream->hasAudio());
    host.handoff.meetingMicrophoneChanged(true);
    EXPECT_FALSE(stream->hasAudio());
    // The page's own switch takes over from the meeting's.
    ASSERT_TRUE(host.call(QStringLiteral("unmuteLive")));
    host.handoff.meetingMicrophoneChanged(true);
    EXPECT_TRUE(stream->hasAudio());
    ASSERT_TRUE(host.call(QStringLiteral("stopLiveStream")));

    // A page that names its mute keeps it, whatever the meeting does.
    meetingMuted = true;
    stream = started({ { QStringLiteral("rtmpUrl"), url }, { QStringLiteral("muted"), false } });
    ASSERT_NE(stream, nullptr);
    host.handoff.meetingMicrophoneChanged(true);
    EXPECT_TRUE(stream->hasAudio()) << "the page said not muted";
}

// A loopback server that takes connections into its backlog and never answers:
// a client's RTMP handshake waits there for its whole time-out.
class SilentListener {
public:
    SilentListener()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 4) != 0
            || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { close(); }
    quint16 port() const { return port_; }
    bool hasWaitingConnection() const
    {
        pollfd p = { fd_, POLLIN, 0 };
        return ::poll(&p, 1, 0) == 1;
    }
    // Connections still in the backlog are reset.
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    quint16 port_ = 0;
};

TEST_F(LiveChannel, APublisherGoesAtOnceWhileItsConnectionIsStillConnecting)
{
    testsupport::VirtualTime time;
    SilentListener server;
    ASSERT_NE(server.port(), 0);
    auto* publisher = new RtmpPublisher;
    publisher->startLiveWithUrl(QStringLiteral("rtmp://127.0.0.1:%1/live/k").arg(server.port()), false, true);
    ASSERT_TRUE(runUntil([&] { return time.clock().pendingTimers() == 1; }));
    time.advance(RtmpPublisher::kStartDelayMs);
    ASSERT_TRUE(runUntil([&] { return server.hasWaitingConnection(); }));
    const std::weak_ptr<rtmp::ConnectionCore> core = publisher->bridge()->rtmpConnection()->core();

    QElapsedTimer clock;
    clock.start();
    delete publisher;
    // The handshake's time-out is 5 s; a wait for it would take all of that.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_FALSE(core.expired()) << "the connection's thread still holds what it works on";

    // Once the server goes the connect fails, and the thread ends and lets go by itself.
    server.close();
    EXPECT_TRUE(runUntil([&] { return core.expired(); }, 10000));
}

TEST_F(LiveChannel, EventsReachOnlyAListeningModuleOnTheMainQueue)
{
    RtmpPublisher publisher;
    QVariantList got;
    // No sink: dropped, and a later sink does not get them.
    publisher.bridgeDidConnect();
    publisher.setEventSink([&](const QVariant& e) { got << e; });
    testsupport::drainEvents();
    EXPECT_TRUE(got.isEmpty());
    publisher.bridgeReportBitrateKbps(2000.0);
    publisher.bridgeDidDisconnect();
    EXPECT_TRUE(got.isEmpty()) << "delivered on a later turn of the main queue";
    // A sink dropped between building and delivering gets nothing.
    publisher.bridgeDidFailWithReason(QStringLiteral("连接服务器失败"));
    ASSERT_TRUE(runUntil([&] { return got.size() == 3; }));
    EXPECT_EQ(got[0].toMap().value(QStringLiteral("kbps")).metaType().id(), QMetaType::Double);
    EXPECT_EQ(got[1].toMap(), (QVariantMap { { QStringLiteral("type"), QStringLiteral("disconnected") } }));
    publisher.bridgeDidConnect();
    publisher.setEventSink({});
    testsupport::drainEvents();
    EXPECT_EQ(got.size(), 3);
}

TEST_F(LiveChannel, PushAddressesSplitIntoConnectionAndKey)
{
    struct Case {
        const char* url;
        const char* connection;
        const char* key;
    } cases[] = {
        { "rtmp://host/app/key", "rtmp://host/app", "key" },
        { "rtmp://host:1935/app/inst/key", "rtmp://host:1935/app/inst", "key" },
        { "rtmp://host/app", "rtmp://host", "app" },
        { "host/app", "host/app", "live" },
        { "a/b/c/d", "a/b/c", "d" },
        { "rtmp:/x", "rtmp:/x", "live" },
    };
    for (const Case& c : cases) {
        const auto target = RtmpPushBridge::splitPushUrl(QString::fromLatin1(c.url));
        EXPECT_EQ(target.connectionUrl, QString::fromLatin1(c.connection)) << c.url;
        EXPECT_EQ(target.streamKey, QString::fromLatin1(c.key)) << c.url;
    }
    // Idle: stop still closes, flip and mute change no device.
    RtmpPushBridge bridge;
    bridge.stopLive();
    bridge.setMuted(false);
    bridge.flipCamera();
    EXPECT_EQ(bridge.rtmpStream(), nullptr);
    EXPECT_FALSE(bridge.isFront());
}

TEST_F(LiveChannel, PlaybackAudioRetriesFiveTimesRepairsOverridesAndReportsInterruptions)
{
    testsupport::VirtualTime time;
    QList<QPair<QString, QVariantMap>> sent;
    LivePlaybackAudio audio(QStringLiteral("【会议Veneer】"),
        [&](const QString& type, const QVariantMap& extra) { sent.append({ type, extra }); });
    AudioSession& session = AudioSession::sharedInstance();

    session.failNext(AudioSession::Step::Category, -1);
    audio.prepareLivePlaybackAudioSession();
    EXPECT_EQ(session.attempts(AudioSession::Step::Category), 1);
    const int steps[] = { 300, 600, 900, 1200 };
    for (int i = 0; i < 4; ++i) {
        time.advance(steps[i] - 1);
        EXPECT_EQ(session.attempts(AudioSession::Step::Category), i + 1);
        time.advance(1);
        EXPECT_EQ(session.attempts(AudioSession::Step::Category), i + 2);
    }
    time.advance(5000);
    EXPECT_EQ(session.attempts(AudioSession::Step::Category), 5) << "five attempts, then it gives up";

    // Activation refused twice, then it stands; another part of the app switches
    // the category within 0.5 s and the check puts it back.
    session.reset();
    session.failNext(AudioSession::Step::Active, 2);
    audio.prepareLivePlaybackAudioSession();
    time.advance(300 + 600);
    EXPECT_TRUE(session.isActive());
    EXPECT_EQ(session.category(), AudioSession::Category::Playback);
    EXPECT_EQ(session.categoryOptions(), AudioSession::MixWithOthers);
    session.setCategory(AudioSession::Category::PlayAndRecord, 0);
    time.advance(500);
    EXPECT_EQ(session.category(), AudioSession::Category::Playback);

    // Interruptions: registered once however often, began and ended reported,
    // the session prepared again 0.6 s after the end whatever shouldResume says.
    audio.registerLivePlaybackAudioSessionNotifications();
    audio.registerLivePlaybackAudioSessionNotifications();
    AudioSession::postInterruption(AudioSession::kInterruptionBegan);
    AudioSession::postInterruption(AudioSession::kInterruptionEnded, 0);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].first, QStringLiteral("livePlaybackInterrupted"));
    EXPECT_EQ(sent[0].second, (QVariantMap { { QStringLiteral("source"), QStringLiteral("ios_interruption") } }));
    EXPECT_EQ(sent[1].first, QStringLiteral("livePlaybackInterruptionEnded"));
    EXPECT_EQ(sent[1].second.value(QStringLiteral("shouldResume")), QVariant(false));
    const int before = session.attempts(AudioSession::Step::Category);
    time.advance(599);
    EXPECT_EQ(session.attempts(AudioSession::Step::Category), before);
    time.advance(1);
    EXPECT_EQ(session.attempts(AudioSession::Step::Category), before + 1);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(AudioSession::kInterruptionNotification), nullptr, {});
    EXPECT_EQ(sent.size(), 3) << "a notice without a type counts as ended";
}

TEST_F(LiveChannel, AlertMessagesByErrorCode)
{
    LanguageManager::sharedManager().setLanguage(LanguageManager::Chinese);
    LanguageManager::provideAppTexts();
    LiveHlsWatcher meeting(nullptr, QString(), LiveHlsWatcher::Texts::Meeting);
    LiveHlsWatcher mine(nullptr, QString(), LiveHlsWatcher::Texts::Mine);
    auto error = [](qint64 code) {
        return PlayerError { code, QStringLiteral("NSURLErrorDomain"), QStringLiteral("请求超时。"), {} };
    };
    EXPECT_TRUE(meeting.hlsErrorMessage(error(-1100)).contains(QStringLiteral("• Castorel 服务端推流尚未建立")));
    EXPECT_TRUE(mine.hlsErrorMessage(error(-12938)).contains(QStringLiteral("• Relaycast 服务端推流尚未建立")));
    EXPECT_EQ(mine.hlsErrorMessage(error(-1009)),
        QStringLiteral("无法连接直播服务器（-1009）\n请检查网络，或确认服务器 IP 可访问"));
    EXPECT_EQ(meeting.hlsErrorMessage(error(-1004)),
        QStringLiteral("服务器连接被拒绝（-1004）\n请确认 SRS 容器正在运行，端口 18080 已开放"));
    EXPECT_EQ(mine.hlsErrorMessage(error(-1001)), QStringLiteral("请求超时。\n(code=-1001)"));
    EXPECT_EQ(LiveHlsWatcher::liveLabelText(QString()), QStringLiteral("LIVE"));
    EXPECT_EQ(LiveHlsWatcher::liveLabelText(QStringLiteral("直播")), QStringLiteral("LIVE  直播"));
    AppHooks::setLocalizedStringProvider({});
    // Nothing to play: nothing shown.
    testsupport::LogCapture log;
    meeting.watchLiveStreamNative(QString(), QStringLiteral("直播"));
    meeting.watchLiveStreamNative(QStringLiteral("not a url"), QStringLiteral("直播"));
    testsupport::drainEvents();
    EXPECT_EQ(meeting.player(), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("URL 为空，直接返回")));
}
