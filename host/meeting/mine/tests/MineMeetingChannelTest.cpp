// The meeting and live channels of the Mine tab's engine, as the module's
// meeting pages call them.
#include "FakeConferenceServer.h"
#include "FakeMeetingServer.h"
#include "LiveTestSupport.h"
#include "NginxRtmpServer.h"
#include "app/ScreenHostServices.h"
#include "app/VeneerContainerViewController.h"
#include "harness/ChannelCall.h"
#include "harness/TestSupport.h"
#include "im/base/AppHooks.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/providers/FriendsListProvider.h"
#include "media/AudioSession.h"
#include "meeting/meeting/MeetingMiniWindowView.h"
#include "meeting/mine/MineVeneerViewController.h"
#include "os/Config.h"
#include "rtmp/FlvEncoder.h"
#include "ui/ApplicationWindow.h"
#include "ui/IdleTimer.h"
#include "ui/NavigationController.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"
#include "veneer/EventChannel.h"

#include <QJsonArray>
#include <QJsonDocument>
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
        // Voice rooms join a conference on loopback, never the configured one.
        ASSERT_TRUE(conference.listen());
        ConferaMeetManager::setServerUrl(conference.serverUrl());
        media::AudioSession::sharedInstance().reset();
        livetest::installCaptureFiles();
        host = MineVeneerViewController::createDefault();
        window.setRootViewController(host);
        window.makeKeyAndVisible();
        veneer::MethodChannel(module(), kMeeting)
            .setMethodCallHandler([this](const veneer::MethodCall& call, veneer::MethodReply reply) {
                calls.append(call.method);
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
        return testsupport::callChannel(module(), kMeeting, method, args)
            .value_or(veneer::MethodResponse::error("NO_ANSWER", {}));
    }

    fakemeeting::FakeMeetingServer meeting;
    fakeconference::FakeConferenceServer conference;
    ApplicationWindow window;
    MineVeneerViewController* host = nullptr;
    QList<QVariantMap> voiceRoomEvents;
    QStringList calls;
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
    EXPECT_TRUE(me.value(QStringLiteral("avatar"))
            .toString()
            .contains(
                QStringLiteral("/sparrowtalk-pro/UserAvatarDownloader?action=ad&user_uid=400071&enforceDawnload=1")))
        << me.value(QStringLiteral("avatar")).toString().toStdString();

    struct ErrorCase {
        const char* method;
        QVariantMap args;
        const char* code;
        const char* message;
    } errors[] = {
        { "startLiveStream", {}, "NO_URL", "RTMP URL 不能为空" },
        { "launchMeeting", { { QStringLiteral("roomId"), QString() } }, "INVALID_ROOM", "房间ID不能为空" },
        { "deleteMeeting", {}, "INVALID_ID", "会议ID不能为空" },
    };
    for (const ErrorCase& c : errors) {
        const veneer::MethodResponse r = ask(QString::fromLatin1(c.method), c.args);
        EXPECT_EQ(r.kind, veneer::MethodResponse::Kind::Error) << c.method;
        EXPECT_EQ(r.code, QString::fromLatin1(c.code)) << c.method;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.method;
    }
    EXPECT_TRUE(meeting.calls().filter(QStringLiteral("DELETE")).isEmpty()) << "an empty id sends no request";

    // Without a publisher or a voice room: quiet answers.
    for (const char* method : { "stopLiveStream", "flipCamera", "muteLive", "unmuteLive", "close" })
        EXPECT_EQ(ask(QString::fromLatin1(method)).value, QVariant(true)) << method;
    EXPECT_EQ(host->mineLivePublisher(), nullptr);
    EXPECT_EQ(ask(QStringLiteral("getVoiceRoomParticipants")).value, QVariant(QVariantList()));
    EXPECT_EQ(ask(QStringLiteral("getVoiceRoomMuteState")).value,
        QVariant(QVariantMap { { QStringLiteral("muted"), false } }));
    EXPECT_EQ(ask(QStringLiteral("setAudioMuted"), QVariantMap { { QStringLiteral("muted"), true } }).code,
        QStringLiteral("NO_CONFERENCE"));
    EXPECT_FALSE(host->vrConferaMuted()) << "no voice room: the state stays";
    EXPECT_EQ(ask(QStringLiteral("isVoiceRoomActive")).value, QVariant(false));
    EXPECT_EQ(ask(QStringLiteral("getCurrentSubPageState")).value,
        QVariant(QVariantMap { { QStringLiteral("isInSubPage"), false } }));
    ask(QStringLiteral("syncVoiceRoomSubPageState"), QVariantMap { { QStringLiteral("active"), true } });
    EXPECT_TRUE(host->isInSubPage());
    ask(QStringLiteral("setKeepScreenOn"));
    EXPECT_TRUE(runUntil([] { return IdleTimer::isDisabled(); }));
    EXPECT_EQ(ask(QStringLiteral("noSuchMethod")).kind, veneer::MethodResponse::Kind::NotImplemented);

    // An unknown meeting: the server refuses, the answer is false.
    EXPECT_EQ(ask(QStringLiteral("deleteMeeting"),
                  QVariantMap { { QStringLiteral("meetingId"), QStringLiteral("m-none") },
                      { QStringLiteral("hostId"), QStringLiteral("400071") } })
                  .value,
        QVariant(false));
    meeting.createRoom(QStringLiteral("m1"), QStringLiteral("400071"));
    EXPECT_EQ(ask(QStringLiteral("deleteMeeting"),
                  QVariantMap { { QStringLiteral("meetingId"), QStringLiteral("m1") },
                      { QStringLiteral("hostId"), QStringLiteral("400071") } })
                  .value,
        QVariant(true));
    // Someone else's meeting is not this user's to delete, whatever the page says.
    meeting.createRoom(QStringLiteral("m2"), QStringLiteral("7"));
    EXPECT_EQ(ask(QStringLiteral("deleteMeeting"),
                  QVariantMap { { QStringLiteral("meetingId"), QStringLiteral("m2") },
                      { QStringLiteral("hostId"), QStringLiteral("7") } })
                  .value,
        QVariant(false));
    EXPECT_TRUE(meeting.hasRoom(QStringLiteral("m2")));
}

TEST_F(MineMeetingChannel, PlaybackAudioAndInterruptionsReachTheModule)
{
    EXPECT_EQ(ask(QStringLiteral("prepareLivePlaybackAudio")).value, QVariant(true));
    EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::AudioSession::Category::Playback);
    host->view(); // viewDidLoad registers for interruptions
    media::AudioSession::postInterruption(media::AudioSession::kInterruptionBegan);
    media::AudioSession::postInterruption(media::AudioSession::kInterruptionEnded, media::AudioSession::kShouldResume);
    ASSERT_TRUE(runUntil([&] { return voiceRoomEvents.size() == 2; }));
    EXPECT_EQ(voiceRoomEvents[0],
        (QVariantMap { { QStringLiteral("type"), QStringLiteral("livePlaybackInterrupted") },
            { QStringLiteral("source"), QStringLiteral("ios_interruption") } }));
    EXPECT_EQ(voiceRoomEvents[1].value(QStringLiteral("shouldResume")), QVariant(true));
}

TEST_F(MineMeetingChannel, GoesLiveOnItsOwnEventChannelAndLetsTheCameraGoWithTheScreen)
{
    QString why;
    ASSERT_TRUE(rtmpserver::NginxRtmpServer::isAvailable(&why)) << why.toStdString();
    ASSERT_TRUE(rtmp::FlvEncoder::canEncode()) << "this machine's libavcodec has no H.264 or AAC encoder";
    rtmpserver::NginxRtmpServer server;
    ASSERT_TRUE(server.start(&why)) << why.toStdString();

    QVariantList events;
    veneer::EventChannel(module(), QString::fromLatin1(RtmpPublisher::kEventChannel))
        .listen({}, [&](const QVariant& e) { events << e; });
    ASSERT_TRUE(runUntil([&] { return host->hasMineLiveEventSink(); }));
    const veneer::MethodResponse start = ask(QStringLiteral("startLiveStream"),
        QVariantMap { { QStringLiteral("rtmpUrl"), server.pushUrl(QStringLiteral("mine1")) } });
    EXPECT_EQ(start.value, QVariant(true));
    ASSERT_TRUE(runUntil([&] { return !events.isEmpty(); }, 5000));
    EXPECT_EQ(events[0].toMap().value(QStringLiteral("type")), QStringLiteral("connected"));
    ASSERT_TRUE(runUntil([&] { return server.hasPlaylist(QStringLiteral("mine1")); }, 15000))
        << server.errorLog().toStdString();

    // The screen goes: the publisher, its stream and with it the camera and microphone.
    QPointer<RtmpPublisher> publisher = host->mineLivePublisher();
    QPointer<rtmp::RtmpStream> stream = publisher->bridge()->rtmpStream();
    ASSERT_TRUE(stream && stream->hasCamera() && stream->hasAudio());
    window.setRootViewController(new ViewController);
    testsupport::drainEvents();
    EXPECT_TRUE(runUntil([&] { return !publisher && !stream; }));
}

TEST_F(MineMeetingChannel, VoiceRoomAudioRunsOffScreenAndOnlyItsHostMutesKicksOrEnds)
{
    testsupport::VirtualTime time;
    IMClientManager::sharedInstance().setLocalUserInfo(user(QStringLiteral("400071"), QStringLiteral("安")));
    // Voice-room audio wins over the observer role; this user does not host the room.
    testsupport::LogCapture joinLog;
    EXPECT_EQ(ask(QStringLiteral("launchMeeting"),
                  QVariantMap { { QStringLiteral("roomId"), QStringLiteral("vr1") },
                      { QStringLiteral("isVoiceRoomAudio"), true }, { QStringLiteral("isObserver"), true } })
                  .value,
        QVariant(true));
    ASSERT_TRUE(runUntil([&] { return host->vrManager() != nullptr; }));
    QPointer<ConferaMeetManager> first = host->vrManager();
    EXPECT_TRUE(runUntil([&] {
        return joinLog.contains(QStringLiteral("VoiceRoom: off-screen window join for room vr1"));
    })) << "audio only, its view kept off-screen";
    ASSERT_TRUE(runUntil([&] {
        return !meeting.requestsTo(QStringLiteral("POST"), QStringLiteral("/meetings/confera-token")).isEmpty();
    }));

    testsupport::LogCapture log;
    for (const char* method : { "muteVoiceRoomParticipant", "kickVoiceRoomParticipant" })
        EXPECT_TRUE(
            ask(QString::fromLatin1(method), QVariantMap { { QStringLiteral("participantId"), QStringLiteral("p2") } })
                .isSuccess());
    EXPECT_TRUE(ask(QStringLiteral("endConferenceForAll")).isSuccess());
    EXPECT_EQ(log.lines().filter(QStringLiteral("not the voice room's host")).size(), 3);

    EXPECT_TRUE(ask(QStringLiteral("setAudioMuted"), QVariantMap { { QStringLiteral("muted"), true } }).isSuccess());
    EXPECT_EQ(ask(QStringLiteral("getVoiceRoomMuteState")).value,
        QVariant(QVariantMap { { QStringLiteral("muted"), true } }));

    // The conference's events, as the manager reports them from its own thread.
    host->onParticipantJoinedWithInfo(
        QStringLiteral("p2"), QString(), QStringLiteral("b@tolvana.app"), QStringLiteral("贝"), true);
    host->onDominantSpeakerChanged(QString());
    host->onAudioLevelsChanged(QString());
    host->onParticipantLeft(QStringLiteral("p2"));
    host->onAudioMutedChanged(false);
    host->onConferenceTerminated(QStringLiteral("vr1"));
    // The conference reports its own changes too (its joining or failing to
    // join, the mute it was asked for), so the scripted events are looked for
    // in their order among whatever else came.
    const QList<QVariantMap> expected {
        { { "type", "participantJoined" }, { "participantId", "p2" }, { "jwtId", "" }, { "email", "b@tolvana.app" },
            { "displayName", "贝" }, { "audioMuted", true } },
        { { "type", "dominantSpeakerChanged" }, { "userId", "" } },
        { { "type", "audioLevelsChanged" }, { "levels", "[]" } },
        { { "type", "participantLeft" }, { "participantId", "p2" } },
        { { "type", "muteChanged" }, { "muted", false } },
        { { "type", "conferenceTerminated" }, { "muted", false } },
    };
    const auto inOrder = [&] {
        qsizetype next = 0;
        for (const QVariantMap& event : voiceRoomEvents) {
            if (next < expected.size() && event == expected[next])
                ++next;
        }
        return next == expected.size();
    };
    EXPECT_TRUE(runUntil(inOrder)) << "events: "
                                   << QJsonDocument(QJsonArray::fromVariantList([&] {
                                          QVariantList all;
                                          for (const QVariantMap& event : voiceRoomEvents)
                                              all << event;
                                          return all;
                                      }()))
                                          .toJson()
                                          .toStdString();
    time.advance(MineVeneerViewController::kReleaseDelayMs - 1);
    EXPECT_EQ(host->vrManager(), first.data());
    time.advance(1);
    EXPECT_EQ(host->vrManager(), nullptr);

    // A host's room: its commands go through.
    EXPECT_TRUE(ask(QStringLiteral("launchMeeting"),
        QVariantMap { { QStringLiteral("roomId"), QStringLiteral("vr2") }, { QStringLiteral("isVoiceRoomAudio"), true },
            { QStringLiteral("isHost"), true } })
            .isSuccess());
    ASSERT_TRUE(runUntil([&] { return host->vrManager() != nullptr; }));
    testsupport::LogCapture hostLog;
    ask(QStringLiteral("kickVoiceRoomParticipant"),
        QVariantMap { { QStringLiteral("participantId"), QStringLiteral("p2") } });
    EXPECT_FALSE(hostLog.contains(QStringLiteral("not the voice room's host")));

    // The room's timers run on this test's clock: the screen goes while it lives.
    QPointer<MineVeneerViewController> gone(host);
    window.setRootViewController(nullptr);
    host = nullptr;
    EXPECT_TRUE(runUntil([&] { return gone.isNull(); }));
}

TEST_F(MineMeetingChannel, MiniWindowShowsOnceMovesInsideAndATapReturnsToTheMineTab)
{
    ask(QStringLiteral("showVoiceRoomMiniWindow"),
        QVariantMap { { QStringLiteral("isListener"), true }, { QStringLiteral("isLive"), true } });
    ask(QStringLiteral("showVoiceRoomMiniWindow"), QVariantMap { { QStringLiteral("title"), QStringLiteral("夜谈") } });
    ASSERT_TRUE(runUntil([&] {
        return host->voiceRoomMiniWindowView()
            && host->voiceRoomMiniWindowView()->card().title == QStringLiteral("夜谈");
    }));
    testsupport::drainEvents();
    EXPECT_EQ(window.contentView()->findChildren<MeetingMiniWindowView*>().size(), 1)
        << "a second show replaces the first";
    MeetingMiniWindowView* mini = host->voiceRoomMiniWindowView();
    EXPECT_EQ(mini->width(), 200);
    host->voiceRoomMiniWindowPanned(QPoint(-500, 0));
    EXPECT_EQ(mini->x(), 8) << "dragged past the left edge, it stays 8 inside";
    testsupport::screenshot(&window, QStringLiteral("mine-voice-room-mini-window"));

    host->voiceRoomMiniWindowTapped();
    EXPECT_EQ(host->voiceRoomMiniWindowView(), nullptr);
    EXPECT_TRUE(runUntil([&] { return calls.contains(QStringLiteral("miniWindowTapped")); }))
        << calls.join(QLatin1Char(' ')).toStdString();
}

TEST_F(MineMeetingChannel, FriendsComeInTheContactListsOrder)
{
    auto provider = IMClientManager::sharedInstance().getFriendsListProvider();
    if (!provider)
        IMClientManager::sharedInstance().initQuorvalink();
    provider = IMClientManager::sharedInstance().getFriendsListProvider();
    ASSERT_TRUE(provider);
    provider->putFriends(QList<std::shared_ptr<UserEntity>> {});
    EXPECT_EQ(ask(QStringLiteral("getFriends")).value,
        QVariant(QVariantMap { { QStringLiteral("friends"), QVariantList() } }));

    auto zoe = user(QStringLiteral("42"), QStringLiteral("Zoe"));
    auto bo = user(QStringLiteral("43"), QStringLiteral("zed"));
    bo->setFriendRemark(QStringLiteral("Bo"));
    bo->setUser_sex(QStringLiteral("1"));
    provider->putFriends(QList<std::shared_ptr<UserEntity>> { zoe, bo });
    const QVariantList friends
        = ask(QStringLiteral("getFriends")).value.toMap().value(QStringLiteral("friends")).toList();
    ASSERT_EQ(friends.size(), 2);
    const QVariantMap first = friends[0].toMap();
    EXPECT_EQ(first.value(QStringLiteral("uid")), QStringLiteral("43")) << "B (the remark) before Z";
    EXPECT_EQ(first.value(QStringLiteral("remarkName")), QStringLiteral("Bo"));
    EXPECT_EQ(first.value(QStringLiteral("firstLetter")), QStringLiteral("B"));
    EXPECT_EQ(first.value(QStringLiteral("sex")), QStringLiteral("1"));
    EXPECT_EQ(first.value(QStringLiteral("whatsUp")), QString(QLatin1String("")));
    EXPECT_EQ(first.value(QStringLiteral("isOnline")), QVariant(false));
    EXPECT_TRUE(first.value(QStringLiteral("avatarUrl")).toString().contains(QStringLiteral("user_uid=43")));
    EXPECT_EQ(friends[1].toMap().value(QStringLiteral("firstLetter")), QStringLiteral("Z"));
    provider->putFriends(QList<std::shared_ptr<UserEntity>> {});
}

TEST_F(MineMeetingChannel, TheMineTabTakesThisHostWhenTheProgramSaysSo)
{
    VeneerContainerViewController::setHostFactory(
        MineVeneerViewController::kEntryType, [] { return MineVeneerViewController::createDefault(); });
    std::unique_ptr<VeneerContainerViewController> tab(VeneerContainerViewController::mineContainer());
    tab->view();
    EXPECT_NE(qobject_cast<MineVeneerViewController*>(tab->veneerViewController()), nullptr);
    VeneerContainerViewController::setHostFactory(MineVeneerViewController::kEntryType, {});
    std::unique_ptr<VeneerContainerViewController> plain(VeneerContainerViewController::mineContainer());
    plain->view();
    EXPECT_EQ(qobject_cast<MineVeneerViewController*>(plain->veneerViewController()), nullptr);
}

TEST_F(MineMeetingChannel, TheMineChannelServesTheUserTheLogoutAndTheKycPage)
{
    const QString mine = QStringLiteral("com.oru.chat/mine");
    const auto askOn = [this](const QString& channel, const QString& method, const QVariant& args = {}) {
        return testsupport::callChannel(module(), channel, method, args)
            .value_or(veneer::MethodResponse::error("NO_ANSWER", {}));
    };
    EXPECT_EQ(askOn(mine, "getUserInfo").value.toMap(), QVariantMap()) << "no local user: an empty map";
    auto me = user(QStringLiteral("400071"), QStringLiteral("Mia"));
    me->setUser_mail(QStringLiteral("mia@tolvana.app"));
    IMClientManager::sharedInstance().setLocalUserInfo(me);
    const QVariantMap info = askOn(mine, "getUserInfo").value.toMap();
    EXPECT_EQ(info.value("uid"), "400071");
    EXPECT_EQ(info.value("nickname"), "Mia");
    EXPECT_EQ(info.value("email"), "mia@tolvana.app");
    EXPECT_TRUE(info.value("avatarUrl").toString().contains("user_uid=400071"));

    QList<bool> logouts;
    AppHooks::setExitAndGotoLogin([&](bool forgetLogin) { logouts << forgetLogin; });
    EXPECT_EQ(askOn(mine, "logout").value, QVariant(true));
    EXPECT_EQ(logouts, QList<bool> { true }) << "the login name is forgotten too";
    AppHooks::setExitAndGotoLogin({});

    // The KYC form runs in this engine and asks its finance channel for the page.
    QStringList webViews;
    ScreenHostServices::setWebViewFactory([&](const QString& url, const QString& title) {
        webViews << url + u'|' + title;
        return new ViewController;
    });
    const QString finance = QStringLiteral("com.oru.chat/finance");
    EXPECT_EQ(askOn(finance, "openKycWebView", QVariantMap { { "url", "" } }).code, "INVALID_URL");
    EXPECT_EQ(
        askOn(finance, "openKycWebView", QVariantMap { { "url", "https://kyc.example/s/2" }, { "orderNo", "" } }).value,
        QVariant(true));
    ASSERT_TRUE(runUntil([&] { return !webViews.isEmpty(); }));
    EXPECT_EQ(webViews, QStringList { "https://kyc.example/s/2|身份验证" });
    EXPECT_TRUE(qobject_cast<NavigationController*>(window.topMostViewController()));
    ScreenHostServices::reset();
}

TEST_F(MineMeetingChannel, TheHelpDeskPageCarriesTheConfiguredWidgetAndAnswersOnceShown)
{
    const QString mine = QStringLiteral("com.oru.chat/mine");
    struct Page {
        QString html;
        QUrl baseUrl;
        QString title;
    };
    QList<Page> pages;
    ScreenHostServices::setHtmlPageFactory([&](const QString& html, const QUrl& baseUrl, const QString& title) {
        pages << Page { html, baseUrl, title };
        return new ViewController;
    });
    Config& config = Config::instance();
    config.set("helpDesk.baseUrl", "https://help.tolvana.test");
    config.set("helpDesk.snippetUrl", "https://widgets.tolvana.test/snippet.js");
    config.set("helpDesk.widgetKey", "0f8fad5b-d9cb-469f-a165-70867728950e");
    config.set("helpDesk.commandFunction", "helpDesk");
    const auto open = [&] {
        return testsupport::callChannel(module(), mine, "openHelpDeskSupportWeb")
            .value_or(veneer::MethodResponse::error("NO_ANSWER", {}));
    };
    const veneer::MethodResponse answer = open();
    EXPECT_TRUE(answer.isSuccess());
    EXPECT_FALSE(answer.value.isValid()) << "success without a value";
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].title, "HelpDesk");
    EXPECT_EQ(pages[0].baseUrl, QUrl("https://help.tolvana.test"));
    EXPECT_TRUE(pages[0].html.contains(
        R"(src="https://widgets.tolvana.test/snippet.js?key=0f8fad5b-d9cb-469f-a165-70867728950e")"));
    EXPECT_TRUE(pages[0].html.contains(R"(var command = "helpDesk";)"));
    EXPECT_TRUE(pages[0].html.contains("retryOpenWidget(20)") && pages[0].html.contains("Open Live Support"));
    EXPECT_TRUE(qobject_cast<NavigationController*>(window.topMostViewController()))
        << "without a navigation controller of its own the page is presented in one";
    const auto dismiss = [&] {
        if (ViewController* shown = window.topMostViewController(); qobject_cast<NavigationController*>(shown))
            shown->dismissViewController(false);
    };
    dismiss();

    // Settings of the wrong form stay out of the page's script.
    config.set("helpDesk.snippetUrl", "javascript:alert(1)");
    config.set("helpDesk.widgetKey", "\"></script><script>alert(1)</script>");
    config.set("helpDesk.commandFunction", "alert(1)");
    EXPECT_TRUE(open().isSuccess());
    ASSERT_EQ(pages.size(), 2);
    EXPECT_FALSE(pages[1].html.contains("alert(1)"));
    EXPECT_TRUE(pages[1].html.contains(R"(src="?key=")"));
    dismiss();

    // A script in the clear only from the page's own origin.
    config.set("helpDesk.widgetKey", "0f8fad5b-d9cb-469f-a165-70867728950e");
    const struct {
        const char* base;
        const char* snippet;
        bool kept;
    } origins[] = {
        { "http://127.0.0.1:8080/help/", "http://127.0.0.1:8080/help/widget.js", true },
        { "http://127.0.0.1:8080/help/", "http://127.0.0.1:8081/help/widget.js", false },
        { "http://127.0.0.1:8080/help/", "http://localhost:8080/help/widget.js", false },
        { "https://help.tolvana.test", "http://help.tolvana.test/widget.js", false },
        { "http://127.0.0.1:8080/help/", "https://widgets.tolvana.test/snippet.js", true },
    };
    for (const auto& o : origins) {
        config.set("helpDesk.baseUrl", o.base);
        config.set("helpDesk.snippetUrl", o.snippet);
        EXPECT_TRUE(open().isSuccess());
        EXPECT_EQ(pages.last().html.contains(QStringLiteral("src=\"%1?key=").arg(QLatin1String(o.snippet))), o.kept)
            << o.base << " " << o.snippet;
        dismiss();
    }
    ScreenHostServices::reset();
}
