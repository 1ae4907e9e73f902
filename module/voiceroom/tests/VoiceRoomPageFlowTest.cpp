// A room with a host and two listeners, each its own client against the
// meeting server fake: starting and stopping the live, requests to speak,
// seats taken and left, mute and kick, and the host-only controls.
#include "FakeMeetingServer.h"
#include "RoomTestSupport.h"
#include "harness/TestSupport.h"
#include "os/Config.h"
#include "voiceroom/VoiceRoomHostPanels.h"
#include "voiceroom/VoiceRoomPageState.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

using namespace voiceroom;
using testsupport::runUntil;

namespace {

// Confirms (or refuses) every dialog and remembers their titles.
struct Prompter : VoiceRoomPrompter {
    bool answer = true;
    QList<VoiceRoomDialog> asked;
    QCoro::Task<bool> confirm(VoiceRoomDialog dialog) override
    {
        asked.append(dialog);
        co_return answer;
    }
    QStringList titles() const
    {
        QStringList t;
        for (const VoiceRoomDialog& d : asked)
            t.append(d.title);
        return t;
    }
};

struct Client {
    roomtest::FakeNative native;
    std::shared_ptr<Prompter> prompter = std::make_shared<Prompter>();
    std::unique_ptr<VoiceRoomPageState> page;
    QStringList messages;

    VoiceRoomPageState* operator->() const { return page.get(); }
    // The host's call into the room, as the native side makes it.
    QVariant event(const QString& type, QVariantMap arguments = {})
    {
        arguments.insert(QStringLiteral("type"), type);
        return QCoro::waitFor(page->_onNativeMethodCall(QStringLiteral("onVoiceRoomEvent"), arguments));
    }
};

QVariantMap participant(const QString& pid, const QString& userId, bool muted = false)
{
    return { { QStringLiteral("participantId"), pid }, { QStringLiteral("jwtId"), userId },
        { QStringLiteral("displayName"), userId }, { QStringLiteral("audioMuted"), muted } };
}

class VoiceRoomFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        fakemeeting::Room& room
            = server.createRoom(QStringLiteral("r1"), QStringLiteral("host"), QStringLiteral("Hostess"));
        room.roomId = QStringLiteral("room-r1");
        room.hlsStreamUrl = QStringLiteral("http://127.0.0.1:1/live/r1.m3u8");
    }

    Client& open(const QString& userId)
    {
        clients.push_back(std::make_unique<Client>());
        Client* client = clients.back().get();
        VoiceRoomPageState::Args args;
        args.meeting.meetingId = QStringLiteral("r1");
        args.meeting.roomId = QStringLiteral("room-r1");
        args.meeting.name = QStringLiteral("Evening room");
        args.userId = userId;
        args.nickname = userId;
        args.apiBaseUrl = server.apiBaseUrl();
        args.authToken = server.issueToken(userId);
        client->page = std::make_unique<VoiceRoomPageState>(args, &client->native);
        client->page->setPrompter(client->prompter);
        for (const char* method :
            { "launchMeeting", "hangUpVoiceRoom", "endConferenceForAll", "kickVoiceRoomParticipant",
                "muteVoiceRoomParticipant", "minimize", "closeVoiceRoom", "prepareLivePlaybackAudio" })
            client->native.answers.insert(QLatin1String(method), true);
        QObject::connect(client->page.get(), &VoiceRoomPageState::message,
            [client](const QString& text) { client->messages.append(text); });
        client->page->start();
        EXPECT_TRUE(runUntil([client] { return client->page->_snapshot && client->page->_wsConnected; }));
        return *client;
    }

    // Reloads until the condition holds (the 12 s reload, in virtual time).
    bool settle(Client& c, const std::function<bool()>& condition)
    {
        return runUntil([&] {
            if (condition())
                return true;
            if (!c->_snapshotLoading)
                c->_loadSnapshot();
            time.advance(50);
            return false;
        });
    }

    // Runs a room action to its end, moving the clock for its pauses.
    bool finish(QCoro::Task<void> task)
    {
        bool done = false;
        auto watch = [](QCoro::Task<void> t, bool* flag) -> QCoro::Task<void> {
            co_await std::move(t);
            *flag = true;
        };
        auto watched = watch(std::move(task), &done);
        return runUntil([&] {
            if (!done)
                time.advance(100);
            return done;
        });
    }

    // The host starts the live: confirm, conference joined, stream started.
    void startLive(Client& host)
    {
        host->_startRoom();
        ASSERT_EQ(host.native.count(QStringLiteral("launchMeeting")), 1);
        host.event(QStringLiteral("conferenceJoined"));
        ASSERT_TRUE(runUntil([&] {
            time.advance(100);
            return host->_isLive() && !host->_autoStartStreamPending;
        })) << host.messages.join(QLatin1Char('|')).toStdString();
    }

    testsupport::VirtualTime time;
    fakemeeting::FakeMeetingServer server;
    std::vector<std::unique_ptr<Client>> clients;
};

} // namespace

TEST_F(VoiceRoomFlow, HostStartsListenersTakeAndLeaveSeatsAndTheHostStops)
{
    Client& host = open(QStringLiteral("host"));
    Client& ann = open(QStringLiteral("ann"));
    Client& bob = open(QStringLiteral("bob"));

    // A listener cannot ask before the room is live.
    ann->_applyToSpeak();
    EXPECT_EQ(ann.messages.last(), QStringLiteral("语音房未开播，暂时无法申请上麦"));
    EXPECT_TRUE(ann.prompter->asked.isEmpty());

    // Start: the dialog, the conference join, then the stream 3.8 s later.
    host->_startRoom();
    EXPECT_EQ(host.prompter->titles(), QStringList { QStringLiteral("开启语音房") });
    EXPECT_TRUE(host->_roomStarting);
    EXPECT_EQ(host.native.count(QStringLiteral("launchMeeting")), 1);
    host->_stopRoom();
    EXPECT_EQ(host.prompter->asked.size(), 1) << "stop is refused while a start waits for the audio";
    host.event(QStringLiteral("conferenceJoined"));
    EXPECT_TRUE(host->_conferenceAudioOn);
    ASSERT_TRUE(runUntil([&] { return host->_autoStartStreamPending && !host->_roomStarting; }));
    time.advance(3700);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("POST"), QStringLiteral("/meetings/r1/stream/start")).isEmpty());
    time.advance(200);
    ASSERT_TRUE(runUntil([&] { return host->_isLive() && !host->_autoStartStreamPending; }));
    EXPECT_TRUE(host.messages.contains(QStringLiteral("语音房已开启，听众可收听")));
    ASSERT_TRUE(runUntil([&] {
        return !server.requestsTo(QStringLiteral("POST"), QStringLiteral("/voice-rooms/r1/confera-sync")).isEmpty();
    })) << "the host synchronises the conference once joined";

    // Ann and Bob ask; the host sees both requests.
    ASSERT_TRUE(settle(ann, [&] { return ann->_isLive(); }));
    ASSERT_TRUE(settle(bob, [&] { return bob->_isLive(); }));
    ann->_applyToSpeak();
    ASSERT_TRUE(runUntil([&] { return ann.messages.contains(QStringLiteral("申请已发送，等待主持人批准")); }));
    EXPECT_EQ(ann.prompter->titles(), QStringList { QStringLiteral("申请上麦") });
    bob->_applyToSpeak();
    ASSERT_TRUE(runUntil([&] { return bob.messages.contains(QStringLiteral("申请已发送，等待主持人批准")); }));
    ASSERT_TRUE(settle(host, [&] { return host->_snapshot->pendingRequests.size() == 2; }));

    // Approve Ann (joining mark until she is in the conference), reject Bob.
    ASSERT_TRUE(finish(host->_approveRequest(QStringLiteral("ann"))));
    EXPECT_TRUE(host->_joiningUserIds.contains(QStringLiteral("ann")));
    EXPECT_TRUE(host->joiningTimerRunning(QStringLiteral("ann")));
    // Ann's phone joins the conference as soon as it is asked to. The waits
    // move the clock, and the host's side may have moved it far: her room
    // asks again only once the audio time-out has passed since it asked.
    ASSERT_TRUE(settle(ann, [&] { return ann->_isSpeaker(); }));
    ASSERT_TRUE(runUntil([&] {
        if (ann.native.count(QStringLiteral("launchMeeting")) > 0)
            return true;
        time.advance(50);
        return false;
    }));
    const qsizetype asked = ann.native.methods.indexOf(QStringLiteral("launchMeeting"));
    const qsizetype askedAgain = ann.native.methods.indexOf(QStringLiteral("launchMeeting"), asked + 1);
    if (askedAgain >= 0)
        EXPECT_GE(ann.native.calledAt.at(askedAgain) - ann.native.calledAt.at(asked), 20000)
            << "asked again before the audio time-out";
    ann.event(QStringLiteral("conferenceJoined"));
    // The heartbeat starts once the joined room has read its participants
    // (whose answer it waits for on the clock, which the wait moves).
    EXPECT_TRUE(runUntil([&] {
        if (ann->speakerHeartbeatRunning())
            return true;
        time.advance(50);
        return false;
    }));
    ASSERT_TRUE(finish(host->_rejectRequest(QStringLiteral("bob"))));
    ASSERT_TRUE(settle(host, [&] { return host->_snapshot->pendingRequests.isEmpty(); }));
    ASSERT_TRUE(settle(bob, [&] { return bob.messages.contains(QStringLiteral("主持人已拒绝你的上麦申请")); }));
    host.event(QStringLiteral("participantJoined"), participant(QStringLiteral("p-ann"), QStringLiteral("ann")));
    EXPECT_FALSE(host->_joiningUserIds.contains(QStringLiteral("ann")));
    EXPECT_FALSE(host->joiningTimerRunning(QStringLiteral("ann")));

    // Mute: the conference participant and the seat on the server.
    ASSERT_TRUE(finish(host->_muteUser(QStringLiteral("ann"))));
    const int muteAt = host.native.methods.lastIndexOf(QStringLiteral("muteVoiceRoomParticipant"));
    ASSERT_GE(muteAt, 0);
    EXPECT_EQ(host.native.arguments[muteAt].toMap().value(QStringLiteral("participantId")), "p-ann");
    ASSERT_TRUE(settle(ann, [&] { return ann->_mySeat() && ann->_mySeat()->isMuted; }));

    // Kick: confirmed, the participant removed from the conference; its
    // departure frees the seat.
    VoiceRoomSeat annSeat = *ann->_mySeat();
    ASSERT_TRUE(finish(host->_confirmKickSpeaker(annSeat)));
    EXPECT_EQ(host.prompter->asked.last().kind, VoiceRoomDialog::Kind::Kick);
    EXPECT_EQ(host.messages.last(), QStringLiteral("ann 已被移出麦位"));
    const int kickAt = host.native.methods.lastIndexOf(QStringLiteral("kickVoiceRoomParticipant"));
    ASSERT_GE(kickAt, 0);
    EXPECT_EQ(host.native.arguments[kickAt].toMap().value(QStringLiteral("participantId")), "p-ann");
    host.event(QStringLiteral("participantLeft"), { { QStringLiteral("participantId"), QStringLiteral("p-ann") } });
    ASSERT_TRUE(settle(ann, [&] { return ann->_isListener(); }));
    EXPECT_EQ(server.room(QStringLiteral("r1")).seats.size(), 1);

    // Bob asks again, is approved and leaves by himself.
    bob->_applyToSpeak();
    ASSERT_TRUE(settle(host, [&] { return host->_snapshot->pendingRequests.size() == 1; }));
    ASSERT_TRUE(finish(host->_approveRequest(QStringLiteral("bob"))));
    ASSERT_TRUE(settle(bob, [&] { return bob->_isSpeaker(); }));
    ASSERT_TRUE(finish(bob->_leaveSeatTapped()));
    ASSERT_TRUE(settle(bob, [&] { return bob->_isListener(); }));
    EXPECT_EQ(server.room(QStringLiteral("r1")).seats.size(), 1) << "only the host's seat is left";

    // Stop: the stream, the conference for all, a hang-up 2 s later.
    host->_stopRoom();
    EXPECT_EQ(host.prompter->asked.last().title, QStringLiteral("关闭语音房"));
    ASSERT_TRUE(runUntil([&] { return host.native.count(QStringLiteral("endConferenceForAll")) == 1; }));
    EXPECT_TRUE(host->_stoppingStream);
    EXPECT_TRUE(host.messages.contains(QStringLiteral("正在关闭语音房...")));
    time.advance(2000);
    ASSERT_TRUE(runUntil([&] { return !host->_stoppingStream; }));
    EXPECT_EQ(host.native.count(QStringLiteral("hangUpVoiceRoom")), 1);
    EXPECT_FALSE(host->_conferenceAudioOn);
    EXPECT_EQ(host.messages.last(), QStringLiteral("语音房已关闭"));
    ASSERT_TRUE(settle(host, [&] { return !host->_isLive(); }));
    ASSERT_TRUE(settle(ann, [&] { return ann->_stoppedByHost; }));
    ASSERT_TRUE(settle(bob, [&] { return bob->_stoppedByHost; }));
}

TEST_F(VoiceRoomFlow, StartFailureShowsTheServersTextAndRefusalsChangeNothing)
{
    Client& host = open(QStringLiteral("host"));
    host.prompter->answer = false;
    host->_startRoom();
    EXPECT_FALSE(host->_roomStarting);
    EXPECT_EQ(host.native.count(QStringLiteral("launchMeeting")), 0) << "a refused dialog starts nothing";

    host.prompter->answer = true;
    server.failNext(QStringLiteral("/meetings/r1/stream/start"), 500,
        QByteArrayLiteral("{\"success\":false,\"error\":\"推流服务繁忙\"}"));
    host->_startRoom();
    host.event(QStringLiteral("audioLevelsChanged"), { { QStringLiteral("levels"), QStringLiteral("[]") } });
    EXPECT_TRUE(host->_conferenceAudioOn) << "any conference event counts as joined";
    time.advance(3800);
    ASSERT_TRUE(runUntil([&] { return !host->_autoStartStreamPending; }));
    EXPECT_EQ(host.messages.last(), QStringLiteral("开启失败: 推流服务繁忙"));
    EXPECT_FALSE(host->_isLive());
    EXPECT_TRUE(host->_conferenceAudioOn) << "the conference stays joined for another try";

    // A second start skips the join and starts after 3.8 s.
    host->_startRoom();
    EXPECT_EQ(host.native.count(QStringLiteral("launchMeeting")), 1);
    time.advance(3800);
    ASSERT_TRUE(runUntil([&] { return host->_isLive(); }));
}

// The server refuses the host's stop: the live goes on for everybody, the
// conference included. While a stop waits for the server's answer, a start
// asks nothing and joins nothing.
TEST_F(VoiceRoomFlow, AStopTheServerRefusesEndsNothingAndNoStartRunsWhileAStopDoes)
{
    Client& host = open(QStringLiteral("host"));
    startLive(host);
    server.failNext(QStringLiteral("/meetings/r1/stream/stop"), 500,
        QByteArrayLiteral("{\"success\":false,\"error\":\"推流服务繁忙\"}"));
    host->_stopRoom();
    ASSERT_TRUE(runUntil([&] {
        time.advance(100);
        return !host->_stoppingStream;
    }));
    EXPECT_EQ(host.native.count(QStringLiteral("endConferenceForAll")), 0) << "the conference ended for everybody";
    EXPECT_EQ(host.native.count(QStringLiteral("hangUpVoiceRoom")), 0);
    EXPECT_TRUE(host->_conferenceAudioOn);
    EXPECT_FALSE(host.messages.contains(QStringLiteral("语音房已关闭")));
    EXPECT_TRUE(host.messages.contains(QStringLiteral("关闭失败: 请稍后重试"))) << "the refused stop is said";
    EXPECT_EQ(server.room(QStringLiteral("r1")).liveStatus, QStringLiteral("live"));
    EXPECT_TRUE(host->_isLive());

    const QString stop = QStringLiteral("/api/meetings/r1/stream/stop");
    server.http().holdAnswers(stop);
    host->_stopRoom();
    ASSERT_TRUE(runUntil([&] { return server.http().heldCount(stop) == 1; }));
    const qsizetype asked = host.prompter->asked.size();
    host->_startRoom();
    EXPECT_EQ(host.prompter->asked.size(), asked) << "a start was offered while the stop runs";
    EXPECT_FALSE(host->_roomStarting);
    EXPECT_FALSE(host->_autoStartStreamPending);
    server.http().releaseAnswers(stop);
    ASSERT_TRUE(runUntil([&] {
        time.advance(100);
        return !host->_stoppingStream;
    }));
    EXPECT_EQ(host.native.count(QStringLiteral("endConferenceForAll")), 1);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("POST"), QStringLiteral("/meetings/r1/stream/start")).size() == 1)
        << "only the first start reached the server";
}

// The server refuses a seat action: the room says so, and the request, the
// seat or the speaker stays where it was.
TEST_F(VoiceRoomFlow, ASeatActionTheServerRefusesIsToldAndChangesNothing)
{
    Client& host = open(QStringLiteral("host"));
    startLive(host);
    Client& ann = open(QStringLiteral("ann"));
    fakemeeting::Room& room = server.room(QStringLiteral("r1"));
    room.seats.append(fakemeeting::FakeMeetingServer::seat(2, QStringLiteral("bob"), QStringLiteral("Bob")));
    room.pendingRequests.append({ { QStringLiteral("user_id"), QStringLiteral("carl") } });
    Client& bob = open(QStringLiteral("bob"));
    ASSERT_TRUE(settle(bob, [&] { return bob->_isSpeaker(); }));
    ASSERT_TRUE(settle(ann, [&] { return ann->_isLive(); }));
    ann->_applyToSpeak();
    ASSERT_TRUE(runUntil([&] { return ann.messages.contains(QStringLiteral("申请已发送，等待主持人批准")); }));
    ASSERT_TRUE(settle(
        host, [&] { return host->_snapshot->pendingRequests.size() == 2 && host->_snapshot->seats.size() == 2; }));
    VoiceRoomSeat bobSeat;
    for (const VoiceRoomSeat& seat : host->_snapshot->seats)
        if (seat.userId == QLatin1String("bob"))
            bobSeat = seat;

    struct Case {
        const char* name;
        Client* by;
        QString path;
        std::function<QCoro::Task<void>()> act;
        QString told;
    };
    const Case cases[] = {
        { "approve", &host, QStringLiteral("/voice-rooms/r1/seat/approve"),
            [&] { return host->_approveRequest(QStringLiteral("carl")); }, QStringLiteral("上麦审批失败，请稍后重试") },
        { "reject", &host, QStringLiteral("/voice-rooms/r1/seat/reject"),
            [&] { return host->_rejectRequest(QStringLiteral("carl")); }, QStringLiteral("拒绝申请失败，请稍后重试") },
        { "kick", &host, QStringLiteral("/voice-rooms/r1/seat/bob"), [&] { return host->_confirmKickSpeaker(bobSeat); },
            QStringLiteral("踢出麦位失败，请稍后重试") },
        { "withdraw", &ann, QStringLiteral("/voice-rooms/r1/seat/request"), [&] { return ann->_cancelApply(); },
            QStringLiteral("取消申请失败，请稍后重试") },
        { "leave", &bob, QStringLiteral("/voice-rooms/r1/seat/bob"), [&] { return bob->_leaveSeatTapped(); },
            QStringLiteral("下麦失败，请稍后重试") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int asked = server.http().requestCount(QStringLiteral("/api") + c.path);
        server.failNext(c.path, 500, R"({"success":false,"error":"busy"})");
        ASSERT_TRUE(finish(c.act()));
        EXPECT_EQ(server.http().requestCount(QStringLiteral("/api") + c.path), asked + 1) << "the server was asked";
        EXPECT_EQ(c.by->messages.last(), c.told);
        EXPECT_EQ(room.pendingRequests.size(), 2);
        EXPECT_EQ(room.requestStatus.value(QStringLiteral("ann")), QStringLiteral("pending"));
        EXPECT_EQ(room.seats.size(), 2);
        EXPECT_FALSE(host->_joiningUserIds.contains(QStringLiteral("carl")));
    }
    EXPECT_FALSE(host.messages.contains(QStringLiteral("Bob 已被移出麦位")));
    EXPECT_TRUE(bob->_isSpeaker()) << "the seat the server kept is shown kept";
}

TEST_F(VoiceRoomFlow, HostOnlyControlsAreRefusedToOthers)
{
    Client& host = open(QStringLiteral("host"));
    startLive(host);
    Client& ann = open(QStringLiteral("ann"));
    fakemeeting::Room& room = server.room(QStringLiteral("r1"));
    room.messages.append({ { QStringLiteral("id"), 1 }, { QStringLiteral("content"), QStringLiteral("hi") } });
    room.seats.append(fakemeeting::FakeMeetingServer::seat(2, QStringLiteral("bob"), QStringLiteral("Bob")));
    room.pendingRequests.append({ { QStringLiteral("user_id"), QStringLiteral("carl") } });
    MeetingApiService& api = ann->api();
    const QString r1 = QStringLiteral("r1");
    const QString annId = QStringLiteral("ann");
    const QString bob = QStringLiteral("bob");

    // Ann names herself, and names the host; either way the server refuses.
    for (const QString& claimed : { annId, QStringLiteral("host") }) {
        SCOPED_TRACE(claimed.toStdString());
        EXPECT_FALSE(QCoro::waitFor(api.setVoiceRoomChatMuted(r1, claimed, true)));
        EXPECT_FALSE(QCoro::waitFor(api.clearVoiceRoomMessages(r1, claimed)));
        EXPECT_FALSE(QCoro::waitFor(api.approveSeatRequest(r1, claimed, QStringLiteral("carl"))));
        EXPECT_FALSE(QCoro::waitFor(api.rejectSeatRequest(r1, claimed, QStringLiteral("carl"))));
        EXPECT_FALSE(QCoro::waitFor(api.stopStream(r1, claimed)));
        EXPECT_FALSE(QCoro::waitFor(api.leaveSeat(r1, bob, claimed)));
        EXPECT_FALSE(QCoro::waitFor(api.muteSeat(r1, bob, claimed)));
        EXPECT_FALSE(
            QCoro::waitFor(api.updateVoiceRoomBackground(r1, claimed, QStringLiteral("#000000"), std::nullopt)));
    }
    EXPECT_FALSE(room.chatMuted);
    EXPECT_EQ(room.messages.size(), 1);
    EXPECT_EQ(room.pendingRequests.size(), 1);
    EXPECT_EQ(room.seats.size(), 2);
    EXPECT_EQ(room.liveStatus, QStringLiteral("live"));

    // The room's own controls do nothing for a listener.
    ASSERT_TRUE(finish(ann->_toggleChatMuted()));
    ASSERT_TRUE(finish(ann->_clearAllMessages()));
    EXPECT_TRUE(ann.prompter->asked.isEmpty());
    EXPECT_TRUE(hostSheetEntries(*ann.page).isEmpty());

    // The host's own chat controls work and follow the snapshot.
    ASSERT_TRUE(finish(host->_toggleChatMuted()));
    EXPECT_TRUE(room.chatMuted);
    EXPECT_EQ(host.messages.last(), QStringLiteral("已开启评论禁言，用户暂时无法评论"));
    ASSERT_TRUE(settle(host, [&] { return host->_snapshot->chatMuted; }));
    const QList<SheetEntry> entries = hostSheetEntries(*host.page);
    const auto chatEntry = std::find_if(
        entries.begin(), entries.end(), [](const SheetEntry& e) { return e.key == QLatin1String("unmuteChat"); });
    ASSERT_NE(chatEntry, entries.end());
    EXPECT_EQ(chatEntry->title, QStringLiteral("开启评论"));
    ASSERT_TRUE(finish(host->_clearAllMessages()));
    EXPECT_TRUE(room.messages.isEmpty());
    EXPECT_TRUE(host->_snapshot->messages.isEmpty());
    EXPECT_EQ(host.messages.last(), QStringLiteral("评论已全部清空"));
    server.failNext(QStringLiteral("/voice-rooms/r1/chat-permission"), 500);
    ASSERT_TRUE(finish(host->_toggleChatMuted()));
    EXPECT_EQ(host.messages.last(), QStringLiteral("解除评论禁言失败，请稍后重试"));
    EXPECT_FALSE(host->_togglingChatMute);
}
