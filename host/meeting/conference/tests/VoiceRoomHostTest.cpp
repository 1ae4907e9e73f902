// The voice-room screen host: opening, restoring and closing the room's
// window, the voice-room channel as the module calls it, the room's
// conference audio and its events, the mini window and the audio session.
#include "ConferenceTestSupport.h"
#include "app/LanguageManager.h"
#include "conference/ConferaMeetView.h"
#include "harness/ChannelCall.h"
#include "httpfake/HttpServer.h"
#include "meeting/conference/VoiceRoomMiniWindow.h"
#include "meeting/conference/VoiceRoomVeneerViewController.h"
#include "ui/ApplicationWindow.h"
#include "ui/IdleTimer.h"
#include "ui/ViewController.h"
#include "ui/WindowLevel.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"
#include "veneer/MethodChannel.h"

#include <QBuffer>
#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace conferencetest;
using VR = VoiceRoomVeneerViewController;

namespace {

const QString kChannel = QString::fromLatin1(VR::kChannel);

class VoiceRoomHostTest : public ConferenceFixture {
protected:
    void SetUp() override
    {
        ConferenceFixture::SetUp();
        Config::instance().set("veneer.moduleLibrary", "tolvana_testmodule");
        Config::instance().set("meeting.imOrigin", "https://im.example");
        main.setRootViewController(new ViewController);
        main.makeKeyAndVisible();
        IMClientManager::sharedInstance().setLocalUserInfo(ann);
    }
    void TearDown() override
    {
        VR::closeIfActive();
        IdleTimer::setDisabled(false);
        delete bobManager;
        testsupport::drainEvents();
        ConferenceFixture::TearDown();
    }

    VR* open(const QVariantMap& data)
    {
        VR::openWithData(data);
        VR* room = VR::currentInstance();
        if (room) {
            events.clear();
            veneer::MethodChannel(room->engine()->context()->messenger(), kChannel)
                .setMethodCallHandler([this](const veneer::MethodCall& call, veneer::MethodReply reply) {
                    if (call.method == QLatin1String("onVoiceRoomEvent"))
                        events.append(call.arguments.toMap());
                    reply.success();
                });
        }
        return room;
    }
    veneer::MethodResponse ask(const QString& method, const QVariant& args = {})
    {
        return testsupport::callChannel(VR::currentInstance()->engine()->context()->messenger(), kChannel, method, args)
            .value_or(veneer::MethodResponse::error("NO_ANSWER", {}));
    }
    QStringList eventTypes() const
    {
        QStringList types;
        for (const QVariantMap& e : events)
            types.append(e.value("type").toString());
        return types;
    }
    QVariantMap lastEvent(const QString& type) const
    {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->value("type") == type)
                return *it;
        return {};
    }
    static QVariantMap roomData(const QString& hostId)
    {
        return { { "meeting",
                     QVariantMap { { "meeting_id", "m1" }, { "host_id", hostId }, { "meeting_type", "voice_room" } } },
            { "userId", "100" }, { "nickname", "Ann" }, { "avatar", "https://im.example/a.png" } };
    }

    ApplicationWindow main;
    QList<QVariantMap> events;
    std::shared_ptr<UserEntity> ann = user("100", "Ann");
    QPointer<ConferaMeetManager> bobManager;
};

} // namespace

TEST_F(VoiceRoomHostTest, OpensOneRoomAndAnswersTheChannel)
{
    const QVariantMap data = roomData("100");
    VR* room = open(data);
    ASSERT_TRUE(room);
    EXPECT_TRUE(VR::isActive());
    ApplicationWindow* window = VR::voiceRoomWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(WindowLevel::of(window), WindowLevel::kNormal + 1);
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(window->rootViewController(), room);
    EXPECT_EQ(ask("getInitialData").value, data);

    // A second open only brings the room forward and keeps its data.
    main.makeKeyAndVisible();
    VR::openWithData({ { "meeting", QVariantMap { { "meeting_id", "m2" } } } });
    EXPECT_EQ(VR::currentInstance(), room);
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(ask("getInitialData").value, data);

    // User info, with the nickname fallback.
    const QVariantMap info = ask("getUserInfo").value.toMap();
    EXPECT_EQ(info.value("uid"), "100");
    EXPECT_EQ(info.value("nickname"), "Ann");
    EXPECT_EQ(info.value("avatar"),
        "https://im.example/sparrowtalk-pro/UserAvatarDownloader?action=ad&user_uid=100&enforceDawnload=1");
    IMClientManager::sharedInstance().setLocalUserInfo(user("42", ""));
    // The room's fallback name is the same in every language of the app.
    LanguageManager& languages = LanguageManager::sharedManager();
    const QString language = languages.currentLanguageCode();
    for (const char* code : { "zh", "en", "ja", "ko" }) {
        languages.setLanguageWithCode(QString::fromLatin1(code));
        EXPECT_EQ(ask("getUserInfo").value.toMap().value("nickname"), "用户42") << code;
    }
    languages.setLanguageWithCode(language);
    IMClientManager::sharedInstance().setLocalUserInfo(nullptr);
    EXPECT_EQ(ask("getUserInfo").value, QVariantMap());
    IMClientManager::sharedInstance().setLocalUserInfo(ann);

    // Without a conference: nothing to mute, which the page hears (it would
    // show a live microphone as muted); other commands answer null.
    EXPECT_EQ(ask("setAudioMuted", QVariantMap { { "muted", true } }).code, "NO_CONFERENCE");
    EXPECT_EQ(ask("getVoiceRoomMuteState").value, (QVariantMap { { "muted", false } }));
    EXPECT_EQ(ask("getVoiceRoomParticipants").value, QVariantList());
    for (const char* method : { "muteVoiceRoomParticipant", "kickVoiceRoomParticipant", "endConferenceForAll",
             "hangUpVoiceRoom", "showVoiceRoomConferaUI" }) {
        const veneer::MethodResponse r = ask(method, QVariantMap { { "participantId", "p1" } });
        EXPECT_TRUE(r.isSuccess()) << method;
        EXPECT_FALSE(r.value.isValid()) << method;
    }
    const veneer::MethodResponse noRoom = ask("launchMeeting", QVariantMap { { "isVoiceRoomAudio", true } });
    EXPECT_FALSE(noRoom.isSuccess());
    EXPECT_EQ(noRoom.code, "INVALID_ROOM");
    EXPECT_EQ(noRoom.message, "房间ID不能为空");
    EXPECT_EQ(ask("getFriends").value, (QVariantMap { { "friends", QVariantList() } }));
    EXPECT_EQ(ask("prepareLivePlaybackAudio").value, true);

    ask("setKeepScreenOn");
    ASSERT_TRUE(testsupport::runUntil([] { return IdleTimer::isDisabled(); }));
    ask("clearKeepScreenOn");
    ASSERT_TRUE(testsupport::runUntil([] { return !IdleTimer::isDisabled(); }));

    // Closing gives the screen back to the main window and releases the room.
    ask("setKeepScreenOn");
    QPointer<VR> guard(room);
    QPointer<ApplicationWindow> windowGuard(window);
    ask("closeVoiceRoom");
    ASSERT_TRUE(testsupport::runUntil([&] { return !guard && !windowGuard; }));
    EXPECT_FALSE(VR::isActive());
    EXPECT_TRUE(main.isKeyWindow());
    EXPECT_TRUE(testsupport::runUntil([] { return !IdleTimer::isDisabled(); })) << "the screen may sleep again";

    // A password in the room's record is neither kept nor handed back; whether one is asked stays.
    VR::closeIfActive();
    QVariantMap withPassword = data;
    QVariantMap meetingRecord = withPassword.value("meeting").toMap();
    meetingRecord.insert("password", "s3cret");
    meetingRecord.insert("require_password", true);
    withPassword.insert("meeting", meetingRecord);
    ASSERT_TRUE(open(withPassword));
    meetingRecord.remove("password");
    EXPECT_EQ(ask("getInitialData").value.toMap().value("meeting"), meetingRecord);
    VR::closeIfActive();

    // A room opened without data answers an empty map.
    open({});
    EXPECT_EQ(ask("getInitialData").value, QVariantMap());
}

TEST_F(VoiceRoomHostTest, ConferenceAudioAndItsEvents)
{
    meeting.createRoom("vr1", "100", "Ann");
    VR* room = open(roomData("100"));
    ASSERT_TRUE(room);
    EXPECT_EQ(
        ask("launchMeeting", QVariantMap { { "roomId", "room-vr1" }, { "isVoiceRoomAudio", true }, { "isHost", true } })
            .value,
        true);
    ASSERT_TRUE(testsupport::runUntil([&] { return eventTypes().contains("conferenceJoined"); }));
    ConferaMeetManager* manager = room->voiceRoomManager();
    ASSERT_TRUE(manager);
    ASSERT_TRUE(manager->vrWindow()) << "audio only, off screen";
    conference::ConferaMeetView* view = manager->conferaMeetView();
    EXPECT_TRUE(view->isHost());
    EXPECT_FALSE(view->isCameraCapturing());
    EXPECT_TRUE(view->isMicrophoneCapturing());
    EXPECT_EQ(main.topMostViewController(), main.rootViewController());

    // Alone in her conference the host is still on its list, as herself.
    const QVariantList alone = ask("getVoiceRoomParticipants").value.toList();
    ASSERT_EQ(alone.size(), 1);
    EXPECT_EQ(alone.first().toMap().value("participantId"), view->participantId());
    EXPECT_EQ(alone.first().toMap().value("jwtId"), "100");

    // Bob joins from another instance; the room hears of him with his record.
    RecordingDelegate bob;
    fetchToken("roomvr1", user("200", "Bob"), false);
    IMClientManager::sharedInstance().setLocalUserInfo(ann);
    bobManager = new ConferaMeetManager;
    bobManager->setDelegate(&bob);
    bobManager->voiceRoomMode = true;
    bobManager->startMeeting(nullptr, "roomvr1", QString(), "Bob", "200@tolvana.app", QString(), false, true);
    ASSERT_TRUE(testsupport::runUntil([&] { return eventTypes().contains("participantJoined"); }));
    const QString bobId = bobManager->conferaMeetView()->participantId();
    const QVariantMap joined = lastEvent("participantJoined");
    EXPECT_EQ(joined.value("participantId"), bobId);
    EXPECT_EQ(joined.value("jwtId"), "200");
    EXPECT_EQ(joined.value("email"), "200@tolvana.app");
    EXPECT_EQ(joined.value("displayName"), "Bob");
    EXPECT_EQ(joined.value("name"), "Bob");
    EXPECT_EQ(joined.value("audioMuted"), false);

    const QVariantList participants = ask("getVoiceRoomParticipants").value.toList();
    ASSERT_EQ(participants.size(), 2);
    EXPECT_EQ(participants.last().toMap().value("participantId"), bobId);
    EXPECT_EQ(participants.last().toMap().value("jwtId"), "200");

    // Own microphone.
    ask("setAudioMuted", QVariantMap { { "muted", true } });
    ASSERT_TRUE(testsupport::runUntil([&] { return eventTypes().contains("muteChanged"); }));
    EXPECT_EQ(lastEvent("muteChanged").value("muted"), true);
    EXPECT_FALSE(view->isMicrophoneCapturing());

    // Host-only commands from a user who does not host the room stay here.
    IMClientManager::sharedInstance().setLocalUserInfo(user("300", "Cy"));
    ask("kickVoiceRoomParticipant", QVariantMap { { "participantId", bobId } });
    ask("muteVoiceRoomParticipant", QVariantMap { { "participantId", bobId } });
    ask("endConferenceForAll");
    testsupport::drainEvents();
    EXPECT_TRUE(conference.commandLog().isEmpty());
    IMClientManager::sharedInstance().setLocalUserInfo(ann);

    ask("muteVoiceRoomParticipant", QVariantMap { { "participantId", bobId } });
    ASSERT_TRUE(testsupport::runUntil([&] { return bob.mutes == QList<bool> { true }; }));
    ask("kickVoiceRoomParticipant", QVariantMap { { "participantId", bobId } });
    ASSERT_TRUE(testsupport::runUntil([&] { return !bob.terminated.isEmpty(); }));
    ASSERT_TRUE(testsupport::runUntil([&] { return eventTypes().contains("participantLeft"); }));
    EXPECT_EQ(lastEvent("participantLeft").value("participantId"), bobId);

    // Hanging up: the conference goes half a second later, then the session is set for live listening.
    testsupport::VirtualTime& time = useVirtualTime();
    media::AudioSession::sharedInstance().setCategory(media::AudioSession::Category::PlayAndRecord, 0);
    QPointer<ConferaMeetManager> managerGuard(manager);
    ask("hangUpVoiceRoom");
    ASSERT_TRUE(testsupport::runUntil([&] { return eventTypes().contains("conferenceTerminated"); }));
    EXPECT_EQ(lastEvent("conferenceTerminated").value("muted"), true);
    EXPECT_TRUE(room->voiceRoomManager()) << "kept for half a second";
    time.advance(VR::kReleaseDelayMs);
    testsupport::drainEvents();
    EXPECT_FALSE(room->voiceRoomManager());
    ASSERT_TRUE(testsupport::runUntil([&] { return !managerGuard; }));
    ASSERT_TRUE(testsupport::runUntil(
        [] { return media::AudioSession::sharedInstance().category() == media::AudioSession::Category::Playback; }));
    EXPECT_TRUE(media::AudioSession::sharedInstance().categoryOptions() & media::AudioSession::MixWithOthers);
    EXPECT_TRUE(media::AudioSession::sharedInstance().isActive());
}

// What the conference reports reaches the room's page in the words the page
// reads: the dominant speaker's id (empty when nobody), the levels as JSON
// text, and a mute it reports is what the page hears when it asks, until a new
// join starts unmuted.
TEST_F(VoiceRoomHostTest, TheConferencesReportsReachThePageInItsWords)
{
    meeting.createRoom("vr1", "100", "Ann");
    VR* room = open(roomData("100"));
    ASSERT_TRUE(room);
    const QVariantMap launch { { "roomId", "room-vr1" }, { "isVoiceRoomAudio", true }, { "isHost", true } };
    ask("launchMeeting", launch);
    ASSERT_TRUE(testsupport::runUntil([&] { return eventTypes().contains("conferenceJoined"); }));
    ConferaMeetManager* manager = room->voiceRoomManager();
    ASSERT_TRUE(manager);

    manager->dominantSpeakerChanged({ { "participantId", "p-bob" } });
    ASSERT_TRUE(testsupport::runUntil([&] { return eventTypes().contains("dominantSpeakerChanged"); }));
    EXPECT_EQ(lastEvent("dominantSpeakerChanged").value("userId"), "p-bob");
    events.clear();
    manager->dominantSpeakerChanged({});
    ASSERT_TRUE(testsupport::runUntil([&] { return eventTypes().contains("dominantSpeakerChanged"); }));
    EXPECT_EQ(lastEvent("dominantSpeakerChanged").value("userId"), "") << "nobody speaks";

    manager->audioLevelChanged({ { "levels", QVariantMap { { "p-bob", 0.5 } } } });
    ASSERT_TRUE(testsupport::runUntil([&] { return eventTypes().contains("audioLevelsChanged"); }));
    EXPECT_EQ(lastEvent("audioLevelsChanged").value("levels"), R"({"p-bob":0.5})");

    // The conference mutes her (a moderator, say): the page asking hears it.
    manager->audioMutedChanged({ { "muted", true } });
    EXPECT_EQ(ask("getVoiceRoomMuteState").value, (QVariantMap { { "muted", true } }));
    ASSERT_TRUE(testsupport::runUntil([&] { return eventTypes().contains("muteChanged"); }));
    EXPECT_EQ(lastEvent("muteChanged").value("muted"), true);

    // A new join starts with the microphone on.
    events.clear();
    const void* first = manager;
    ask("launchMeeting", launch);
    ASSERT_TRUE(testsupport::runUntil([&] { return room->voiceRoomManager() && room->voiceRoomManager() != first; }));
    EXPECT_EQ(ask("getVoiceRoomMuteState").value, (QVariantMap { { "muted", false } }));
    ASSERT_TRUE(testsupport::runUntil([&] { return eventTypes().contains("conferenceJoined"); }));
}

TEST_F(VoiceRoomHostTest, ClosingTheRoomReleasesTheMicrophoneAndTheConference)
{
    VR* room = open(roomData("100"));
    ask("launchMeeting", QVariantMap { { "roomId", "vr2" }, { "isVoiceRoomAudio", true } });
    ASSERT_TRUE(testsupport::runUntil([&] { return eventTypes().contains("conferenceJoined"); }));
    QPointer<conference::ConferaMeetView> view(room->voiceRoomManager()->conferaMeetView());
    ASSERT_TRUE(view && view->isMicrophoneCapturing());
    ASSERT_EQ(conference.members("vr2").size(), 1);

    // A second audio launch replaces the conference: the old one is taken down first.
    ask("launchMeeting", QVariantMap { { "roomId", "vr2" }, { "isVoiceRoomAudio", true } });
    ASSERT_TRUE(testsupport::runUntil([&] { return !view; }));
    ASSERT_TRUE(testsupport::runUntil([&] {
        return room->voiceRoomManager() && room->voiceRoomManager()->conferaMeetView()
            && room->voiceRoomManager()->conferaMeetView()->state() == conference::ConferaMeetView::State::Joined;
    }));
    view = room->voiceRoomManager()->conferaMeetView();

    VR::closeIfActive();
    EXPECT_FALSE(view && view->isMicrophoneCapturing());
    ASSERT_TRUE(testsupport::runUntil([&] { return !view && conference.members("vr2").isEmpty(); }));
    for (const auto* v : conference::ConferaMeetView::allViews())
        EXPECT_FALSE(v->isMicrophoneCapturing() || v->isCameraCapturing());
}

TEST_F(VoiceRoomHostTest, LaunchWithoutVoiceRoomAudioJoinsAMeetingWithTheCameraOff)
{
    open(roomData("100"));
    EXPECT_EQ(ask("launchMeeting", QVariantMap { { "roomId", "Plain" } }).value, true);
    ASSERT_TRUE(testsupport::runUntil([] {
        ConferaMeetManager* m = MeetingHelper::currentManager();
        return m && m->conferaMeetView() && m->conferaMeetView()->state() == conference::ConferaMeetView::State::Joined;
    }));
    conference::ConferaMeetView* view = MeetingHelper::currentManager()->conferaMeetView();
    EXPECT_EQ(view->roomName(), "plain");
    EXPECT_TRUE(view->isVideoMuted());
    EXPECT_FALSE(view->isAudioMuted());
    EXPECT_EQ(VR::currentInstance()->voiceRoomManager(), nullptr);
}

TEST_F(VoiceRoomHostTest, MiniWindowShowsDebouncesDragsAndRestores)
{
    testsupport::VirtualTime& time = useVirtualTime();
    fakehttp::HttpServer images;
    ASSERT_TRUE(images.listen(0));
    QImage face(40, 40, QImage::Format_RGB32);
    face.fill(QColor(0xF2, 0xA0, 0x3C));
    QByteArray png;
    QBuffer buffer(&png);
    face.save(&buffer, "PNG");
    images.route("GET", "/face.png",
        [png](const fakehttp::Request&) { return fakehttp::Response::make(200, png, "image/png"); });

    open(roomData("100"));
    ApplicationWindow* window = VR::voiceRoomWindow();
    ask("minimize",
        QVariantMap { { "title", "Friday Night Jazz Lounge with a long name" }, { "isListener", true },
            { "isLive", true }, { "hostAvatar", images.baseUrl() + "/face.png" } });
    ASSERT_TRUE(testsupport::runUntil([] { return VR::miniWindow(); }));
    VoiceRoomMiniWindow* mini = VR::miniWindow();
    EXPECT_EQ(WindowLevel::of(window), WindowLevel::kNormal - 1);
    EXPECT_TRUE(window->isVisible()) << "the room keeps running behind";
    EXPECT_TRUE(main.isKeyWindow());
    EXPECT_EQ(mini->parentWidget(), main.contentView());
    EXPECT_EQ(mini->geometry(), QRect(16, 80, 210, 64));
    EXPECT_EQ(mini->findChild<QLabel*>("voiceRoomMini.status")->text(), "正在收听直播");
    EXPECT_TRUE(mini->isPulsing());
    EXPECT_TRUE(mini->showsMeter());
    EXPECT_EQ(mini->findChild<QLabel*>("voiceRoomMini.title")->width(), 210 - 108);
    ASSERT_TRUE(testsupport::runUntil([&] { return mini->hasAvatar(); }));
    testsupport::screenshot(main.contentView(), "voice-room-mini-window");

    // A second minimize within 0.8 s is ignored; one after that rebuilds the card.
    time.advance(500);
    ask("minimize", QVariantMap { { "title", "Other" } });
    testsupport::drainEvents();
    EXPECT_EQ(VR::miniWindow(), mini);
    time.advance(500);
    ask("minimize", QVariantMap { { "title", "Other" }, { "nativeAudioActive", false } });
    ASSERT_TRUE(testsupport::runUntil([&] { return VR::miniWindow() && VR::miniWindow() != mini; }));
    mini = VR::miniWindow();
    EXPECT_EQ(mini->findChild<QLabel*>("voiceRoomMini.status")->text(), "语音房保活中");
    EXPECT_FALSE(mini->isPulsing());
    EXPECT_EQ(mini->ringOpacity(), 0);
    EXPECT_EQ(mini->findChild<QLabel*>("voiceRoomMini.title")->width(), 210 - 74);

    // Dragging past the edges leaves it 8 points inside.
    QWidget* host = main.contentView();
    VR::miniWindowPanned(QPoint(-1000, -1000));
    EXPECT_EQ(mini->pos(), QPoint(8, 8));
    VR::miniWindowPanned(QPoint(5000, 5000));
    EXPECT_EQ(mini->pos(), QPoint(host->width() - mini->width() - 8, host->height() - 64 - 8));
    QTest::mousePress(mini, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(mini, QPoint(-20, -30));
    QTest::mouseRelease(mini, Qt::LeftButton, {}, QPoint(-20, -30));
    EXPECT_TRUE(VR::miniWindow()) << "a drag is no tap";

    // A tap brings the room back.
    QTest::mouseClick(mini, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(VR::miniWindow(), nullptr);
    EXPECT_EQ(WindowLevel::of(window), WindowLevel::kNormal + 1);
    EXPECT_TRUE(window->isKeyWindow());

    // Minimized again, opening the room restores it.
    time.advance(1000);
    ask("minimize");
    ASSERT_TRUE(testsupport::runUntil([] { return VR::miniWindow(); }));
    VR::openWithData({});
    EXPECT_EQ(VR::miniWindow(), nullptr);
    EXPECT_EQ(WindowLevel::of(window), WindowLevel::kNormal + 1);
}

TEST(VoiceRoomMiniCard, StatusWidthAndAvatarRules)
{
    struct Case {
        QVariantMap args;
        QString status;
        bool active;
    };
    const QList<Case> cases { { { { "isListener", true }, { "isLive", true } }, "正在收听直播", true },
        { { { "nativeAudioActive", true } }, "连麦保持中", true },
        { { { "isListener", true } }, "语音房保活中", false }, { { { "isLive", true } }, "语音房保活中", false },
        { {}, "语音房保活中", false } };
    for (const Case& c : cases) {
        const VoiceRoomMiniCard card = VoiceRoomMiniCard::fromArguments(c.args);
        EXPECT_EQ(card.statusText(), c.status);
        EXPECT_EQ(card.audioActive(), c.active);
    }
    EXPECT_EQ(VoiceRoomMiniCard::fromArguments({}).title, "语音房间");
    EXPECT_EQ(VoiceRoomMiniCard::width(200), 168);
    EXPECT_EQ(VoiceRoomMiniCard::width(390), 210);
    EXPECT_EQ(VoiceRoomMiniCard::barFrame(1), QRectF(7.5, 4.8, 3, 19.2));
    EXPECT_DOUBLE_EQ(VoiceRoomMiniCard::barHeight(2), 13.2);
    EXPECT_EQ(VoiceRoomMiniCard::dragged(QRect(100, 100, 210, 64), 0, -500, QSize(390, 844), 47, 34).topLeft(),
        QPoint(100, 55));
    EXPECT_EQ(
        VoiceRoomMiniCard::dragged(QRect(100, 100, 210, 64), 0, 900, QSize(390, 844), 47, 34).y(), 844 - 64 - 34 - 8);
    for (const auto& [address, ok] :
        QList<std::pair<QString, bool>> { { "https://a.example/x.png", true }, { "http://a.example/x.png", true },
            { "file:///etc/passwd", false }, { "qrc:/x.png", false }, { "", false } })
        EXPECT_EQ(VoiceRoomMiniCard::isFetchableAvatar(address), ok) << address.toStdString();
}

TEST_F(VoiceRoomHostTest, AudioSessionAndInterruptions)
{
    testsupport::VirtualTime& time = useVirtualTime();
    media::AudioSession& session = media::AudioSession::sharedInstance();
    VR* room = open(roomData("100"));
    room->prepareLivePlaybackAudioSession();
    EXPECT_EQ(session.category(), media::AudioSession::Category::Playback);
    const int activations = session.attempts(media::AudioSession::Step::Active);
    room->prepareLivePlaybackAudioSession();
    EXPECT_EQ(session.attempts(media::AudioSession::Step::Active), activations) << "already playback: untouched";

    // Failed steps are logged and the rest still runs.
    session.setCategory(media::AudioSession::Category::PlayAndRecord, 0);
    session.failNext(media::AudioSession::Step::Mode, 1);
    testsupport::LogCapture log;
    room->prepareLivePlaybackAudioSession();
    EXPECT_TRUE(log.contains("default mode failed"));
    EXPECT_EQ(session.category(), media::AudioSession::Category::Playback);
    EXPECT_TRUE(session.isActive());

    media::AudioSession::postInterruption(media::AudioSession::kInterruptionBegan);
    ASSERT_TRUE(testsupport::runUntil([&] { return eventTypes().contains("livePlaybackInterrupted"); }));
    EXPECT_EQ(lastEvent("livePlaybackInterrupted").value("source"), "ios_interruption");

    session.setCategory(media::AudioSession::Category::SoloAmbient, 0);
    media::AudioSession::postInterruption(media::AudioSession::kInterruptionEnded, 0);
    ASSERT_TRUE(testsupport::runUntil([&] { return eventTypes().contains("livePlaybackInterruptionEnded"); }));
    EXPECT_EQ(lastEvent("livePlaybackInterruptionEnded").value("shouldResume"), false);
    time.advance(VR::kResumeDelayMs - 1);
    EXPECT_EQ(session.category(), media::AudioSession::Category::SoloAmbient);
    time.advance(1);
    ASSERT_TRUE(testsupport::runUntil([&] { return session.category() == media::AudioSession::Category::Playback; }));
    media::AudioSession::postInterruption(media::AudioSession::kInterruptionEnded, media::AudioSession::kShouldResume);
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return lastEvent("livePlaybackInterruptionEnded").value("shouldResume") == true; }));
}
