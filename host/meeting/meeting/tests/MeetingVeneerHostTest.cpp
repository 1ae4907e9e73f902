// The meeting screen host: its channel's method table, conference launches in
// their roles, host-only deletion, the voice-room audio events and the mini
// window, against the test module and the loopback meeting server.
#include "FakeConferenceServer.h"
#include "FakeMeetingServer.h"
#include "app/LanguageManager.h"
#include "app/ScreenHostServices.h"
#include "app/VeneerEngineManager.h"
#include "harness/ChannelCall.h"
#include "harness/TestSupport.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/providers/FriendsListProvider.h"
#include "meeting/conference/ConferaMeetManager.h"
#include "meeting/conference/MeetingHelper.h"
#include "meeting/live/LiveStreamHandoff.h"
#include "meeting/meeting/MeetingAPIManager.h"
#include "meeting/meeting/MeetingMiniWindowView.h"
#include "meeting/meeting/MeetingVeneerViewController.h"
#include "os/Config.h"
#include "os/Paths.h"
#include "screens/ViewControllerFactory.h"
#include "ui/ApplicationWindow.h"
#include "ui/IdleTimer.h"
#include "ui/NavigationController.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::runUntil;

namespace {

const QString kChannel = QStringLiteral("com.oru.chat/meeting");

class MeetingHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        ASSERT_TRUE(conference.listen());
        ConferaMeetManager::setServerUrl(conference.serverUrl());
        Config::instance().set(QStringLiteral("veneer.moduleLibrary"), QStringLiteral("tolvana_testmodule"));
        Config::instance().set(QStringLiteral("meeting.apiBaseUrl"), server.apiBaseUrl());
        ScreenHostServices::reset();
        MeetingVeneerViewController::install();
        setUser(QStringLiteral("42"), QStringLiteral("Ann"));
    }
    void TearDown() override
    {
        delete window;
        VeneerEngineManager::sharedInstance().destroyAllEngines();
        MeetingHelper::cleanupCurrentManager();
        IMClientManager::sharedInstance().setLocalUserInfo(nullptr);
        MeetingAPIManager::sharedInstance().setMeetings({});
        IdleTimer::setDisabled(false);
        ScreenHostServices::reset();
        ViewControllerFactory::clearMakers();
        testsupport::drainEvents();
        Config::instance().reload();
    }

    void setUser(const QString& uid, const QString& nickname, const QString& mail = {})
    {
        auto user = std::make_shared<UserEntity>();
        user->setUser_uid(uid);
        user->setNickname(nickname);
        user->setUser_mail(mail);
        IMClientManager::sharedInstance().setLocalUserInfo(user);
    }

    void open()
    {
        window = new ApplicationWindow;
        nav = new NavigationController(new ViewController);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        ViewControllerFactory::goMeetingViewController(nav);
        host = qobject_cast<MeetingVeneerViewController*>(nav->topViewController());
        ASSERT_TRUE(host) << "the router opens the meeting screen host";
        ASSERT_TRUE(runUntil([&] { return host->engine() && host->engine()->hasStarted(); }));
        // What the host sends to the module on the meeting channel.
        veneer::MethodChannel(module(), kChannel)
            .setMethodCallHandler([this](const veneer::MethodCall& c, veneer::MethodReply reply) {
                toModule.append(c);
                reply.success();
            });
    }

    veneer::BinaryMessenger* module() { return host->engine()->context()->messenger(); }
    veneer::MethodResponse call(const QString& method, const QVariant& args = {})
    {
        return testsupport::callChannel(module(), kChannel, method, args)
            .value_or(veneer::MethodResponse::error(QStringLiteral("NO_ANSWER"), {}));
    }
    QList<QJsonObject> tokenRequests()
    {
        QList<QJsonObject> bodies;
        for (const auto& r : server.requestsTo(QStringLiteral("POST"), QStringLiteral("/meetings/confera-token")))
            bodies.append(QJsonDocument::fromJson(r.body).object());
        return bodies;
    }
    QList<QVariantMap> voiceRoomEvents() const
    {
        QList<QVariantMap> events;
        for (const auto& c : toModule)
            if (c.method == QLatin1String("onVoiceRoomEvent"))
                events.append(c.arguments.toMap());
        return events;
    }

    static void expectError(const veneer::MethodResponse& r, const char* code, const QString& message)
    {
        EXPECT_TRUE(r.isError()) << code;
        EXPECT_EQ(r.code, QString::fromLatin1(code));
        EXPECT_EQ(r.message, message);
    }

    fakemeeting::FakeMeetingServer server;
    fakeconference::FakeConferenceServer conference;
    ApplicationWindow* window = nullptr;
    NavigationController* nav = nullptr;
    MeetingVeneerViewController* host = nullptr;
    QList<veneer::MethodCall> toModule;
};

} // namespace

TEST_F(MeetingHostTest, AnswersTheMeetingChannelsMethods)
{
    open();
    EXPECT_EQ(host->title(), "视频会议");

    // The local user, with the nickname's fallback, and nothing without one.
    setUser(QStringLiteral("42"), QStringLiteral("Ann"), QStringLiteral("ann@example.com"));
    QVariantMap info = call(QStringLiteral("getUserInfo")).value.toMap();
    EXPECT_EQ(info.value(QStringLiteral("uid")), "42");
    EXPECT_EQ(info.value(QStringLiteral("nickname")), "Ann");
    EXPECT_EQ(info.value(QStringLiteral("email")), "ann@example.com");
    EXPECT_TRUE(info.value(QStringLiteral("avatar")).toString().contains("UserAvatarDownloader?action=ad&user_uid=42"));
    EXPECT_TRUE(info.value(QStringLiteral("avatar")).toString().endsWith("&enforceDawnload=1"));
    setUser(QStringLiteral("42"), QString());
    // The fallback is the same in every language of the app.
    LanguageManager& languages = LanguageManager::sharedManager();
    const QString language = languages.currentLanguageCode();
    for (const char* code : { "zh", "en", "ja", "ko" }) {
        languages.setLanguageWithCode(QString::fromLatin1(code));
        EXPECT_EQ(call(QStringLiteral("getUserInfo")).value.toMap().value(QStringLiteral("nickname")), "用户42")
            << code;
    }
    languages.setLanguageWithCode(language);
    info = call(QStringLiteral("getUserInfo")).value.toMap();
    EXPECT_FALSE(info.contains(QStringLiteral("email")));
    IMClientManager::sharedInstance().setLocalUserInfo(nullptr);
    EXPECT_TRUE(call(QStringLiteral("getUserInfo")).value.toMap().isEmpty());
    setUser(QStringLiteral("42"), QStringLiteral("Ann"));

    // Required arguments.
    expectError(call(QStringLiteral("launchMeeting"), QVariantMap()), "INVALID_ROOM", QStringLiteral("房间ID不能为空"));
    expectError(call(QStringLiteral("launchMeeting"), QVariantMap { { QStringLiteral("roomId"), QString() } }),
        "INVALID_ROOM", QStringLiteral("房间ID不能为空"));
    expectError(call(QStringLiteral("deleteMeeting"), QVariantMap { { QStringLiteral("meetingId"), QString() } }),
        "INVALID_ID", QStringLiteral("会议ID不能为空"));
    expectError(
        call(QStringLiteral("startLiveStream"), QVariantMap()), "INVALID_URL", QStringLiteral("推流地址不能为空"));
    expectError(call(QStringLiteral("startLiveStream"), QVariantMap { { QStringLiteral("rtmpUrl"), QString() } }),
        "INVALID_URL", QStringLiteral("推流地址不能为空"));
    EXPECT_EQ(host->liveStream()->rtmpPublisher(), nullptr) << "no publisher for a missing address";
    EXPECT_TRUE(server.calls().filter(QStringLiteral("DELETE")).isEmpty());

    // Calls that need what the host does not have are quiet.
    const struct {
        const char* method;
        QVariant args;
        QVariant answer;
    } quiet[] = {
        { "stopLiveStream", {}, {} },
        { "flipCamera", {}, {} },
        { "muteLive", {}, {} },
        { "unmuteLive", {}, {} },
        { "getVoiceRoomMuteState", {}, QVariantMap { { QStringLiteral("muted"), false } } },
        { "isVoiceRoomActive", {}, false },
        { "prepareLivePlaybackAudio", {}, true },
        { "hideVoiceRoomMiniWindow", {}, {} },
        { "refreshBottomNavigationForCurrentState", {}, {} },
    };
    for (const auto& q : quiet) {
        const veneer::MethodResponse r = call(QString::fromLatin1(q.method), q.args);
        EXPECT_TRUE(r.isSuccess()) << q.method;
        EXPECT_EQ(r.value, q.answer) << q.method;
    }
    // But no microphone is reported muted that no conference muted.
    EXPECT_EQ(call(QStringLiteral("setAudioMuted"), QVariantMap { { QStringLiteral("muted"), true } }).code,
        QStringLiteral("NO_CONFERENCE"));

    // Sub-page state and the screen's idle timer.
    EXPECT_TRUE(call(QStringLiteral("syncVoiceRoomSubPageState"), QVariantMap { { QStringLiteral("active"), true } })
            .isSuccess());
    EXPECT_EQ(call(QStringLiteral("getCurrentSubPageState")).value,
        QVariant(QVariantMap { { QStringLiteral("isInSubPage"), true } }));
    call(QStringLiteral("setKeepScreenOn"));
    EXPECT_TRUE(runUntil([] { return IdleTimer::isDisabled(); }));
    call(QStringLiteral("clearKeepScreenOn"));
    EXPECT_TRUE(runUntil([] { return !IdleTimer::isDisabled(); }));

    // The invitation list of a meeting opened here: the friends, as the Mine
    // host gives them, in the contact list's order.
    if (!IMClientManager::sharedInstance().getFriendsListProvider())
        IMClientManager::sharedInstance().initQuorvalink();
    const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
    ASSERT_TRUE(roster);
    const auto friendNamed = [](const QString& uid, const QString& nickname) {
        auto user = std::make_shared<UserEntity>();
        user->setUser_uid(uid);
        user->setNickname(nickname);
        return user;
    };
    roster->putFriends(QList<std::shared_ptr<UserEntity>> { friendNamed(QStringLiteral("51"), QStringLiteral("Zoe")),
        friendNamed(QStringLiteral("52"), QStringLiteral("Bea")) });
    const QVariantList invitable = call(QStringLiteral("getFriends")).value.toMap().value("friends").toList();
    roster->putFriends(QList<std::shared_ptr<UserEntity>> {});
    ASSERT_EQ(invitable.size(), 2);
    EXPECT_EQ(invitable[0].toMap().value("uid"), QStringLiteral("52"));
    EXPECT_EQ(invitable[0].toMap().value("nickname"), QStringLiteral("Bea"));
    EXPECT_EQ(invitable[0].toMap().value("firstLetter"), QStringLiteral("B"));
    EXPECT_EQ(invitable[1].toMap().value("uid"), QStringLiteral("51"));

    // A push makes one publisher, a stop drops it; the host's end takes the
    // publisher (and its camera and microphone) with it.
    const QVariantMap push { { QStringLiteral("rtmpUrl"), QStringLiteral("rtmp://127.0.0.1:1/live/k1") } };
    const veneer::MethodResponse started = call(QStringLiteral("startLiveStream"), push);
    EXPECT_TRUE(started.isSuccess());
    EXPECT_FALSE(started.value.isValid()) << "no value";
    EXPECT_NE(host->liveStream()->rtmpPublisher(), nullptr);
    EXPECT_TRUE(call(QStringLiteral("stopLiveStream")).isSuccess());
    EXPECT_EQ(host->liveStream()->rtmpPublisher(), nullptr);
    call(QStringLiteral("startLiveStream"), push);
    QPointer<RtmpPublisher> publisher = host->liveStream()->rtmpPublisher();
    ASSERT_TRUE(publisher);

    // Close: true at once, then the screen leaves its stack.
    QPointer<MeetingVeneerViewController> closing = host;
    const veneer::MethodResponse closed = call(QStringLiteral("close"));
    EXPECT_EQ(closed.value, QVariant(true));
    EXPECT_TRUE(runUntil([&] { return nav->topViewController() != host; }));
    EXPECT_TRUE(runUntil([&] { return closing.isNull() && publisher.isNull(); }));
}

TEST_F(MeetingHostTest, LaunchesConferencesInTheAskedRole)
{
    open();
    const struct {
        const char* name;
        QVariantMap args;
        const char* room;
        bool tokenAsHost;
        bool cameraOn, micOn;
        bool observer;
        const char* title; // the meeting screen's: the meeting's name when the module gives it, else the room
    } cases[] = {
        { "defaults: camera off, microphone on", { { "roomId", "Team-Sync 01" } }, "teamsync01", false, false, true,
            false, "teamsync01" },
        { "host with both", { { "roomId", "r1" }, { "isHost", true }, { "enableCamera", true }, { "enableMic", true } },
            "r1", true, true, true, false, "r1" },
        { "participant muted", { { "roomId", "r2" }, { "enableMic", false } }, "r2", false, false, false, false, "r2" },
        { "observer, host flag ignored",
            { { "roomId", "r3" }, { "isObserver", true }, { "isHost", true }, { "enableCamera", true } }, "r3", false,
            false, false, true, "r3" },
        { "named meeting", { { "roomId", "m1" }, { "meetingId", "m1" }, { "meetingName", "Weekly review" } }, "m1",
            false, false, true, false, "Weekly review" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = tokenRequests().size();
        EXPECT_EQ(call(QStringLiteral("launchMeeting"), c.args).value, QVariant(true));
        ASSERT_TRUE(runUntil([&] { return tokenRequests().size() == before + 1; }));
        const QJsonObject token = tokenRequests().last();
        EXPECT_EQ(token.value(QStringLiteral("room_id")).toString(), QString::fromLatin1(c.room));
        EXPECT_EQ(token.value(QStringLiteral("is_host")).toBool(), c.tokenAsHost);
        ASSERT_TRUE(runUntil([&] {
            ConferaMeetManager* m = MeetingHelper::currentManager();
            return m && m->lastOptions().room() == QString::fromLatin1(c.room);
        }));
        const auto options = MeetingHelper::currentManager()->lastOptions();
        EXPECT_EQ(options.videoMuted(), !c.cameraOn);
        EXPECT_EQ(options.audioMuted(), !c.micOn);
        EXPECT_EQ(options.subject(), QString::fromLatin1(c.title));
        EXPECT_EQ(host->voiceRoomManager(), nullptr);
    }

    // A room of spaces is answered true; the join helper then says it is no room.
    MeetingHelper::cleanupCurrentManager();
    ASSERT_TRUE(runUntil([&] { return nav->presentedViewController() == nullptr; }));
    EXPECT_EQ(call(QStringLiteral("launchMeeting"), QVariantMap { { QStringLiteral("roomId"), QStringLiteral("   ") } })
                  .value,
        QVariant(true));
    ASSERT_TRUE(runUntil([&] {
        auto* alert = qobject_cast<ViewController*>(window->topMostViewController());
        return alert && alert != host && alert->metaObject()->className() == QByteArray("AlertController");
    }));
}

TEST_F(MeetingHostTest, VoiceRoomAudioReportsItsConferenceToTheModule)
{
    testsupport::VirtualTime time;
    open();
    // Voice-room audio wins over the observer role.
    EXPECT_EQ(call(QStringLiteral("launchMeeting"),
                  QVariantMap { { QStringLiteral("roomId"), QStringLiteral("vr1") },
                      { QStringLiteral("isVoiceRoomAudio"), true }, { QStringLiteral("isObserver"), true },
                      { QStringLiteral("isHost"), true } })
                  .value,
        QVariant(true));
    ASSERT_TRUE(runUntil([&] { return host->voiceRoomManager() != nullptr; }));
    ASSERT_TRUE(runUntil([&] { return tokenRequests().size() == 1; }));
    EXPECT_EQ(tokenRequests()[0].value(QStringLiteral("is_host")), QJsonValue(true));
    QPointer<ConferaMeetManager> manager = host->voiceRoomManager();
    EXPECT_NE(manager.data(), MeetingHelper::currentManager())
        << "the host's own manager, never the helper's current one";

    // The muted microphone comes back from the conference as an event.
    ASSERT_TRUE(runUntil([&] { return manager->conferaMeetView() != nullptr; }));
    EXPECT_TRUE(call(QStringLiteral("setAudioMuted"), QVariantMap { { QStringLiteral("muted"), true } }).isSuccess());
    EXPECT_EQ(call(QStringLiteral("getVoiceRoomMuteState")).value,
        QVariant(QVariantMap { { QStringLiteral("muted"), true } }));
    const QVariantMap mutedEvent { { "type", "muteChanged" }, { "muted", true } };
    EXPECT_TRUE(runUntil([&] { return voiceRoomEvents().contains(mutedEvent); }));

    // Events from the manager reach the module in their order.
    toModule.clear();
    host->onAudioMutedChanged(false);
    ASSERT_TRUE(runUntil([&] { return !voiceRoomEvents().isEmpty(); }));
    EXPECT_EQ(voiceRoomEvents().last(), (QVariantMap { { "type", "muteChanged" }, { "muted", false } }));
    host->onAudioMutedChanged(true);

    // The end carries the mute state known before it; the manager goes 0.5 s later.
    host->onConferenceTerminated(QStringLiteral("vr1"));
    const QVariantMap ended { { "type", "conferenceTerminated" }, { "muted", true } };
    ASSERT_TRUE(runUntil([&] { return voiceRoomEvents().contains(ended); }));
    time.advance(400);
    EXPECT_TRUE(host->voiceRoomManager());
    time.advance(200);
    EXPECT_FALSE(host->voiceRoomManager());
    EXPECT_TRUE(runUntil([&] { return manager.isNull(); }));
    EXPECT_EQ(call(QStringLiteral("setAudioMuted"), QVariantMap { { QStringLiteral("muted"), false } }).code,
        QStringLiteral("NO_CONFERENCE"))
        << "no conference left to unmute";
}

TEST_F(MeetingHostTest, DeletesOnlyForTheHostAndAnswersTrueOrFalse)
{
    open();
    MeetingAPIManager client(server.apiBaseUrl());
    std::shared_ptr<MeetingInfo> made;
    client.createMeetingWithName(QStringLiteral("周会"), std::nullopt, 0, 60, false, std::nullopt, QStringLiteral("42"),
        QStringLiteral("Ann"), std::nullopt, [&](const auto& m, const auto&) { made = m; });
    ASSERT_TRUE(runUntil([&] { return made != nullptr; }));

    const struct {
        const char* name;
        QVariantMap args;
        bool answer;
    } cases[] = {
        { "an unknown meeting", { { "meetingId", "nope" }, { "hostId", "42" } }, false },
        { "someone else as host", { { "meetingId", made->meetingId() }, { "hostId", "7" } }, false },
        { "no host at all", { { "meetingId", made->meetingId() } }, false },
        { "the host", { { "meetingId", made->meetingId() }, { "hostId", "42" } }, true },
    };
    for (const auto& c : cases) {
        const veneer::MethodResponse r = call(QStringLiteral("deleteMeeting"), c.args);
        EXPECT_TRUE(r.isSuccess()) << c.name << ": never an error";
        EXPECT_EQ(r.value, QVariant(c.answer)) << c.name;
    }
    EXPECT_FALSE(server.hasRoom(made->meetingId()));
    // Another user's host id never reaches the server.
    EXPECT_EQ(server.requestsTo(QStringLiteral("DELETE"), QStringLiteral("/meetings/") + made->meetingId()).size(), 2);
}

TEST_F(MeetingHostTest, TheMiniWindowFloatsMovesInsideTheWindowAndReportsItsTap)
{
    open();
    call(QStringLiteral("showVoiceRoomMiniWindow"),
        QVariantMap { { QStringLiteral("title"), QStringLiteral("晚间电台") }, { QStringLiteral("isListener"), true },
            { QStringLiteral("isLive"), true } });
    ASSERT_TRUE(runUntil([&] { return host->voiceRoomMiniWindowView() != nullptr; }));
    QPointer<MeetingMiniWindowView> first = host->voiceRoomMiniWindowView();
    EXPECT_EQ(first->geometry(), QRect(16, 80, 200, 60));
    EXPECT_TRUE(first->showsWaves());
    EXPECT_EQ(first->findChild<QLabel*>("meetingHost.miniWindow.icon")->text(), "🎧");
    EXPECT_EQ(first->findChild<QLabel*>("meetingHost.miniWindow.subtitle")->text(), "正在收听直播");

    // A second card replaces the first; defaults for missing arguments.
    call(QStringLiteral("showVoiceRoomMiniWindow"));
    ASSERT_TRUE(runUntil([&] { return host->voiceRoomMiniWindowView() && host->voiceRoomMiniWindowView() != first; }));
    MeetingMiniWindowView* mini = host->voiceRoomMiniWindowView();
    EXPECT_TRUE(runUntil([&] { return first.isNull(); }));
    EXPECT_EQ(mini->findChild<QLabel*>("meetingHost.miniWindow.title")->text(), "语音房间");
    EXPECT_EQ(mini->findChild<QLabel*>("meetingHost.miniWindow.icon")->text(), "🎤");
    EXPECT_EQ(mini->findChild<QLabel*>("meetingHost.miniWindow.subtitle")->text(), "语音房保活中");
    EXPECT_FALSE(mini->showsWaves());
    testsupport::screenshot(window->contentView(), QStringLiteral("meeting-screen-host"));

    // Dragged past an edge, it stops 8 points inside.
    const QSize area = mini->parentWidget()->size();
    host->voiceRoomMiniWindowPanned(QPoint(-500, -500));
    EXPECT_EQ(mini->pos(), QPoint(8, 8));
    host->voiceRoomMiniWindowPanned(QPoint(5000, 5000));
    EXPECT_EQ(mini->pos(), QPoint(area.width() - 200 - 8, area.height() - 60 - 8));
    QTest::mousePress(mini, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(mini, QPoint(10, 10));
    QTest::mouseRelease(mini, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_NE(host->voiceRoomMiniWindowView(), nullptr) << "a drag is no tap";

    // A tap hides it and tells the module.
    QTest::mouseClick(mini, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(host->voiceRoomMiniWindowView(), nullptr);
    ASSERT_TRUE(runUntil([&] {
        return std::any_of(toModule.begin(), toModule.end(),
            [](const auto& c) { return c.method == QLatin1String("miniWindowTapped"); });
    }));
}

TEST(MeetingMiniWindow, WaveBarsFollowTheirKeyFrames)
{
    EXPECT_EQ(MeetingMiniWindowView::cardWidth(390), 200);
    EXPECT_EQ(MeetingMiniWindowView::cardWidth(220), 188);
    EXPECT_DOUBLE_EQ(MeetingMiniWindowView::waveHeight(0, 0), 24 * 0.4);
    EXPECT_DOUBLE_EQ(MeetingMiniWindowView::waveHeight(0, 250), 24);
    EXPECT_DOUBLE_EQ(MeetingMiniWindowView::waveHeight(0, 500), 4);
    EXPECT_DOUBLE_EQ(MeetingMiniWindowView::waveHeight(0, 750), 14.4);
    EXPECT_DOUBLE_EQ(MeetingMiniWindowView::waveHeight(1, 100), 24 * 0.8) << "bar 1 starts 0.15 s later";
    EXPECT_DOUBLE_EQ(MeetingMiniWindowView::waveHeight(3, 450 + 1300 / 4), 24) << "bar 3 lasts 1.3 s";
}

TEST_F(MeetingHostTest, ScreenshotWithTheModulesMeetingScreen)
{
    if (!QFileInfo::exists(QDir(Paths::bundle()).filePath(QStringLiteral("libApp.so"))))
        GTEST_SKIP() << "the module library is not part of this build";
    Config::instance().set(QStringLiteral("veneer.moduleLibrary"), QStringLiteral("App"));
    window = new ApplicationWindow;
    nav = new NavigationController(new ViewController);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    host = MeetingVeneerViewController::createDefault();
    nav->pushViewController(host, false);
    ASSERT_TRUE(runUntil([&] { return host->engine() && host->engine()->hasStarted(); }));
    testsupport::drainEvents(20);
    host->showVoiceRoomMiniWindowWithTitle(QStringLiteral("晚间电台"), true, false, true);
    testsupport::screenshot(window->contentView(), QStringLiteral("meeting-screen"));
}
