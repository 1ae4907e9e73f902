#include "meeting/api/MeetingApiService.h"

#include "FakeMeetingServer.h"
#include "harness/TestSupport.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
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

QJsonObject lastBody(fakemeeting::FakeMeetingServer& server)
{
    return QJsonDocument::fromJson(server.http().requests().last().body).object();
}

} // namespace

TEST_F(MeetingApi, SnapshotComesFromTheEnvelopeAndFailuresAreAbsentOrErrors)
{
    fakemeeting::Room& room = server.room(QStringLiteral("r1"));
    room.listeners.append({ { QStringLiteral("user_id"), QStringLiteral("a/b c") },
        { QStringLiteral("nickname"), QStringLiteral("L") } });
    const SnapshotResult ok
        = QCoro::waitFor(client->getVoiceRoomSnapshot(QStringLiteral("r1"), QStringLiteral("a/b c")));
    ASSERT_TRUE(ok.snapshot);
    EXPECT_EQ(ok.snapshot->hostId, "host");
    EXPECT_EQ(ok.snapshot->seats.size(), 1);
    EXPECT_EQ(
        server.http().requests().last().query.queryItemValue(QStringLiteral("user_id"), QUrl::FullyDecoded), "a/b c");

    struct Case {
        int status;
        QByteArray body;
        bool error;
    } cases[] = {
        { 404, R"({"success":false,"error":"gone"})", false },
        { 200, R"({"success":true})", false },
        { 200, "not json", false },
        { 500, "", false },
        { 200, R"({"success":true,"data":{"seats":{}}})", true },
        { 200, R"({"success":true,"data":[1]})", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        server.failNext(QStringLiteral("/voice-rooms/r1/snapshot"), c.status, c.body);
        const SnapshotResult r
            = QCoro::waitFor(client->getVoiceRoomSnapshot(QStringLiteral("r1"), QStringLiteral("u")));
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
    server.room(QStringLiteral("r1"))
        .seats.append(fakemeeting::FakeMeetingServer::seat(1, QStringLiteral("guest"), QStringLiteral("G")));
    client->setAuthToken(server.issueToken(QStringLiteral("guest")));
    // A guest cannot stop the stream or free the host's seat, whatever ids it sends.
    EXPECT_FALSE(QCoro::waitFor(client->stopStream(QStringLiteral("r1"), QStringLiteral("host"))));
    EXPECT_FALSE(
        QCoro::waitFor(client->leaveSeat(QStringLiteral("r1"), QStringLiteral("host"), QStringLiteral("host"))));
    EXPECT_EQ(server.room(QStringLiteral("r1")).seats.size(), 2);
    EXPECT_TRUE(
        QCoro::waitFor(client->muteSeat(QStringLiteral("r1"), QStringLiteral("guest"), QStringLiteral("guest"))));
    EXPECT_TRUE(
        QCoro::waitFor(client->leaveSeat(QStringLiteral("r1"), QStringLiteral("guest"), QStringLiteral("guest"))));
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
    server.failNext(
        QStringLiteral("/voice-rooms/r1/gifts"), 402, R"({"success":false,"data":{"coins":3,"required":5}})");
    const VoiceRoomGiftSendResult poor = QCoro::waitFor(client->sendVoiceRoomGift(gift));
    EXPECT_TRUE(poor.insufficientCoins);
    EXPECT_EQ(poor.coins, 3);
    EXPECT_EQ(poor.required, 5);
    EXPECT_EQ(poor.error, "金币余额不足");
    const VoiceRoomGiftSendResult sent = QCoro::waitFor(client->sendVoiceRoomGift(gift));
    EXPECT_TRUE(sent.success);
    EXPECT_EQ(sent.coins, 2) << "the server charges its own price of a flower";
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

TEST_F(MeetingApi, AForcedResetFailsTheRequestOnTheWayAndTheNextOneMakesANewClient)
{
    testsupport::LogCapture log;
    server.http().setFailure(QString(), fakehttp::Failure::Stall, 1);
    const int before = server.http().requestCount();
    QCoro::Task<MeetingFetchResult> stalled = client->fetchMeetingDetail(QStringLiteral("r1"));
    ASSERT_TRUE(testsupport::runUntil([&] { return server.http().requestCount() > before; }));
    client->_resetClient();
    EXPECT_TRUE(QCoro::waitFor(std::move(stalled)).networkError);
    EXPECT_TRUE(log.contains(QStringLiteral("【MeetingAPI】GET /meetings/r1 失败: ")));
    EXPECT_TRUE(QCoro::waitFor(client->getVoiceRoomSnapshot(QStringLiteral("r1"), QStringLiteral("u"))).snapshot);
    server.http().closeStalled();
}

TEST_F(MeetingApi, CreatedMeetingsSendTheirFormAndReadTheRecordBack)
{
    MeetingApiService::CreateMeetingRequest form;
    form.name = QStringLiteral("周会");
    form.duration = 45;
    form.hostId = QStringLiteral("host");
    form.hostName = QStringLiteral("Hostess");
    form.startTime = 1'700'000'100'000;
    form.invitees = { QStringLiteral("a"), QStringLiteral("b") };
    const auto open = QCoro::waitFor(client->createMeeting(form));
    ASSERT_TRUE(open);
    EXPECT_EQ(open->name, "周会");
    EXPECT_EQ(open->duration, 45);
    EXPECT_EQ(open->hostId, "host");
    EXPECT_TRUE(open->showToPublic);
    EXPECT_EQ(open->startTime, 1'700'000'100'000);
    const QJsonObject sent = lastBody(server);
    // A public meeting sends no invitees; the password fields are fixed.
    EXPECT_FALSE(sent.contains(QStringLiteral("invitees")));
    EXPECT_EQ(sent.value(QStringLiteral("description")), QJsonValue(QString()));
    EXPECT_EQ(sent.value(QStringLiteral("require_password")), QJsonValue(false));
    EXPECT_EQ(sent.value(QStringLiteral("password")), QJsonValue(QString()));
    EXPECT_EQ(sent.value(QStringLiteral("meeting_type")), QJsonValue(QStringLiteral("interactive")));
    ASSERT_TRUE(open->meetingId);
    EXPECT_EQ(QCoro::waitFor(client->fetchMeetingDetail(*open->meetingId)).data->name, "周会");

    form.showToPublic = false;
    ASSERT_TRUE(QCoro::waitFor(client->createMeeting(form)));
    EXPECT_EQ(lastBody(server).value(QStringLiteral("invitees")).toArray(),
        QJsonArray({ QStringLiteral("a"), QStringLiteral("b") }));

    testsupport::VirtualTime time(1'700'000'500'000);
    const auto quick = QCoro::waitFor(
        client->quickCreateMeeting(QStringLiteral("av"), QStringLiteral("host"), QStringLiteral("Hostess")));
    ASSERT_TRUE(quick);
    EXPECT_EQ(quick->name, "Hostess的会议");
    EXPECT_EQ(quick->duration, 60);
    EXPECT_FALSE(quick->showToPublic);
    EXPECT_EQ(quick->startTime, 1'700'000'500'000);
    EXPECT_EQ(quick->hostAvatar, "av");

    // Nobody creates a meeting in another's name.
    client->setAuthToken(server.issueToken(QStringLiteral("guest")));
    EXPECT_FALSE(
        QCoro::waitFor(client->quickCreateMeeting(QString(), QStringLiteral("host"), QStringLiteral("Hostess"))));
    server.failNext(QStringLiteral("/meetings"), 200, R"({"success":true})");
    EXPECT_FALSE(QCoro::waitFor(client->createMeeting(form)));
}

TEST_F(MeetingApi, StreamStartGivesThePlayAddressOrTheTextToShow)
{
    testsupport::LogCapture log;
    server.room(QStringLiteral("r1")).hlsStreamUrl = QStringLiteral("http://127.0.0.1/live/r1.m3u8");
    server.room(QStringLiteral("r1")).rtmpPushUrl = QStringLiteral("rtmp://127.0.0.1/live/r1?key=k-secret-77");
    client->setAuthToken(server.issueToken(QStringLiteral("host")));
    const auto started = QCoro::waitFor(client->startStream(QStringLiteral("r1"), QStringLiteral("host")));
    ASSERT_TRUE(started.info);
    EXPECT_EQ(started.info->hlsPlayUrl, "http://127.0.0.1/live/r1.m3u8");
    EXPECT_TRUE(started.info->rtmpPushUrl);
    EXPECT_FALSE(log.contains(QStringLiteral("k-secret-77"))) << "the stream key stays out of the log";
    EXPECT_EQ(server.room(QStringLiteral("r1")).liveStatus, "live");
    EXPECT_TRUE(log.contains(QStringLiteral("【MeetingAPI】startStream hls_play_url=http://127.0.0.1/live/r1.m3u8")));

    struct Case {
        int status;
        QByteArray body;
        const char* error;
    } cases[] = {
        { 500, "", "服务器返回错误 (HTTP 500)" },
        { 200, R"({"success":false})", "服务器返回错误 (HTTP 200)" },
        { 409, R"({"success":false,"error":"已在直播"})", "已在直播" },
    };
    for (const Case& c : cases) {
        server.failNext(QStringLiteral("/meetings/r1/stream/start"), c.status, c.body);
        const auto failed = QCoro::waitFor(client->startStream(QStringLiteral("r1"), QStringLiteral("host")));
        EXPECT_FALSE(failed.info);
        EXPECT_EQ(failed.error, QString::fromUtf8(c.error));
    }

    MeetingApiService guest(server.apiBaseUrl());
    guest.setAuthToken(server.issueToken(QStringLiteral("guest")));
    EXPECT_EQ(QCoro::waitFor(guest.startStream(QStringLiteral("r1"), QStringLiteral("guest"))).error,
        "only the host may do this");
    QCoro::waitFor(guest.startStream(QStringLiteral("r1/../r2"), QStringLiteral("guest")));
    EXPECT_EQ(server.http().requests().last().target, "/api/meetings/r1%2F..%2Fr2/stream/start");
    MeetingApiService gone(QStringLiteral("http://127.0.0.1:1/api"));
    EXPECT_FALSE(QCoro::waitFor(gone.startStream(QStringLiteral("r1"), QStringLiteral("host"))).error.isEmpty());
}

TEST_F(MeetingApi, OnlyTheHostChangesTheBackgroundAndItsMusic)
{
    client->setAuthToken(server.issueToken(QStringLiteral("host")));
    EXPECT_TRUE(QCoro::waitFor(client->updateVoiceRoomBackground(QStringLiteral("r1"), QStringLiteral("host"),
        QStringLiteral("preset:aurora"), QStringLiteral("http://127.0.0.1:9/bg.png"))));
    EXPECT_EQ(server.room(QStringLiteral("r1")).bgColor, "preset:aurora");
    EXPECT_EQ(server.room(QStringLiteral("r1")).bgImage, "http://127.0.0.1:9/bg.png");
    // Without a colour only the picture changes, and no picture is sent as null.
    EXPECT_TRUE(QCoro::waitFor(
        client->updateVoiceRoomBackground(QStringLiteral("r1"), QStringLiteral("host"), std::nullopt, std::nullopt)));
    const QJsonObject sent = lastBody(server);
    EXPECT_FALSE(sent.contains(QStringLiteral("bg_color")));
    EXPECT_TRUE(sent.value(QStringLiteral("bg_image")).isNull());
    EXPECT_EQ(server.room(QStringLiteral("r1")).bgColor, "preset:aurora");
    EXPECT_EQ(server.room(QStringLiteral("r1")).bgImage, "");

    auto started = QCoro::waitFor(client->startVoiceRoomBgm(QStringLiteral("host"), QStringLiteral("r1"), std::nullopt,
        QStringLiteral("http://127.0.0.1:9/song.mp3"), 0.5));
    ASSERT_TRUE(started);
    EXPECT_EQ(started->status, "playing");
    EXPECT_EQ(lastBody(server).value(QStringLiteral("title")), QJsonValue(QString()));
    EXPECT_EQ(
        QCoro::waitFor(client->pauseVoiceRoomBgm(QStringLiteral("r1"), QStringLiteral("host")))->status, "paused");
    EXPECT_EQ(
        QCoro::waitFor(client->resumeVoiceRoomBgm(QStringLiteral("r1"), QStringLiteral("host")))->status, "playing");
    EXPECT_DOUBLE_EQ(
        QCoro::waitFor(client->seekVoiceRoomBgm(QStringLiteral("host"), QStringLiteral("r1"), 42.5))->currentTime,
        42.5);
    EXPECT_DOUBLE_EQ(
        QCoro::waitFor(client->updateVoiceRoomBgmVolume(QStringLiteral("host"), QStringLiteral("r1"), 0.8))->volume,
        0.8);
    const auto status = QCoro::waitFor(client->getVoiceRoomBgmStatus(QStringLiteral("r1")));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->url, "http://127.0.0.1:9/song.mp3");

    MeetingApiService guest(server.apiBaseUrl());
    guest.setAuthToken(server.issueToken(QStringLiteral("guest")));
    EXPECT_FALSE(QCoro::waitFor(guest.updateVoiceRoomBackground(
        QStringLiteral("r1"), QStringLiteral("guest"), QStringLiteral("#000"), std::nullopt)));
    EXPECT_FALSE(QCoro::waitFor(guest.stopVoiceRoomBgm(QStringLiteral("r1"), QStringLiteral("host"))));
    EXPECT_EQ(server.room(QStringLiteral("r1")).bgColor, "preset:aurora");
    EXPECT_EQ(QCoro::waitFor(client->stopVoiceRoomBgm(QStringLiteral("r1"), QStringLiteral("host")))->status, "idle");
    server.failNext(QStringLiteral("/voice-rooms/r1/bgm/status"), 200, R"({"success":true,"data":[]})");
    EXPECT_FALSE(QCoro::waitFor(client->getVoiceRoomBgmStatus(QStringLiteral("r1"))));
}

TEST_F(MeetingApi, MediaUploadsGuessTheTypeFromTheNameAndReadTheTopLevelAnswer)
{
    struct Case {
        const char* name;
        const char* type;
    } cases[] = {
        { "Song.MP3", "audio/mpeg" },
        { "a.m4a", "audio/x-m4a" },
        { "clip.webm", "video/webm" },
        { "m.MOV", "video/quicktime" },
        { "p.jpeg", "image/jpeg" },
        { "p.JPG", "image/jpeg" },
        { "a.tar.gz", "application/octet-stream" },
        { "noext", "application/octet-stream" },
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("bytes of ") + c.name);
        file.close();
        const auto media = QCoro::waitFor(client->uploadMeetingMedia(path));
        ASSERT_TRUE(media);
        EXPECT_EQ(media->filename, QString::fromUtf8(c.name));
        EXPECT_EQ(media->displayName(), QString::fromUtf8(c.name));
        const fakehttp::FormPart part = server.uploads().last();
        EXPECT_EQ(part.fileName, QString::fromUtf8(c.name));
        EXPECT_EQ(part.contentType, c.type);
        EXPECT_EQ(part.body, QByteArray("bytes of ") + c.name);
    }

    const QString picture = dir.filePath(QStringLiteral("bg.png"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("png");
    file.close();
    const auto url = QCoro::waitFor(client->uploadVoiceRoomBgImage(picture));
    ASSERT_TRUE(url);
    EXPECT_TRUE(url->endsWith(QStringLiteral("/bg.png")));

    server.failNext(QStringLiteral("/meeting/upload-media"), 201,
        R"({"success":true,"url":"http://127.0.0.1:9/m","filename":"  "})");
    EXPECT_EQ(QCoro::waitFor(client->uploadMeetingMedia(picture))->displayName(), "http://127.0.0.1:9/m");

    testsupport::LogCapture log;
    server.failNext(QStringLiteral("/meeting/upload-media"), 200, R"({"success":false,"url":"x"})");
    EXPECT_FALSE(QCoro::waitFor(client->uploadMeetingMedia(picture)));
    EXPECT_TRUE(log.contains(QStringLiteral("【MeetingAPI】uploadMeetingMedia HTTP 200: ")));
    EXPECT_FALSE(QCoro::waitFor(client->uploadMeetingMedia(dir.filePath(QStringLiteral("missing.mp3")))));
    EXPECT_TRUE(log.contains(QStringLiteral("【MeetingAPI】uploadMeetingMedia 失败: ")));
}

TEST_F(MeetingApi, RechargeConfigFallsBackFieldByField)
{
    const auto defaults = QCoro::waitFor(client->fetchRechargeConfig());
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->title, "金币充值");
    EXPECT_EQ(defaults->amount, 200);
    EXPECT_EQ(defaults->claimedButton, "今日已领取");
    EXPECT_EQ(defaults->limitHint, "每日限领 1 次");

    server.setRechargeConfig(
        QJsonDocument::fromJson(R"({"success":true,"data":{"title":"充值","paymentDisabledHint":"暂停",
        "dailyGrant":{"amount":12.7,"claimButton":"领"}}})")
            .object());
    const auto config = QCoro::waitFor(client->fetchRechargeConfig());
    ASSERT_TRUE(config);
    EXPECT_EQ(config->title, "充值");
    EXPECT_EQ(config->paymentDisabledHint, "暂停");
    EXPECT_EQ(config->amount, 12);
    EXPECT_EQ(config->claimButton, "领");
    EXPECT_EQ(config->description, "每日可领取免费金币");

    for (const QByteArray& body : { QByteArray(R"({"success":false})"), QByteArray("not json") }) {
        server.failNext(QStringLiteral("/voice-rooms/recharge-config"), 200, body);
        EXPECT_FALSE(QCoro::waitFor(client->fetchRechargeConfig()));
    }
    server.failNext(QStringLiteral("/voice-rooms/recharge-config"), 503, R"({"success":true,"data":{}})");
    EXPECT_FALSE(QCoro::waitFor(client->fetchRechargeConfig()));
}
