#include "FakeMeetingServer.h"
#include "RoomTestSupport.h"
#include "harness/TestSupport.h"
#include "voiceroom/VoiceRoomPageState.h"

#include <QCoroTask>
#include <gtest/gtest.h>

using namespace voiceroom;
using testsupport::runUntil;

namespace {

class ConferenceAudio : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        fakemeeting::Room& room
            = server.createRoom(QStringLiteral("r1"), QStringLiteral("host"), QStringLiteral("Hostess"));
        room.seats.append(fakemeeting::FakeMeetingServer::seat(1, QStringLiteral("sam"), QStringLiteral("Sam")));
    }

    // A page whose snapshot is loaded but which opened no socket. A seated
    // guest's first load counts as being let onto the seat (message and audio
    // join); what that left behind is cleared.
    std::unique_ptr<VoiceRoomPageState> open(const QString& userId)
    {
        VoiceRoomPageState::Args args;
        args.meeting.meetingId = QStringLiteral("r1");
        args.meeting.roomId = QStringLiteral("room-r1");
        args.userId = userId;
        args.nickname = userId;
        args.apiBaseUrl = server.apiBaseUrl();
        auto page = std::make_unique<VoiceRoomPageState>(args, &native);
        QObject::connect(
            page.get(), &VoiceRoomPageState::message, [this](const QString& text) { messages.append(text); });
        page->_loadSnapshot();
        EXPECT_TRUE(runUntil([&] {
            time.advance(50);
            return page->_snapshot && !page->_snapshotLoading;
        }));
        page->_speakerAudioConnecting = false;
        native.methods.clear();
        native.arguments.clear();
        messages.clear();
        return page;
    }

    // Runs a room coroutine to its end, moving virtual time for its waits.
    void settle(QCoro::Task<void> task)
    {
        bool done = false;
        [](QCoro::Task<void> t, bool* flag) -> QCoro::Task<void> {
            co_await std::move(t);
            *flag = true;
        }(std::move(task), &done);
        EXPECT_TRUE(runUntil([&] {
            time.advance(50);
            return done;
        }));
    }

    static QVariantMap participant(const char* pid, const char* jwt, const char* email = "")
    {
        return { { QStringLiteral("participantId"), QLatin1String(pid) },
            { QStringLiteral("jwtId"), QLatin1String(jwt) }, { QStringLiteral("email"), QLatin1String(email) },
            { QStringLiteral("displayName"), QStringLiteral("n") } };
    }

    testsupport::VirtualTime time;
    fakemeeting::FakeMeetingServer server;
    roomtest::FakeNative native;
    QStringList messages;
};

} // namespace

TEST(ConferaParticipant, ReadsMapsAndTellsBotsApart)
{
    struct Case {
        QVariantMap map;
        bool bot;
        bool muted;
    } cases[] = {
        { { { QStringLiteral("participantId"), QStringLiteral("p1") } }, true, false },
        { { { QStringLiteral("participantId"), QStringLiteral("p1") }, { QStringLiteral("jwtId"), QStringLiteral("u") },
              { QStringLiteral("audioMuted"), QStringLiteral("true") } },
            false, false },
        { { { QStringLiteral("participantId"), QStringLiteral("p1") }, { QStringLiteral("name"), QStringLiteral("x") },
              { QStringLiteral("audioMuted"), true } },
            false, true },
        { { { QStringLiteral("participantId"), QStringLiteral("p1") },
              { QStringLiteral("displayName"), QStringLiteral("VRBgmBot") } },
            true, false },
        { { { QStringLiteral("participantId"), QStringLiteral("p1") },
              { QStringLiteral("email"), QStringLiteral("vrbridge@meet.local") } },
            true, false },
    };
    for (const Case& c : cases) {
        const auto info = VoiceRoomConferaParticipantInfo::fromMap(c.map);
        EXPECT_EQ(info.isSystemBot(), c.bot) << info.displayName.toStdString() << info.email.toStdString();
        EXPECT_EQ(info.audioMuted, c.muted);
    }
}

TEST_F(ConferenceAudio, ThreeEmptyAnswersWhileOnTheAudioEndItSilently)
{
    auto sam = open(QStringLiteral("sam"));
    ASSERT_TRUE(sam->_isSpeaker());
    sam->_conferenceAudioOn = true;
    native.answers.insert(QStringLiteral("hangUpVoiceRoom"), true);

    native.answers.insert(QStringLiteral("getVoiceRoomParticipants"), QVariantList { participant("p1", "sam") });
    settle(sam->_refreshConferaParticipants());
    ASSERT_EQ(sam->_conferaParticipants.size(), 1);

    // An empty answer while participants are known keeps them; two do not end anything.
    native.answers.insert(QStringLiteral("getVoiceRoomParticipants"), QVariantList {});
    settle(sam->_refreshConferaParticipants());
    settle(sam->_refreshConferaParticipants());
    EXPECT_EQ(sam->_conferaParticipants.size(), 1);
    EXPECT_TRUE(sam->_conferenceAudioOn);
    EXPECT_EQ(sam->_emptyParticipantRefreshes, 2);

    settle(sam->_refreshConferaParticipants());
    EXPECT_FALSE(sam->_conferenceAudioOn);
    EXPECT_TRUE(sam->_conferaParticipants.isEmpty());
    const int hangUp = int(native.methods.indexOf(QStringLiteral("hangUpVoiceRoom")));
    ASSERT_GE(hangUp, 0);
    EXPECT_GT(native.methods.lastIndexOf(QStringLiteral("prepareLivePlaybackAudio")), hangUp);
    ASSERT_TRUE(runUntil([&] {
        return !server.requestsTo(QStringLiteral("DELETE"), QStringLiteral("/voice-rooms/r1/seat/sam")).isEmpty();
    }));
}

TEST_F(ConferenceAudio, DominantSpeakerMapsParksAndDecays)
{
    auto host = open(QStringLiteral("host"));
    // Nobody known and nobody joining: the host takes the id as its own.
    host->_applyDominantSpeaker(QStringLiteral("pX"));
    EXPECT_EQ(host->_selfParticipantId, "pX");
    EXPECT_DOUBLE_EQ(host->_audioLevels.value(QStringLiteral("host")), 1.0);
    for (int tick = 1; tick <= 22; ++tick)
        time.advance(120);
    EXPECT_TRUE(host->_audioLevels.contains(QStringLiteral("host"))) << "still above 0.02 after 22 ticks";
    time.advance(120);
    EXPECT_TRUE(host->_audioLevels.isEmpty());
    EXPECT_FALSE(host->audioDecayRunning());

    // An unknown id with participants known is parked until a refresh maps it.
    host->_applyDominantSpeaker(QStringLiteral("p2"));
    EXPECT_EQ(host->_pendingDominantPid, "p2");
    native.answers.insert(
        QStringLiteral("getVoiceRoomParticipants"), QVariantList { participant("p2", "", "sam@tolvana.app") });
    host->_joiningUserIds.insert(QStringLiteral("sam"));
    settle(host->_refreshConferaParticipants(true));
    EXPECT_FALSE(host->_pendingDominantPid);
    EXPECT_DOUBLE_EQ(host->_audioLevels.value(QStringLiteral("sam")), 1.0);
    EXPECT_TRUE(host->_joiningUserIds.isEmpty()) << "the e-mail names the joining user";
    ASSERT_TRUE(runUntil([&] {
        return !server.requestsTo(QStringLiteral("POST"), QStringLiteral("/voice-rooms/r1/dominant-speaker")).isEmpty();
    }));
}

TEST_F(ConferenceAudio, AJoinThatTimesOutIsRetriedOnceThenGivenUp)
{
    auto sam = open(QStringLiteral("sam"));
    native.answers.insert(QStringLiteral("hangUpVoiceRoom"), true);
    sam->_speakerAudioConnecting = true;
    sam->_enterAudio();
    EXPECT_EQ(native.count(QStringLiteral("launchMeeting")), 1);
    time.advance(20000);
    time.advance(900);
    EXPECT_EQ(native.count(QStringLiteral("launchMeeting")), 2) << "one automatic retry after a hang-up";
    EXPECT_EQ(sam->_audioRetryCount, 1);
    time.advance(20000);
    EXPECT_EQ(native.count(QStringLiteral("launchMeeting")), 2);
    EXPECT_EQ(messages, QStringList { QStringLiteral("音频连接超时，如无声音请重新申请上麦") });
    EXPECT_FALSE(sam->_speakerAudioConnecting);

    // A room without its room id cannot join the audio at all.
    VoiceRoomPageState::Args args;
    args.meeting.meetingId = QStringLiteral("r1");
    args.userId = QStringLiteral("sam");
    args.apiBaseUrl = server.apiBaseUrl();
    VoiceRoomPageState broken(args, &native);
    QStringList said;
    QObject::connect(&broken, &VoiceRoomPageState::message, [&](const QString& t) { said.append(t); });
    broken._enterAudio();
    EXPECT_EQ(said, QStringList { QStringLiteral("房间 ID 无效，无法进入音频") });
}

TEST_F(ConferenceAudio, MuteShowsMutedOnlyOnceTheMicrophoneIsThenRecordsTheSeat)
{
    auto sam = open(QStringLiteral("sam"));
    QStringList said;
    QObject::connect(sam.get(), &VoiceRoomPageState::message, [&](const QString& t) { said.append(t); });
    // The native side refuses (no conference) or the call fails: the
    // microphone is live, so the page does not say muted, nor the seat.
    settle(sam->_toggleMuteSelf());
    EXPECT_EQ(native.count(QStringLiteral("setAudioMuted")), 1);
    EXPECT_FALSE(sam->_selfMuted);
    EXPECT_FALSE(server.room(QStringLiteral("r1")).seats[1].value(QStringLiteral("is_muted")).toBool());
    EXPECT_EQ(said, QStringList { QStringLiteral("静音失败，请稍后重试") });

    native.answers.insert(QStringLiteral("setAudioMuted"), QVariant());
    settle(sam->_toggleMuteSelf());
    EXPECT_TRUE(sam->_selfMuted);
    EXPECT_EQ(native.arguments[native.methods.indexOf(QStringLiteral("setAudioMuted"))].toMap().value(
                  QStringLiteral("muted")),
        true);
    EXPECT_TRUE(server.room(QStringLiteral("r1")).seats[1].value(QStringLiteral("is_muted")).toBool());
    EXPECT_TRUE(sam->_mySeat()->isMuted) << "the snapshot was reloaded";

    // A listener holds no seat: nothing happens.
    auto lee = open(QStringLiteral("lee"));
    settle(lee->_toggleMuteSelf());
    EXPECT_FALSE(lee->_selfMuted);
    EXPECT_EQ(native.count(QStringLiteral("setAudioMuted")), 0);

    // The listener's arrival is reported once, even across loads.
    settle(lee->_loadSnapshot());
    ASSERT_TRUE(runUntil([&] { return server.room(QStringLiteral("r1")).listeners.size() == 1; }));
    EXPECT_EQ(server.requestsTo(QStringLiteral("POST"), QStringLiteral("/voice-rooms/r1/listener/join")).size(), 1);
}
