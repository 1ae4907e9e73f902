#include "FakeMeetingServer.h"
#include "voiceroom/MeetingApiService.h"

#include "harness/TestSupport.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace voiceroom;

namespace {

class MeetingApi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        server.createRoom(QStringLiteral("r1"), QStringLiteral("host"), QStringLiteral("Hostess"));
        client = std::make_unique<MeetingApiService>(server.apiBaseUrl());
    }
    fakemeeting::FakeMeetingServer server;
    std::unique_ptr<MeetingApiService> client;
};

} // namespace

TEST_F(MeetingApi, SnapshotComesFromTheEnvelopeAndFailuresAreAbsentOrErrors)
{
    fakemeeting::Room& room = server.room(QStringLiteral("r1"));
    room.listeners.append({{QStringLiteral("user_id"), QStringLiteral("a/b c")}, {QStringLiteral("nickname"), QStringLiteral("L")}});
    const SnapshotResult ok = QCoro::waitFor(client->getVoiceRoomSnapshot(QStringLiteral("r1"), QStringLiteral("a/b c")));
    ASSERT_TRUE(ok.snapshot);
    EXPECT_EQ(ok.snapshot->hostId, "host");
    EXPECT_EQ(ok.snapshot->seats.size(), 1);
    EXPECT_EQ(server.http().requests().last().query.queryItemValue(QStringLiteral("user_id"), QUrl::FullyDecoded), "a/b c");

    struct Case {
        int status;
        QByteArray body;
        bool error;
    } cases[] = {
        {404, R"({"success":false,"error":"gone"})", false},
        {200, R"({"success":true})", false},
        {200, "not json", false},
        {500, "", false},
        {200, R"({"success":true,"data":{"seats":{}}})", true},
        {200, R"({"success":true,"data":[1]})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        server.failNext(QStringLiteral("/voice-rooms/r1/snapshot"), c.status, c.body);
        const SnapshotResult r = QCoro::waitFor(client->getVoiceRoomSnapshot(QStringLiteral("r1"), QStringLiteral("u")));
        EXPECT_FALSE(r.snapshot);
        EXPECT_EQ(!r.error.isEmpty(), c.error);
    }
}

TEST_F(MeetingApi, IdsInPathsAreEncodedSoTheyCannotNameAnotherResource)
{
    QCoro::waitFor(client->leaveSeat(QStringLiteral("r1/../r2"), QStringLiteral("x"), QStringLiteral("x")));
    EXPECT_EQ(server.http().requests().last().target, "/api/voice-rooms/r1%2F..%2Fr2/seat/x");
    EXPECT_EQ(server.calls().last(), "DELETE /voice-rooms/r1/../r2/seat/x");
}

TEST_F(MeetingApi, HostActionsNeedTheHostAndTheTokenNamesWhoActs)
{
    server.room(QStringLiteral("r1")).seats.append(fakemeeting::FakeMeetingServer::seat(1, QStringLiteral("guest"), QStringLiteral("G")));
    client->setAuthToken(server.issueToken(QStringLiteral("guest")));
    // A guest cannot stop the stream or free the host's seat, whatever ids it sends.
    EXPECT_FALSE(QCoro::waitFor(client->stopStream(QStringLiteral("r1"), QStringLiteral("host"))));
    EXPECT_FALSE(QCoro::waitFor(client->leaveSeat(QStringLiteral("r1"), QStringLiteral("host"), QStringLiteral("host"))));
    EXPECT_EQ(server.room(QStringLiteral("r1")).seats.size(), 2);
    EXPECT_TRUE(QCoro::waitFor(client->muteSeat(QStringLiteral("r1"), QStringLiteral("guest"), QStringLiteral("guest"))));
    EXPECT_TRUE(QCoro::waitFor(client->leaveSeat(QStringLiteral("r1"), QStringLiteral("guest"), QStringLiteral("guest"))));
    EXPECT_EQ(server.room(QStringLiteral("r1")).seats.size(), 1);

    MeetingApiService host(server.apiBaseUrl());
    host.setAuthToken(server.issueToken(QStringLiteral("host")));
    EXPECT_TRUE(QCoro::waitFor(host.stopStream(QStringLiteral("r1"), QStringLiteral("host"))));
    EXPECT_EQ(server.room(QStringLiteral("r1")).liveStatus, "stopped");
}

TEST_F(MeetingApi, CoinsClaimsAndGiftsReadTheirStructuredAnswers)
{
    server.setCoins(QStringLiteral("u"), 7);
    const auto wallet = QCoro::waitFor(client->fetchUserCoins(QStringLiteral("u")));
    ASSERT_TRUE(wallet);
    EXPECT_EQ(wallet->coins, 7);
    server.failNext(QStringLiteral("/voice-rooms/coins/u"), 200, R"({"success":true,"data":{"coins":"7"}})");
    EXPECT_FALSE(QCoro::waitFor(client->fetchUserCoins(QStringLiteral("u"))));

    server.failNext(QStringLiteral("/voice-rooms/coins/u/claim-daily"), 409, "");
    const ClaimDailyCoinsResult claimed = QCoro::waitFor(client->claimDailyCoins(QStringLiteral("u")));
    EXPECT_TRUE(claimed.alreadyClaimed);
    EXPECT_EQ(claimed.coins, -1);
    EXPECT_EQ(claimed.error, "今日已领取");

    MeetingApiService::GiftRequest gift;
    gift.meetingId = QStringLiteral("r1");
    gift.userId = QStringLiteral("u");
    gift.giftId = QStringLiteral("flower");
    server.failNext(QStringLiteral("/voice-rooms/r1/gifts"), 402, R"({"success":false,"data":{"coins":3,"required":5}})");
    const VoiceRoomGiftSendResult poor = QCoro::waitFor(client->sendVoiceRoomGift(gift));
    EXPECT_TRUE(poor.insufficientCoins);
    EXPECT_EQ(poor.coins, 3);
    EXPECT_EQ(poor.required, 5);
    EXPECT_EQ(poor.error, "金币余额不足");
    const VoiceRoomGiftSendResult sent = QCoro::waitFor(client->sendVoiceRoomGift(gift));
    EXPECT_TRUE(sent.success);
    EXPECT_EQ(sent.coins, 6);
}

TEST_F(MeetingApi, AnUnreachableServerKeepsTheSeatAndLogsTheFailure)
{
    testsupport::LogCapture log;
    MeetingApiService gone(QStringLiteral("http://127.0.0.1:1/api"));
    EXPECT_TRUE(QCoro::waitFor(gone.heartbeatSeat(QStringLiteral("r1"), QStringLiteral("u"))));
    EXPECT_FALSE(QCoro::waitFor(gone.leaveSeat(QStringLiteral("r1"), QStringLiteral("u"), QStringLiteral("u"))));
    EXPECT_TRUE(log.contains(QStringLiteral("【VoiceRoom】leaveSeat 失败: ")));
    const MeetingFetchResult detail = QCoro::waitFor(gone.fetchMeetingDetail(QStringLiteral("r1")));
    EXPECT_TRUE(detail.networkError);
    EXPECT_TRUE(log.contains(QStringLiteral("【MeetingAPI】GET /meetings/r1 失败: ")));
}
