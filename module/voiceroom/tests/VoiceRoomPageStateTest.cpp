#include "voiceroom/VoiceRoomPageState.h"

#include "FakeMeetingServer.h"
#include "RoomTestSupport.h"
#include "harness/TestSupport.h"
#include "os/Config.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace voiceroom;
using testsupport::runUntil;

namespace {

struct Client {
    roomtest::FakeNative native;
    roomtest::FakeAudience audience;
    std::unique_ptr<VoiceRoomPageState> page;
    QStringList messages;
};

class VoiceRoom : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        server.createRoom(QStringLiteral("r1"), QStringLiteral("host"), QStringLiteral("Hostess"));
    }

    std::unique_ptr<Client> open(const QString& userId, const QString& nickname, bool start = true)
    {
        auto client = std::make_unique<Client>();
        VoiceRoomPageState::Args args;
        args.meeting.meetingId = QStringLiteral("r1");
        args.meeting.roomId = QStringLiteral("room-r1");
        args.userId = userId;
        args.nickname = nickname;
        args.apiBaseUrl = server.apiBaseUrl();
        args.authToken = server.issueToken(userId);
        client->page = std::make_unique<VoiceRoomPageState>(args, &client->native, &client->audience);
        Client* raw = client.get();
        QObject::connect(
            raw->page.get(), &VoiceRoomPageState::message, [raw](const QString& text) { raw->messages.append(text); });
        if (start) {
            client->page->start();
            EXPECT_TRUE(runUntil([raw] { return raw->page->_snapshot && raw->page->_wsConnected; }));
        }
        return client;
    }

    static QStringList notices(const Client& client)
    {
        QStringList texts;
        for (const VoiceRoomMessage& notice : client.page->_systemNotices)
            texts.append(notice.content);
        return texts;
    }

    int snapshotLoads() const
    {
        return int(server.requestsTo(QStringLiteral("GET"), QStringLiteral("/voice-rooms/r1/snapshot")).size());
    }

    testsupport::VirtualTime time;
    fakemeeting::FakeMeetingServer server;
};

} // namespace

TEST_F(VoiceRoom, JoinApprovalRemovalAndExitAcrossTwoClients)
{
    auto host = open(QStringLiteral("host"), QStringLiteral("Hostess"));
    auto ann = open(QStringLiteral("ann"), QStringLiteral("<b>Ann</b>"));
    EXPECT_TRUE(host->page->_isHost());
    EXPECT_TRUE(host->page->_isSpeaker()) << "the host on its seat is a speaker too";
    EXPECT_TRUE(ann->page->_isListener());

    // The listener's arrival is reported once and announced to the room.
    ASSERT_TRUE(runUntil([&] { return notices(*host).contains(QStringLiteral("<b>Ann</b> 进入了房间")); }));
    EXPECT_TRUE(ann->page->_listenerJoinReported);
    ann->page->_loadSnapshot();
    ASSERT_TRUE(runUntil([&] { return !ann->page->_snapshotLoading; }));
    EXPECT_EQ(server.requestsTo(QStringLiteral("POST"), QStringLiteral("/voice-rooms/r1/listener/join")).size(), 1);

    // Asking, approval by the host, and the speaker's audio join.
    ASSERT_TRUE(QCoro::waitFor(ann->page->api().requestSeat(
        QStringLiteral("r1"), QStringLiteral("ann"), QStringLiteral("<b>Ann</b>"), QString())));
    ASSERT_TRUE(QCoro::waitFor(
        host->page->api().approveSeatRequest(QStringLiteral("r1"), QStringLiteral("host"), QStringLiteral("ann"))));
    ASSERT_TRUE(runUntil([&] { return ann->page->_isSpeaker(); }));
    EXPECT_EQ(ann->messages, QStringList { QStringLiteral("主持人已同意，正在连接音频...") });
    EXPECT_TRUE(ann->page->_speakerAudioConnecting);
    time.advance(300);
    ASSERT_EQ(ann->native.count(QStringLiteral("launchMeeting")), 1);
    const QVariantMap launch
        = ann->native.arguments[ann->native.methods.indexOf(QStringLiteral("launchMeeting"))].toMap();
    EXPECT_EQ(launch.value(QStringLiteral("roomId")), "room-r1");
    EXPECT_EQ(launch.value(QStringLiteral("isHost")), false);
    EXPECT_TRUE(ann->audience.destroys.contains(true)) << "a device on the conference must not play the stream";
    ASSERT_TRUE(runUntil([&] { return host->page->_mySeat() && host->page->_snapshot->seats.size() == 2; }));
    EXPECT_TRUE(notices(*host).contains(QStringLiteral("<b>Ann</b> 上麦了")));

    ann->native.answers.insert(QStringLiteral("hangUpVoiceRoom"), true);
    ann->page->onConferenceJoined();
    EXPECT_TRUE(ann->page->speakerHeartbeatRunning());
    // The first heartbeat goes at once; it must be answered before the seat goes,
    // or its refusal would take the guest off quietly first.
    ASSERT_TRUE(runUntil([&] {
        return server.requestsTo(QStringLiteral("POST"), QStringLiteral("/voice-rooms/r1/seat/ann/heartbeat")).size()
            == 1;
    }));
    testsupport::drainEvents(20);

    // The host frees the seat: the guest hangs up, is told, and falls back to listening.
    ASSERT_TRUE(QCoro::waitFor(
        host->page->api().leaveSeat(QStringLiteral("r1"), QStringLiteral("ann"), QStringLiteral("host"))));
    ASSERT_TRUE(runUntil([&] { return ann->messages.contains(QStringLiteral("你已被移出麦位")); }));
    // A load that left before the removal may answer after it; the reload the event asked for settles it.
    ASSERT_TRUE(runUntil([&] {
        time.advance(10);
        return !ann->page->_snapshotLoading && !ann->page->_snapshotReloadPending && ann->page->_isListener();
    }));
    EXPECT_FALSE(ann->page->_conferenceAudioOn);
    EXPECT_EQ(ann->native.count(QStringLiteral("hangUpVoiceRoom")), 1);
    EXPECT_FALSE(ann->page->speakerHeartbeatRunning());

    // A guest cannot free the host's seat, whatever ids it names.
    EXPECT_FALSE(QCoro::waitFor(
        ann->page->api().leaveSeat(QStringLiteral("r1"), QStringLiteral("host"), QStringLiteral("host"))));

    // Leaving: the listener's leave goes once, and the native screen closes each time.
    QCoro::waitFor(ann->page->_exitVoiceRoom());
    QCoro::waitFor(ann->page->_exitVoiceRoom());
    EXPECT_EQ(server.requestsTo(QStringLiteral("DELETE"), QStringLiteral("/voice-rooms/r1/listener/leave")).size(), 1);
    EXPECT_EQ(ann->native.count(QStringLiteral("closeVoiceRoom")), 2);

    // A host who is not live stops no stream and ends no conference.
    QCoro::waitFor(host->page->_exitVoiceRoom());
    EXPECT_TRUE(server.requestsTo(QStringLiteral("POST"), QStringLiteral("/meetings/r1/stream/stop")).isEmpty());
    EXPECT_EQ(host->native.count(QStringLiteral("endConferenceForAll")), 0);
    EXPECT_EQ(host->native.count(QStringLiteral("closeVoiceRoom")), 1);
}

TEST_F(VoiceRoom, SeatChangesLandBeforeTheirNoticeAndReload)
{
    server.room(QStringLiteral("r1"))
        .seats.append(fakemeeting::FakeMeetingServer::seat(4, QStringLiteral("carl"), QStringLiteral("CARL")));
    auto ann = open(QStringLiteral("ann"), QStringLiteral("Ann"));
    VoiceRoomPageState& page = *ann->page;
    // The room announces the listener's own arrival first.
    ASSERT_TRUE(runUntil([&] { return notices(*ann).contains(QStringLiteral("Ann 进入了房间")); }));
    // What the page shows at each step, in order: the user's own messages, and
    // each new notice with whether the seat it speaks of was there at that time.
    QStringList steps;
    qint64 lastNotice = page._systemNotices.last().id;
    QString seatOf;
    QObject::connect(&page, &VoiceRoomPageState::message, [&](const QString& text) { steps.append(text); });
    QObject::connect(&page, &VoiceRoomPageState::changed, [&] {
        if (page._systemNotices.isEmpty() || page._systemNotices.last().id == lastNotice)
            return;
        lastNotice = page._systemNotices.last().id;
        const bool seated = std::any_of(page._snapshot->seats.begin(), page._snapshot->seats.end(),
            [&](const VoiceRoomSeat& seat) { return seat.userId == seatOf; });
        steps.append(page._systemNotices.last().content
            + (seated ? QStringLiteral(" [seated]") : QStringLiteral(" [not seated]")));
    });
    // One event: what it shows, then the reload it asks for.
    const auto push = [&](const QString& uid, const QString& action, int seatIndex, const QStringList& expected) {
        seatOf = uid;
        steps.clear();
        const int loads = snapshotLoads();
        server.push(QStringLiteral("r1"), QStringLiteral("seat_changed"),
            QJsonObject { { QStringLiteral("userId"), uid }, { QStringLiteral("nickname"), uid.toUpper() },
                { QStringLiteral("action"), action }, { QStringLiteral("seatIndex"), seatIndex } });
        EXPECT_TRUE(runUntil([&] { return steps.size() >= expected.size(); })) << action.toStdString();
        EXPECT_EQ(steps.mid(0, expected.size()).join(QStringLiteral(" | ")).toStdString(),
            expected.join(QStringLiteral(" | ")).toStdString())
            << action.toStdString();
        EXPECT_TRUE(time.runUntil([&] { return snapshotLoads() > loads && !page._snapshotLoading; }))
            << action.toStdString();
    };

    push(QStringLiteral("bob"), QStringLiteral("approved"), 3, { QStringLiteral("BOB 上麦了 [seated]") });
    push(QStringLiteral("ann"), QStringLiteral("approved"), 2,
        { QStringLiteral("主持人已同意，正在连接音频..."), QStringLiteral("ANN 上麦了 [seated]") });
    server.room(QStringLiteral("r1")).seats.removeLast();
    push(QStringLiteral("carl"), QStringLiteral("left"), 4, { QStringLiteral("CARL 下麦了 [not seated]") });
}

TEST_F(VoiceRoom, LiveHostExitStopsTheStreamAndEndsTheConference)
{
    fakemeeting::Room& room = server.room(QStringLiteral("r1"));
    room.liveStatus = QStringLiteral("live");
    room.hlsStreamUrl = QStringLiteral("http://127.0.0.1/live.m3u8");
    auto host = open(QStringLiteral("host"), QStringLiteral("Hostess"));
    auto listener = open(QStringLiteral("bo"), QStringLiteral("Bo"));
    ASSERT_TRUE(host->page->_isLive());
    // The listener's arrival sets off snapshot loads; one still on the way when
    // the stream stops would answer after the stop and replace what it left.
    ASSERT_TRUE(runUntil([&] {
        return notices(*host).contains(QStringLiteral("Bo 进入了房间")) && listener->page->_listenerJoinReported;
    }));
    ASSERT_TRUE(runUntil([&] {
        time.advance(10);
        return !listener->page->_snapshotLoading && !listener->page->_snapshotReloadPending
            && !host->page->_snapshotLoading && !host->page->_snapshotReloadPending;
    }));
    testsupport::drainEvents(20);
    bool done = false;
    [](VoiceRoomPageState* page, bool* flag) -> QCoro::Task<void> {
        co_await page->_exitVoiceRoom();
        *flag = true;
    }(host->page.get(), &done);
    ASSERT_TRUE(runUntil([&] { return host->native.count(QStringLiteral("endConferenceForAll")) == 1; }));
    EXPECT_TRUE(host->page->_stoppingStream);
    // The stream stopped before the conference ended: the listener hears of it
    // before the clock moves on (the clock would also send off snapshot loads).
    ASSERT_TRUE(runUntil([&] { return listener->page->_stoppedByHost; }));
    time.advance(2000);
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_FALSE(host->page->_stoppingStream);
    EXPECT_EQ(host->native.count(QStringLiteral("closeVoiceRoom")), 1);

    // The listener hears of the end and keeps the room live for the HLS latency.
    ASSERT_TRUE(runUntil([&] { return listener->page->_stoppedByHost; }));
    EXPECT_TRUE(listener->page->_liveHold);
    EXPECT_TRUE(listener->page->_isLive());
    ASSERT_TRUE(listener->page->_snapshot && !listener->page->_snapshot->messages.isEmpty());
    EXPECT_EQ(listener->page->_snapshot->messages.last().content, "主持人已结束直播");
    EXPECT_LT(listener->page->_snapshot->messages.last().id, 0);
    time.advance(VoiceRoomPageState::kDefaultHlsDelayMs);
    ASSERT_TRUE(runUntil([&] { return !listener->page->_isLive(); }));
}

TEST_F(VoiceRoom, ALoadAfterTheStreamStopsKeepsTheRoomsOwnLinesInPlace)
{
    fakemeeting::Room& room = server.room(QStringLiteral("r1"));
    room.liveStatus = QStringLiteral("live");
    room.hlsStreamUrl = QStringLiteral("http://127.0.0.1/live.m3u8");
    room.messages.append(
        QJsonObject { { QStringLiteral("id"), 7 }, { QStringLiteral("user_id"), QStringLiteral("host") },
            { QStringLiteral("nickname"), QStringLiteral("Hostess") },
            { QStringLiteral("content"), QStringLiteral("hi") }, { QStringLiteral("created_at"), 1 } });
    auto bo = open(QStringLiteral("bo"), QStringLiteral("Bo"));
    VoiceRoomPageState& page = *bo->page;
    ASSERT_TRUE(runUntil([&] { return !page._snapshotLoading && !page._snapshotReloadPending; }));
    ASSERT_EQ(page._snapshot->messages.size(), 1);

    room.liveStatus = QStringLiteral("stopped");
    server.push(QStringLiteral("r1"), QStringLiteral("stream_status_changed"),
        QJsonObject {
            { QStringLiteral("liveStatus"), QStringLiteral("stopped") }, { QStringLiteral("stoppedByHost"), true } });
    ASSERT_TRUE(runUntil([&] { return page._stoppedByHost; }));
    ASSERT_EQ(page._snapshot->messages.size(), 2);
    // A later chat line comes with the next load, after the notice.
    room.messages.append(
        QJsonObject { { QStringLiteral("id"), 8 }, { QStringLiteral("user_id"), QStringLiteral("host") },
            { QStringLiteral("nickname"), QStringLiteral("Hostess") },
            { QStringLiteral("content"), QStringLiteral("bye") }, { QStringLiteral("created_at"), 2 } });
    const int loads = snapshotLoads();
    page._loadSnapshot();
    ASSERT_TRUE(runUntil([&] { return snapshotLoads() > loads && !page._snapshotLoading; }));
    QStringList shown;
    for (const VoiceRoomMessage& m : page._snapshot->messages)
        shown.append(m.content);
    EXPECT_EQ(shown.join(QStringLiteral(" | ")).toStdString(), "hi | 主持人已结束直播 | bye");
    EXPECT_LT(page._snapshot->messages[1].id, 0);
    EXPECT_TRUE(page._liveHold);
}

TEST_F(VoiceRoom, LoadsInFlightCollapseIntoOneMore)
{
    auto ann = open(QStringLiteral("ann"), QStringLiteral("Ann"), false);
    const int before = snapshotLoads();
    for (int i = 0; i < 4; ++i)
        ann->page->_loadSnapshot();
    ASSERT_TRUE(runUntil([&] { return snapshotLoads() == before + 2 && !ann->page->_snapshotLoading; }));
    testsupport::drainEvents();
    EXPECT_EQ(snapshotLoads(), before + 2);

    // Without a meeting id nothing loads and the page keeps loading.
    VoiceRoomPageState::Args args;
    args.userId = QStringLiteral("x");
    args.apiBaseUrl = server.apiBaseUrl();
    VoiceRoomPageState inert(args, &ann->native);
    inert._loadSnapshot();
    EXPECT_TRUE(inert._loading);
    EXPECT_FALSE(inert._voiceRoomWsUri());
}

TEST_F(VoiceRoom, SocketAddressFollowsTheBase)
{
    struct Case {
        QString base;
        QString expected;
    } cases[] = {
        { QStringLiteral("https://meet.example/api"),
            QStringLiteral("wss://meet.example/ws/voice-rooms/r1?user_id=a%2Fb") },
        { QStringLiteral("http://meet.example:8080/api"),
            QStringLiteral("ws://meet.example:8080/ws/voice-rooms/r1?user_id=a%2Fb") },
    };
    for (const Case& c : cases) {
        VoiceRoomPageState::Args args;
        args.meeting.meetingId = QStringLiteral("r1");
        args.userId = QStringLiteral("a/b");
        args.apiBaseUrl = c.base;
        VoiceRoomPageState page(args, nullptr);
        EXPECT_EQ(page._voiceRoomWsUri()->toString(QUrl::FullyEncoded).toStdString(), c.expected.toStdString());
    }
}

TEST_F(VoiceRoom, ReconnectsBackOffAndStopAfterTheBound)
{
    const qint64 table[][2] = { { 0, 2000 }, { 1, 4000 }, { 2, 8000 }, { 3, 15000 }, { 4, 30000 }, { 9, 30000 } };
    for (const auto& row : table)
        EXPECT_EQ(VoiceRoomPageState::wsReconnectBaseDelay(int(row[0])), row[1]);

    auto ann = open(QStringLiteral("ann"), QStringLiteral("Ann"));
    VoiceRoomPageState& page = *ann->page;
    const int opened = server.socketsOpened();
    server.closeSockets(QStringLiteral("r1"));
    ASSERT_TRUE(runUntil([&] { return page.wsReconnectArmed(); }));
    EXPECT_FALSE(page._wsConnected);
    EXPECT_GE(page.wsReconnectDelay(), 4000);
    EXPECT_LT(page.wsReconnectDelay(), 4400);

    // Refused connects raise the wait until the bound, then reconnecting stops.
    server.setRefuseSockets(true);
    for (int attempt = 2; attempt <= VoiceRoomPageState::kMaxWsReconnectAttempts; ++attempt) {
        time.advance(page.wsReconnectDelay());
        ASSERT_TRUE(runUntil([&] { return page._wsReconnectAttempts == attempt && page.wsReconnectArmed(); }))
            << attempt;
        EXPECT_GE(page.wsReconnectDelay(), VoiceRoomPageState::wsReconnectBaseDelay(attempt));
    }
    time.advance(page.wsReconnectDelay());
    ASSERT_TRUE(runUntil([&] { return page._wsReconnectAttempts == VoiceRoomPageState::kMaxWsReconnectAttempts + 1; }));
    testsupport::drainEvents();
    EXPECT_FALSE(page.wsReconnectArmed());

    // Back in the foreground the room connects again and reloads.
    server.setRefuseSockets(false);
    const int loads = snapshotLoads();
    page.onAppResumed();
    ASSERT_TRUE(runUntil([&] { return page._wsConnected; }));
    EXPECT_EQ(page._wsReconnectAttempts, 0);
    EXPECT_GT(server.socketsOpened(), opened);
    ASSERT_TRUE(runUntil([&] { return snapshotLoads() > loads; }));
}

TEST_F(VoiceRoom, RecoveryReloadsAndReinitialisesThePlayer)
{
    auto ann = open(QStringLiteral("ann"), QStringLiteral("Ann"));
    server.closeSockets(QStringLiteral("r1"));
    ASSERT_TRUE(runUntil([&] { return ann->page->wsReconnectArmed(); }));
    const int loads = snapshotLoads();
    time.advance(ann->page->wsReconnectDelay());
    ASSERT_TRUE(runUntil([&] { return ann->page->_wsConnected; }));
    time.advance(1);
    ASSERT_TRUE(runUntil([&] { return snapshotLoads() > loads; }));
    EXPECT_EQ(ann->audience.reinits, 0);
    time.advance(800);
    EXPECT_EQ(ann->audience.reinits, 1);
}

TEST_F(VoiceRoom, SilenceForcesAReconnectAtTheNextCheck)
{
    server.setSilent(true);
    auto ann = open(QStringLiteral("ann"), QStringLiteral("Ann"));
    time.advance(45000);
    EXPECT_TRUE(ann->page->_wsConnected) << "45 s of silence is still allowed";
    EXPECT_FALSE(ann->page->wsReconnectArmed());
    time.advance(15000);
    EXPECT_TRUE(ann->page->wsReconnectArmed());
    EXPECT_EQ(ann->page->_wsReconnectAttempts, 1);
}

TEST_F(VoiceRoom, EventsApplyOnlyToThisRoomAndBadFramesAreDropped)
{
    auto ann = open(QStringLiteral("ann"), QStringLiteral("Ann"));
    VoiceRoomPageState& page = *ann->page;
    testsupport::LogCapture log;
    const auto push
        = [&](const QString& event, const QJsonObject& payload) { server.push(QStringLiteral("r1"), event, payload); };

    push(QStringLiteral("background_changed"),
        { { QStringLiteral("bgColor"), QStringLiteral("preset:aurora") },
            { QStringLiteral("meetingId"), QStringLiteral("r2") } });
    server.pushRaw(QStringLiteral("r1"), "{not json");
    server.pushRaw(QStringLiteral("r1"), "\xff\xfe", true);
    push(QStringLiteral("background_changed"), { { QStringLiteral("bgColor"), QStringLiteral("preset:rays") } });
    ASSERT_TRUE(runUntil([&] { return page._bgColor.has_value(); }));
    EXPECT_EQ(page._bgColor, "preset:rays");
    EXPECT_TRUE(log.contains(QStringLiteral("for another room")));
    EXPECT_TRUE(log.contains(QStringLiteral("【VoiceRoom/WS】parse failed: ")));
    EXPECT_TRUE(page._wsConnected);

    push(QStringLiteral("host_presence_changed"), { { QStringLiteral("online"), false } });
    push(QStringLiteral("room_stats_changed"),
        { { QStringLiteral("totalVisitorCount"), QStringLiteral("5") }, { QStringLiteral("totalGiftCoins"), 3.5 } });
    ASSERT_TRUE(runUntil([&] { return page._totalVisitors.value() == 5; }));
    EXPECT_FALSE(page._hostOnline);
    EXPECT_TRUE(notices(*ann).contains(QStringLiteral("主持人暂时离线")));
    EXPECT_EQ(page._totalGiftCoins.value(), 0) << "a real number is no counter";

    // Another user's gift to this user: the balance is refreshed silently and both rankings grow.
    server.setCoins(QStringLiteral("ann"), 40);
    const QJsonObject gift { { QStringLiteral("giftId"), QStringLiteral("flower") },
        { QStringLiteral("userId"), QStringLiteral("host") }, { QStringLiteral("nickname"), QStringLiteral("Hostess") },
        { QStringLiteral("receiverId"), QStringLiteral("ann") },
        { QStringLiteral("receiverNickname"), QStringLiteral("Ann") }, { QStringLiteral("coinCost"), 10 },
        { QStringLiteral("totalGiftCoins"), 10 } };
    push(QStringLiteral("gift_sent"), gift);
    push(QStringLiteral("gift_sent"), gift);
    ASSERT_TRUE(runUntil([&] { return page._coinRefreshTick.value() == 2 && page._myCoins.value() == 40; }));
    ASSERT_EQ(page._sentRanking.value().size(), 1);
    EXPECT_EQ(page._sentRanking.value()[0].coins, 20);
    EXPECT_TRUE(page._sentRanking.value()[0].isHost);
    EXPECT_EQ(page._receivedRanking.value()[0].userId, "ann");
    EXPECT_TRUE(ann->messages.isEmpty());

    // A snapshot never lowers the counters; equal rankings do not notify.
    const int sentNotices = page._sentRanking.notifications();
    page._applyRankingFromSnapshot(page._sentRanking, page._sentRanking.value());
    EXPECT_EQ(page._sentRanking.notifications(), sentNotices);
    page._totalVisitors.set(100);
    page._loadSnapshot();
    ASSERT_TRUE(runUntil([&] { return !page._snapshotLoading; }));
    EXPECT_EQ(page._totalVisitors.value(), 100);
}

TEST_F(VoiceRoom, NoticesAreNamedDeduplicatedCappedAndExpire)
{
    auto ann = open(QStringLiteral("ann"), QStringLiteral("Ann"), false);
    VoiceRoomPageState& page = *ann->page;
    const auto inject = [&](const char* event, const QJsonObject& payload) {
        page._injectSystemMessage(QLatin1String(event), payload);
    };
    const QJsonObject joined { { QStringLiteral("userId"), QStringLiteral("u1") },
        { QStringLiteral("nickname"), QStringLiteral("Uno") } };

    inject("listener_joined", joined);
    inject("listener_joined", joined);
    EXPECT_EQ(notices(*ann), QStringList { QStringLiteral("Uno 进入了房间") });
    inject("seat_changed",
        { { QStringLiteral("userId"), QStringLiteral("u1") }, { QStringLiteral("action"), QStringLiteral("kicked") } });
    inject("seat_changed",
        { { QStringLiteral("userId"), QStringLiteral("u1") }, { QStringLiteral("nickname"), QStringLiteral("Uno") },
            { QStringLiteral("action"), QStringLiteral("approved") } });
    inject("listener_left",
        { { QStringLiteral("userId"), QStringLiteral("u2") }, { QStringLiteral("nickname"), QStringLiteral("Dos") } });
    page._pushOverlaySystemMessage(QStringLiteral("主持人暂时离线"));
    EXPECT_EQ(notices(*ann),
        (QStringList {
            QStringLiteral("Uno 上麦了"), QStringLiteral("Dos 离开了房间"), QStringLiteral("主持人暂时离线") }));
    QList<qint64> ids;
    for (const VoiceRoomMessage& n : page._systemNotices)
        ids.append(n.id);
    EXPECT_EQ(ids, (QList<qint64> { -2, -3, -4 }));

    time.advance(6000);
    EXPECT_TRUE(page._systemNotices.isEmpty());
    EXPECT_FALSE(page.systemNoticeCleanupRunning());
    inject("listener_joined", joined);
    EXPECT_EQ(page._systemNotices.size(), 1) << "six seconds later the same join shows again";

    // A name nobody knows yet is looked up twice, then the notice is dropped.
    inject("listener_joined", { { QStringLiteral("userId"), QStringLiteral("ghost") } });
    time.advance(1500);
    server.room(QStringLiteral("r1"))
        .listeners.append({ { QStringLiteral("user_id"), QStringLiteral("late") },
            { QStringLiteral("nickname"), QStringLiteral("Late") } });
    inject("listener_joined", { { QStringLiteral("userId"), QStringLiteral("late") } });
    page._loadSnapshot();
    ASSERT_TRUE(
        runUntil([&] { return !page._snapshotLoading && page._nicknameCache.contains(QStringLiteral("late")); }));
    time.advance(3000);
    EXPECT_FALSE(notices(*ann).join(QLatin1Char('|')).contains(QStringLiteral("ghost")));
    time.advance(1500);
    EXPECT_TRUE(notices(*ann).contains(QStringLiteral("Late 进入了房间")));
}

TEST_F(VoiceRoom, RecipientsAvatarsAndCoinRankings)
{
    VoiceRoomPageState::Args args;
    args.meeting.meetingId = QStringLiteral("r1");
    args.userId = QStringLiteral("me");
    args.apiBaseUrl = server.apiBaseUrl();
    VoiceRoomPageState page(args, nullptr);
    VoiceRoomSnapshot snapshot;
    snapshot.hostId = QStringLiteral("h");
    VoiceRoomSeat a;
    a.seatIndex = 2;
    a.userId = QStringLiteral("a");
    VoiceRoomSeat me = a;
    me.userId = QStringLiteral("me");
    snapshot.seats = { a, me };
    const QList<VoiceRoomGiftRecipient> recipients = page._buildGiftRecipients(snapshot);
    ASSERT_EQ(recipients.size(), 2);
    EXPECT_EQ(
        recipients[0], (VoiceRoomGiftRecipient { QStringLiteral("h"), QStringLiteral("主持人"), std::nullopt, true }));
    EXPECT_EQ(recipients[1].nickname, "TA");

    Config::instance().set(QStringLiteral("meeting.imOrigin"), QStringLiteral("https://im.tolvana.app"));
    EXPECT_EQ(page._resolveAvatarUrl(QStringLiteral("x&y")),
        "https://im.tolvana.app/sparrowtalk-pro/UserAvatarDownloader?action=ad&user_uid=x%26y&enforceDawnload=1");

    ValueNotifier<QList<GiftRanking>> ranking { {} };
    page._addCoinsToRanking(ranking, QStringLiteral("s"), QStringLiteral("S"), QString(), 10, false);
    time.advance(1);
    page._addCoinsToRanking(ranking, QStringLiteral("t"), QStringLiteral("T"), QString(), 20, false);
    page._addCoinsToRanking(ranking, QStringLiteral("s"), QStringLiteral("S"), QString(), 10, false);
    page._addCoinsToRanking(ranking, QStringLiteral("s"), QStringLiteral("S"), QString(), 0, false);
    ASSERT_EQ(ranking.value().size(), 2);
    EXPECT_EQ(ranking.value()[0].userId, "s") << "equal coins: the earlier sender first";
    EXPECT_EQ(ranking.value()[0].coins, 20);
}

TEST_F(VoiceRoom, ListenersFollowTheStreamAndSpeakingLevelsWithTheHlsDelay)
{
    fakemeeting::Room& room = server.room(QStringLiteral("r1"));
    room.hlsStreamUrl = QStringLiteral("http://127.0.0.1/live.m3u8");
    auto ann = open(QStringLiteral("ann"), QStringLiteral("Ann"));
    VoiceRoomPageState& page = *ann->page;
    ASSERT_FALSE(page._isLive());

    // The host goes live: the next live snapshot rebuilds the listener's player.
    room.liveStatus = QStringLiteral("live");
    server.push(QStringLiteral("r1"), QStringLiteral("stream_status_changed"),
        QJsonObject { { QStringLiteral("liveStatus"), QStringLiteral("live") },
            { QStringLiteral("hlsStreamUrl"), QStringLiteral(" http://127.0.0.1/live.m3u8 ") } });
    ASSERT_TRUE(runUntil([&] { return page._pendingHlsRebuild; }));
    EXPECT_EQ(page._hlsUrl, "http://127.0.0.1/live.m3u8");
    const int generation = page._audiencePlayerGeneration;
    ASSERT_TRUE(runUntil([&] {
        time.advance(50);
        return page._audiencePlayerGeneration == generation + 1;
    }));
    EXPECT_FALSE(page._pendingHlsRebuild);
    EXPECT_TRUE(page._audiencePlayerMounted);
    EXPECT_TRUE(ann->audience.destroys.contains(false)) << "a hard rebuild keeps the source";
    // The clock ran on above: should the room's socket have been dropped for
    // silence meanwhile, its reconnection runs before the server speaks.
    ASSERT_TRUE(runUntil([&] {
        if (!page._wsConnected)
            time.advance(500);
        return page._wsConnected;
    }));

    // What a listener hears lags by the HLS delay, so the rings wait for it too.
    page._audiencePlaying = true;
    testsupport::LogCapture log;
    server.push(QStringLiteral("r1"), QStringLiteral("audioLevels"),
        QJsonObject { { QStringLiteral("levels"),
            QJsonArray {
                QJsonObject { { QStringLiteral("userId"), QStringLiteral("host") }, { QStringLiteral("level"), 7 } },
                QJsonObject { { QStringLiteral("userId"), QString() }, { QStringLiteral("level"), 0.5 } } } } });
    ASSERT_TRUE(runUntil([&] { return log.contains(QStringLiteral("event=audioLevels")); }));
    time.advance(VoiceRoomPageState::kDefaultHlsDelayMs - 100);
    EXPECT_TRUE(page._audioLevels.isEmpty());
    time.advance(100);
    EXPECT_DOUBLE_EQ(page._audioLevels.value(QStringLiteral("host")), 1.0);
    EXPECT_EQ(page._audioLevels.size(), 1);
}

TEST(VoiceRoomNotices, EachEventAndSeatActionHasItsWording)
{
    struct Case {
        const char* event;
        const char* action;
        const char* wording;
    } cases[] = {
        { "listener_joined", "", "进入了房间" },
        { "listener_left", "", "离开了房间" },
        { "seat_changed", "joined", "上麦了" },
        { "seat_changed", "approved", "上麦了" },
        { "seat_changed", "left", "下麦了" },
        { "seat_changed", "kicked", "" },
        { "seat_changed", "timeout", "" },
        { "gift_sent", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " " + c.action);
        const QJsonObject payload { { QStringLiteral("action"), QString::fromUtf8(c.action) } };
        EXPECT_EQ(
            VoiceRoomPageState::systemActionFor(QString::fromUtf8(c.event), payload), QString::fromUtf8(c.wording));
    }
}
