// The meeting and live channels of the Mine tab's engine, as the module's
// meeting pages call them.
#include "LiveTestSupport.h"
#include "NginxRtmpServer.h"
#include "meeting/mine/MineVeneerViewController.h"
#include "rtmp/FlvEncoder.h"

#include "FakeMeetingServer.h"
#include "harness/ChannelCall.h"
#include "harness/TestSupport.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "media/AudioSession.h"
#include "os/Config.h"
#include "ui/ApplicationWindow.h"
#include "ui/IdleTimer.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"
#include "veneer/EventChannel.h"

#include <QPointer>
#include <gtest/gtest.h>

using testsupport::runUntil;

namespace {

const QString kMeeting = QString::fromLatin1(MineVeneerViewController::kMeetingChannel);

std::shared_ptr<UserEntity> user(const QString& uid, const QString& nickname)
{
    auto u = std::make_shared<UserEntity>();
    u->setUser_uid(uid);
    u->setNickname(nickname);
    return u;
}

class MineMeetingChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        Config::instance().set(QStringLiteral("veneer.moduleLibrary"), QStringLiteral("tolvana_testmodule"));
        ASSERT_TRUE(meeting.listen(0));
        Config::instance().set(QStringLiteral("meeting.apiBaseUrl"), meeting.apiBaseUrl());
        media::AudioSession::sharedInstance().reset();
        livetest::installCaptureFiles();
        host = MineVeneerViewController::createDefault();
        window.setRootViewController(host);
        window.show();
        veneer::MethodChannel(module(), kMeeting).setMethodCallHandler([this](const veneer::MethodCall& call, veneer::MethodReply reply) {
            if (call.method == QLatin1String("onVoiceRoomEvent"))
                voiceRoomEvents.append(call.arguments.toMap());
            reply.success();
        });
    }
    void TearDown() override
    {
        IMClientManager::sharedInstance().setLocalUserInfo(nullptr);
        IdleTimer::setDisabled(false);
        livetest::removeCaptureFiles();
    }
    veneer::BinaryMessenger* module() { return host->engine()->context()->messenger(); }
    veneer::MethodResponse ask(const QString& method, const QVariant& args = {})
    {
        return testsupport::callChannel(module(), kMeeting, method, args).value_or(veneer::MethodResponse::error("NO_ANSWER", {}));
    }

    fakemeeting::FakeMeetingServer meeting;
    ApplicationWindow window;
    MineVeneerViewController* host = nullptr;
    QList<QVariantMap> voiceRoomEvents;
};

} // namespace

TEST_F(MineMeetingChannel, AnswersAndErrorsOfTheMineVariant)
{
    IMClientManager::sharedInstance().setLocalUserInfo(user(QStringLiteral("400071"), QString()));
    const veneer::MethodResponse info = ask(QStringLiteral("getUserInfo"));
    ASSERT_TRUE(info.isSuccess());
    const QVariantMap me = info.value.toMap();
    EXPECT_EQ(me.value(QStringLiteral("uid")), QStringLiteral("400071"));
    EXPECT_EQ(me.value(QStringLiteral("nickname")), QStringLiteral("用户400071"));
    EXPECT_TRUE(me.value(QStringLiteral("avatar")).toString().contains(
        QStringLiteral("/sparrowtalk-pro/UserAvatarDownloader?action=ad&user_uid=400071&enforceDawnload=1")))
        << me.value(QStringLiteral("avatar")).toString().toStdString();

    struct ErrorCase {
        const char* method;
        QVariantMap args;
        const char* code;
        const char* message;
    } errors[] = {
        {"startLiveStream", {}, "NO_URL", "RTMP URL 不能为空"},
        {"launchMeeting", {{QStringLiteral("roomId"), QString()}}, "INVALID_ROOM", "房间ID不能为空"},
        {"deleteMeeting", {}, "INVALID_ID", "会议ID不能为空"},
    };
    for (const ErrorCase& c : errors) {
        const veneer::MethodResponse r = ask(QString::fromLatin1(c.method), c.args);
        EXPECT_EQ(r.kind, veneer::MethodResponse::Kind::Error) << c.method;
        EXPECT_EQ(r.code, QString::fromLatin1(c.code)) << c.method;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.method;
    }
    EXPECT_TRUE(meeting.calls().filter(QStringLiteral("DELETE")).isEmpty()) << "an empty id sends no request";

    // Without a publisher or a voice room: quiet answers.
    for (const char* method : {"stopLiveStream", "flipCamera", "muteLive", "unmuteLive", "close"})
        EXPECT_EQ(ask(QString::fromLatin1(method)).value, QVariant(true)) << method;
    EXPECT_EQ(host->mineLivePublisher(), nullptr);
    EXPECT_EQ(ask(QStringLiteral("getVoiceRoomParticipants")).value, QVariant(QVariantList()));
    EXPECT_EQ(ask(QStringLiteral("getVoiceRoomMuteState")).value, QVariant(QVariantMap{{QStringLiteral("muted"), false}}));
    EXPECT_TRUE(ask(QStringLiteral("setAudioMuted"), QVariantMap{{QStringLiteral("muted"), true}}).isSuccess());
    EXPECT_FALSE(host->vrConferaMuted()) << "no voice room: the state stays";
    EXPECT_EQ(ask(QStringLiteral("isVoiceRoomActive")).value, QVariant(false));
    EXPECT_EQ(ask(QStringLiteral("getCurrentSubPageState")).value, QVariant(QVariantMap{{QStringLiteral("isInSubPage"), false}}));
    ask(QStringLiteral("syncVoiceRoomSubPageState"), QVariantMap{{QStringLiteral("active"), true}});
    EXPECT_TRUE(host->isInSubPage());
    ask(QStringLiteral("setKeepScreenOn"));
    EXPECT_TRUE(runUntil([] { return IdleTimer::isDisabled(); }));
    EXPECT_EQ(ask(QStringLiteral("noSuchMethod")).kind, veneer::MethodResponse::Kind::NotImplemented);

    // An unknown meeting: the server refuses, the answer is false.
    EXPECT_EQ(ask(QStringLiteral("deleteMeeting"), QVariantMap{{QStringLiteral("meetingId"), QStringLiteral("m-none")},
                                                               {QStringLiteral("hostId"), QStringLiteral("400071")}})
                  .value,
              QVariant(false));
    meeting.createRoom(QStringLiteral("m1"), QStringLiteral("400071"));
    EXPECT_EQ(ask(QStringLiteral("deleteMeeting"), QVariantMap{{QStringLiteral("meetingId"), QStringLiteral("m1")},
                                                               {QStringLiteral("hostId"), QStringLiteral("400071")}})
                  .value,
              QVariant(true));
}

TEST_F(MineMeetingChannel, PlaybackAudioAndInterruptionsReachTheModule)
{
    EXPECT_EQ(ask(QStringLiteral("prepareLivePlaybackAudio")).value, QVariant(true));
    EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::AudioSession::Category::Playback);
    host->view(); // viewDidLoad registers for interruptions
    media::AudioSession::postInterruption(media::AudioSession::kInterruptionBegan);
    media::AudioSession::postInterruption(media::AudioSession::kInterruptionEnded, media::AudioSession::kShouldResume);
    ASSERT_TRUE(runUntil([&] { return voiceRoomEvents.size() == 2; }));
    EXPECT_EQ(voiceRoomEvents[0], (QVariantMap{{QStringLiteral("type"), QStringLiteral("livePlaybackInterrupted")},
                                               {QStringLiteral("source"), QStringLiteral("ios_interruption")}}));
    EXPECT_EQ(voiceRoomEvents[1].value(QStringLiteral("shouldResume")), QVariant(true));
}

TEST_F(MineMeetingChannel, GoesLiveOnItsOwnEventChannelAndLetsTheCameraGoWithTheScreen)
{
    QString why;
    if (!rtmpserver::NginxRtmpServer::isAvailable(&why))
        GTEST_SKIP() << why.toStdString();
    if (!rtmp::FlvEncoder::canEncode())
        GTEST_SKIP() << "this machine's libavcodec has no H.264 or AAC encoder";
    rtmpserver::NginxRtmpServer server;
    ASSERT_TRUE(server.start(&why)) << why.toStdString();

    QVariantList events;
    veneer::EventChannel(module(), QString::fromLatin1(RtmpPublisher::kEventChannel))
        .listen({}, [&](const QVariant& e) { events << e; });
    ASSERT_TRUE(runUntil([&] { return host->hasMineLiveEventSink(); }));
    const veneer::MethodResponse start = ask(QStringLiteral("startLiveStream"), QVariantMap{{QStringLiteral("rtmpUrl"), server.pushUrl(QStringLiteral("mine1"))}});
    EXPECT_EQ(start.value, QVariant(true));
    ASSERT_TRUE(runUntil([&] { return !events.isEmpty(); }, 5000));
    EXPECT_EQ(events[0].toMap().value(QStringLiteral("type")), QStringLiteral("connected"));
    ASSERT_TRUE(runUntil([&] { return server.hasPlaylist(QStringLiteral("mine1")); }, 8000)) << server.errorLog().toStdString();

    // The screen goes: the publisher, its stream and with it the camera and microphone.
    QPointer<RtmpPublisher> publisher = host->mineLivePublisher();
    QPointer<rtmp::RtmpStream> stream = publisher->bridge()->rtmpStream();
    ASSERT_TRUE(stream && stream->hasCamera() && stream->hasAudio());
    window.setRootViewController(new ViewController);
    testsupport::drainEvents();
    EXPECT_TRUE(runUntil([&] { return !publisher && !stream; }));
}
