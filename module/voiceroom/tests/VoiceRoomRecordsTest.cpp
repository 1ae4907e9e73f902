#include "meeting/api/VoiceRoomRecords.h"

#include "meeting/api/MeetingInfo.h"
#include "os/JsonRead.h"
#include "voiceroom/VoiceRoomGift.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace voiceroom;

namespace {

QJsonObject parse(const char* text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text));
    EXPECT_TRUE(doc.isObject()) << text;
    return doc.object();
}

} // namespace

TEST(VoiceRoomValues, CoercesServerValues)
{
    const QJsonObject o = parse(R"({"i":7,"r":7.5,"s":"12","bad":"3.5","t":true,"one":1,"zero":0,"n":null})");
    struct Case {
        const char* key;
        qint64 integer; // with fallback -1
        QString text;
    } cases[] = {
        { "i", 7, "7" },
        { "r", -1, "7.5" },
        { "s", 12, "12" },
        { "bad", -1, "3.5" },
        { "n", -1, "" },
        { "absent", -1, "" },
        { "t", -1, "true" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(JsonRead::int64(o.value(QLatin1String(c.key)), JsonRead::NumericText).value_or(-1), c.integer);
        EXPECT_EQ(JsonRead::text(o.value(QLatin1String(c.key))).value_or(QString()), c.text);
    }
    EXPECT_TRUE(JsonRead::boolean(o.value(QStringLiteral("t")), JsonRead::OneIsTrue).value_or(false));
    EXPECT_TRUE(JsonRead::boolean(o.value(QStringLiteral("one")), JsonRead::OneIsTrue).value_or(false));
    EXPECT_FALSE(JsonRead::boolean(o.value(QStringLiteral("s")), JsonRead::OneIsTrue).value_or(false));
    EXPECT_TRUE(JsonRead::boolean(o.value(QStringLiteral("absent"))).value_or(true));
    EXPECT_TRUE(JsonRead::boolean(o.value(QStringLiteral("zero"))).value_or(true));
}

TEST(VoiceRoomSnapshot, ReadsTheServersRoomWithItsDefaults)
{
    QString error;
    const auto s = VoiceRoomSnapshot::fromJson(parse(R"({
        "meetingId": 42, "hostId": "h", "liveStatus": "live", "hlsStreamUrl": "http://x/live.m3u8",
        "chatMuted": 1, "hostOnline": 0, "listenerCount": "9",
        "seats": [{"seat_index": "2", "user_id": 5, "role": "host", "is_muted": true}],
        "giftRankings": [{"userId": "a", "receivedCoins": 30, "joinedAt": "17"}],
        "bgm": {"volume": 3, "currentTime": -4, "duration": 0, "seekable": 1},
        "messages": [{"id": 1, "user_id": "u", "content": "<b>hi</b>", "type": "text"}],
        "myRequestStatus": "rejected"})"),
        &error);
    ASSERT_TRUE(s) << error.toStdString();
    EXPECT_EQ(s->meetingId, "42");
    EXPECT_TRUE(s->isLive());
    EXPECT_TRUE(s->chatMuted);
    EXPECT_TRUE(s->hostOnline) << "only the boolean false takes the host offline";
    EXPECT_EQ(s->seatCount, 8);
    EXPECT_EQ(s->roomMode, "open");
    EXPECT_EQ(s->listenerCount, 9);
    ASSERT_EQ(s->seats.size(), 1);
    EXPECT_EQ(s->seats[0].seatIndex, 2);
    EXPECT_EQ(s->seats[0].userId, "5");
    EXPECT_TRUE(s->seats[0].isHost());
    EXPECT_TRUE(s->seats[0].isMuted);
    ASSERT_EQ(s->giftReceivedRankings.size(), 1);
    EXPECT_EQ(s->giftReceivedRankings[0].coins, 30);
    EXPECT_EQ(s->giftReceivedRankings[0].firstAt, 17);
    EXPECT_DOUBLE_EQ(s->bgm.volume, 1.0);
    EXPECT_DOUBLE_EQ(s->bgm.currentTime, 0.0);
    EXPECT_FALSE(s->bgm.duration);
    EXPECT_TRUE(s->bgm.seekable);
    EXPECT_EQ(s->messages[0].content, "<b>hi</b>");
    EXPECT_EQ(s->myRequestStatus, "rejected");

    const auto idle = VoiceRoomSnapshot::fromJson(
        parse(R"({"liveStatus":"live","listeners":[{"user_id":"a"}],"listenerCount":9})"), &error);
    ASSERT_TRUE(idle);
    EXPECT_FALSE(idle->isLive()) << "live without an HLS address is not live";
    EXPECT_EQ(idle->listenerCount, 1);
    EXPECT_EQ(idle->bgm.status, "idle");
    EXPECT_DOUBLE_EQ(idle->bgm.volume, 0.35);
}

TEST(VoiceRoomSnapshot, AListThatIsNoListOfObjectsFailsTheWholeReading)
{
    for (const char* text : { R"({"seats": {}})", R"({"seats": [1]})", R"({"listeners": "x"})",
             R"({"messages": [null]})", R"({"pendingRequests": [[]]})", R"({"giftSentRankings": 3})" }) {
        QString error;
        EXPECT_FALSE(VoiceRoomSnapshot::fromJson(parse(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty());
    }
    QString error;
    EXPECT_TRUE(VoiceRoomSnapshot::fromJson(parse(R"({"seats": null, "listeners": null})"), &error));
}

TEST(UserCoinWalletInfo, NumbersMustBeNumbers)
{
    QString error;
    const auto wallet
        = UserCoinWalletInfo::fromJson(parse(R"({"coins": 12.9, "totalSent": null, "dailyClaimable": 0})"), &error);
    ASSERT_TRUE(wallet);
    EXPECT_EQ(wallet->coins, 12);
    EXPECT_TRUE(wallet->dailyClaimable);
    EXPECT_FALSE(UserCoinWalletInfo::fromJson(parse(R"({"coins": "12"})"), &error));
}

TEST(MeetingInfo, ReadsDurationsVisibilityAndStatus)
{
    struct Case {
        const char* json;
        std::optional<qint64> duration;
        bool isPublic;
    } cases[] = {
        { R"({})", 60, true },
        { R"({"duration": "90"})", 90, true },
        { R"({"duration": 90.5})", std::nullopt, true },
        { R"({"show_to_public": 0})", 60, false },
        { R"({"show_to_public": false, "showToPublic": true})", 60, true },
        { R"({"show_to_public": 1})", 60, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto m = MeetingInfo::fromJson(parse(c.json));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->duration, c.duration);
        EXPECT_EQ(m->showToPublic, c.isPublic);
    }
    EXPECT_FALSE(MeetingInfo::fromJson(parse(R"({"description": "null"})"))->description);
    EXPECT_FALSE(MeetingInfo::fromJson(parse(R"({"seats": 1})")));

    const auto m = MeetingInfo::fromJson(parse(R"({"start_time": 1000000, "duration": 90.5})"));
    const qint64 end = 1000000 + 60 * 60'000;
    EXPECT_EQ(m->computedStatus(999999), 0);
    EXPECT_EQ(m->computedStatus(end), 1);
    EXPECT_EQ(m->computedStatus(end + 1), 2);
    EXPECT_EQ(m->secondsUntilStart(998500), 2);
    EXPECT_EQ(m->secondsSinceStart(900000), 0);
}

TEST(MeetingInfo, WritesWhatItReadsButParticipantsAndSeats)
{
    const auto m = MeetingInfo::fromJson(parse(R"({"id": 7, "room_id": "r", "meeting_name": "n", "start_time": "5",
        "host_id": "h", "status": 1, "live_status": "live", "hls_stream_url": "u", "meeting_type": "voice_room",
        "seat_count": "6", "room_mode": "locked", "participants": [{"nickname": "p", "is_host": true}],
        "seats": [{"user_id": "h"}]})"));
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->isVoiceRoom());
    EXPECT_TRUE(m->isStreaming());
    const QJsonObject written = m->toJson();
    EXPECT_EQ(written.keys().size(), 20);
    const auto back = MeetingInfo::fromJson(written);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->meetingId, "7");
    EXPECT_EQ(back->name, "n");
    EXPECT_EQ(back->startTime, 5);
    EXPECT_EQ(back->seatCount, 6);
    EXPECT_EQ(back->roomMode, "locked");
    EXPECT_EQ(back->liveStatus, "live");
    EXPECT_TRUE(back->participants.isEmpty());
    EXPECT_TRUE(back->seats.isEmpty());
}

TEST(VoiceRoomGift, CatalogueAndEventReading)
{
    ASSERT_EQ(voiceRoomGiftCatalog().size(), 10);
    EXPECT_EQ(voiceRoomGiftCatalog().first().id, "applause");
    const auto rocket = voiceRoomGiftById(QStringLiteral("rocket"));
    ASSERT_TRUE(rocket);
    EXPECT_EQ(rocket->price, 199);
    EXPECT_TRUE(rocket->premium);
    EXPECT_EQ(rocket->effect, GiftEffect::Rocket);
    EXPECT_EQ(rocket->color, QColor::fromRgba(0xFFFFB84D));
    EXPECT_EQ(voiceRoomGiftById(QStringLiteral("airplane"))->emoji, QString::fromUtf8("\u2708\uFE0F"));
    EXPECT_FALSE(voiceRoomGiftById(QStringLiteral("Rocket")));
    EXPECT_FALSE(voiceRoomGiftById(QString()));

    struct Case {
        const char* json;
        bool valid;
        QString giftId;
        qint64 count;
        qint64 ts;
    } cases[] = {
        { R"({"count": 2})", false, "", 0, 0 },
        { R"({"giftId": ""})", false, "", 0, 0 },
        { R"({"giftId": 42})", true, "42", 1, 0 },
        { R"({"giftId": "flower", "count": "7", "ts": "abc"})", true, "flower", 7, 0 },
        { R"({"giftId": "flower", "count": 3.5})", true, "flower", 1, 0 },
        { R"({"giftId": "flower", "count": null, "ts": 99})", true, "flower", 1, 99 },
        { R"({"giftId": "flower", "count": -3})", true, "flower", -3, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto event = VoiceRoomGiftEvent::fromJson(QJsonDocument::fromJson(c.json).object());
        ASSERT_EQ(event.has_value(), c.valid);
        if (!event)
            continue;
        EXPECT_EQ(event->giftId, c.giftId);
        EXPECT_EQ(event->count, c.count);
        EXPECT_EQ(event->ts, c.ts);
    }
    EXPECT_FALSE(VoiceRoomGiftEvent::fromJson(QJsonValue(QStringLiteral("flower"))));
}
