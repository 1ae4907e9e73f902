#include "VoiceRoomRecords.h"

#include "os/JsonRead.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace voiceroom {
bool objectListOf(const QJsonValue& value, const QString& key, QList<QJsonObject>* out, QString* error)
{
    const std::optional<QList<QJsonObject>> objects = JsonRead::objectList(value);
    if (!objects) {
        *error = value.isArray() ? QStringLiteral("an element of \"%1\" is not an object").arg(key)
                                 : QStringLiteral("\"%1\" is not a list").arg(key);
        return false;
    }
    out->append(*objects);
    return true;
}

namespace {

bool isAbsent(const QJsonValue& value)
{
    return value.isUndefined() || value.isNull();
}

// Reads a list of records whose elements must be JSON objects.
template <typename T> bool readObjects(const QJsonValue& value, const QString& key, QList<T>* out, QString* error)
{
    QList<QJsonObject> objects;
    if (!objectListOf(value, key, &objects, error))
        return false;
    for (const QJsonObject& object : objects)
        out->append(T::fromJson(object));
    return true;
}

} // namespace

VoiceRoomBgmStatus VoiceRoomBgmStatus::fromJson(const QJsonObject& json)
{
    VoiceRoomBgmStatus bgm;
    bgm.status = JsonRead::text(json.value(QStringLiteral("status"))).value_or(QStringLiteral("idle"));
    bgm.url = JsonRead::text(json.value(QStringLiteral("url")));
    bgm.title = JsonRead::text(json.value(QStringLiteral("title")));
    bgm.volume = std::clamp(
        JsonRead::real(json.value(QStringLiteral("volume")), JsonRead::NumericText).value_or(0.35), 0.0, 1.0);
    bgm.startedBy = JsonRead::text(json.value(QStringLiteral("startedBy")));
    bgm.startedAt = JsonRead::int64(json.value(QStringLiteral("startedAt")), JsonRead::NumericText);
    bgm.currentTime
        = std::max(0.0, JsonRead::real(json.value(QStringLiteral("currentTime")), JsonRead::NumericText).value_or(0.0));
    const std::optional<double> duration
        = JsonRead::real(json.value(QStringLiteral("duration")), JsonRead::NumericText);
    if (duration && *duration > 0 && std::isfinite(*duration))
        bgm.duration = duration;
    bgm.seekable = JsonRead::boolean(json.value(QStringLiteral("seekable")), JsonRead::OneIsTrue).value_or(false);
    bgm.active = JsonRead::boolean(json.value(QStringLiteral("active")), JsonRead::OneIsTrue).value_or(false);
    return bgm;
}

VoiceRoomSeat VoiceRoomSeat::fromJson(const QJsonObject& json)
{
    VoiceRoomSeat seat;
    seat.seatIndex = int(JsonRead::int64(json.value(QStringLiteral("seat_index")), JsonRead::NumericText).value_or(0));
    seat.userId = JsonRead::text(json.value(QStringLiteral("user_id"))).value_or(QString());
    seat.nickname = JsonRead::text(json.value(QStringLiteral("nickname")));
    seat.avatar = JsonRead::text(json.value(QStringLiteral("avatar")));
    seat.role = JsonRead::text(json.value(QStringLiteral("role"))).value_or(QStringLiteral("speaker"));
    seat.isMuted = JsonRead::boolean(json.value(QStringLiteral("is_muted")), JsonRead::OneIsTrue).value_or(false);
    seat.joinedAt = JsonRead::int64(json.value(QStringLiteral("joined_at")), JsonRead::NumericText);
    return seat;
}

VoiceRoomMessage VoiceRoomMessage::fromJson(const QJsonObject& json)
{
    VoiceRoomMessage message;
    message.id = JsonRead::int64(json.value(QStringLiteral("id")), JsonRead::NumericText).value_or(0);
    message.userId = JsonRead::text(json.value(QStringLiteral("user_id"))).value_or(QString());
    message.nickname = JsonRead::text(json.value(QStringLiteral("nickname"))).value_or(QString());
    message.avatar = JsonRead::text(json.value(QStringLiteral("avatar"))).value_or(QString());
    message.content = JsonRead::text(json.value(QStringLiteral("content"))).value_or(QString());
    message.createdAt = JsonRead::int64(json.value(QStringLiteral("created_at")), JsonRead::NumericText).value_or(0);
    return message;
}

SpeakerRequest SpeakerRequest::fromJson(const QJsonObject& json)
{
    SpeakerRequest request;
    request.userId = JsonRead::text(json.value(QStringLiteral("user_id"))).value_or(QString());
    request.nickname = JsonRead::text(json.value(QStringLiteral("nickname")));
    request.avatar = JsonRead::text(json.value(QStringLiteral("avatar")));
    return request;
}

ListenerInfo ListenerInfo::fromJson(const QJsonObject& json)
{
    return { JsonRead::text(json.value(QStringLiteral("user_id"))).value_or(QString()),
        JsonRead::text(json.value(QStringLiteral("nickname"))).value_or(QString()),
        JsonRead::text(json.value(QStringLiteral("avatar"))).value_or(QString()) };
}

GiftRanking GiftRanking::fromJson(const QJsonObject& json)
{
    GiftRanking row;
    row.userId = JsonRead::text(json.value(QStringLiteral("userId"))).value_or(QString());
    row.nickname = JsonRead::text(json.value(QStringLiteral("nickname"))).value_or(QString());
    row.avatar = JsonRead::text(json.value(QStringLiteral("avatar"))).value_or(QString());
    QJsonValue coins = json.value(QStringLiteral("coins"));
    if (isAbsent(coins))
        coins = json.value(QStringLiteral("receivedCoins"));
    row.coins = JsonRead::int64(coins, JsonRead::NumericText).value_or(0);
    row.isHost = JsonRead::boolean(json.value(QStringLiteral("isHost")), JsonRead::OneIsTrue).value_or(false);
    QJsonValue firstAt = json.value(QStringLiteral("firstAt"));
    if (isAbsent(firstAt))
        firstAt = json.value(QStringLiteral("joinedAt"));
    row.firstAt = JsonRead::int64(firstAt, JsonRead::NumericText);
    return row;
}

VoiceRoomSnapshot VoiceRoomSnapshot::copyWith(
    std::optional<QList<VoiceRoomSeat>> newSeats, std::optional<QList<VoiceRoomMessage>> newMessages) const
{
    VoiceRoomSnapshot copy = *this;
    if (newSeats)
        copy.seats = std::move(*newSeats);
    if (newMessages)
        copy.messages = std::move(*newMessages);
    return copy;
}

std::optional<VoiceRoomSnapshot> VoiceRoomSnapshot::fromJson(const QJsonObject& json, QString* error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    VoiceRoomSnapshot s;
    s.meetingId = JsonRead::text(json.value(QStringLiteral("meetingId"))).value_or(QString());
    s.meetingName = JsonRead::text(json.value(QStringLiteral("meetingName"))).value_or(QString());
    s.hostId = JsonRead::text(json.value(QStringLiteral("hostId"))).value_or(QString());
    s.seatCount = JsonRead::int64(json.value(QStringLiteral("seatCount")), JsonRead::NumericText).value_or(8);
    s.roomMode = JsonRead::text(json.value(QStringLiteral("roomMode"))).value_or(QStringLiteral("open"));
    s.liveStatus = JsonRead::text(json.value(QStringLiteral("liveStatus"))).value_or(QStringLiteral("idle"));
    s.hlsStreamUrl = JsonRead::text(json.value(QStringLiteral("hlsStreamUrl")));
    s.chatMuted = JsonRead::boolean(json.value(QStringLiteral("chatMuted")), JsonRead::OneIsTrue).value_or(false);
    s.bgColor = JsonRead::text(json.value(QStringLiteral("bgColor")));
    s.bgImage = JsonRead::text(json.value(QStringLiteral("bgImage")));
    const QJsonValue bgm = json.value(QStringLiteral("bgm"));
    if (bgm.isObject())
        s.bgm = VoiceRoomBgmStatus::fromJson(bgm.toObject());
    s.hostOnline = JsonRead::boolean(json.value(QStringLiteral("hostOnline"))).value_or(true);
    const auto list = [&json](const char* key) { return json.value(QLatin1String(key)); };
    if (!readObjects(list("seats"), QStringLiteral("seats"), &s.seats, error)
        || !readObjects(list("listeners"), QStringLiteral("listeners"), &s.listeners, error)
        || !readObjects(list("giftSentRankings"), QStringLiteral("giftSentRankings"), &s.giftSentRankings, error)
        || !readObjects(list("messages"), QStringLiteral("messages"), &s.messages, error)
        || !readObjects(list("pendingRequests"), QStringLiteral("pendingRequests"), &s.pendingRequests, error))
        return std::nullopt;
    QJsonValue received = json.value(QStringLiteral("giftReceivedRankings"));
    QString receivedKey = QStringLiteral("giftReceivedRankings");
    if (isAbsent(received)) {
        received = json.value(QStringLiteral("giftRankings"));
        receivedKey = QStringLiteral("giftRankings");
    }
    if (!readObjects(received, receivedKey, &s.giftReceivedRankings, error))
        return std::nullopt;
    s.listenerCount = s.listeners.isEmpty()
        ? JsonRead::int64(json.value(QStringLiteral("listenerCount")), JsonRead::NumericText).value_or(0)
        : s.listeners.size();
    s.myRequestStatus = JsonRead::text(json.value(QStringLiteral("myRequestStatus")));
    s.totalVisitorCount
        = JsonRead::int64(json.value(QStringLiteral("totalVisitorCount")), JsonRead::NumericText).value_or(0);
    s.totalGiftCoins = JsonRead::int64(json.value(QStringLiteral("totalGiftCoins")), JsonRead::NumericText).value_or(0);
    return s;
}

std::optional<UserCoinWalletInfo> UserCoinWalletInfo::fromJson(const QJsonObject& json, QString* error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    bool ok = true;
    auto number = [&](const char* key) -> std::optional<qint64> {
        const QJsonValue value = json.value(QLatin1String(key));
        if (isAbsent(value))
            return std::nullopt;
        if (!value.isDouble()) {
            *error = QStringLiteral("\"%1\" is not a number").arg(QLatin1String(key));
            ok = false;
            return std::nullopt;
        }
        return JsonRead::int64(value, JsonRead::WholePart).value_or(0);
    };
    UserCoinWalletInfo wallet;
    wallet.coins = number("coins").value_or(0);
    wallet.totalSent = number("totalSent");
    wallet.totalReceived = number("totalReceived");
    wallet.dailyGrantAmount = number("dailyGrantAmount");
    wallet.lastGrantAt = number("lastGrantAt");
    wallet.dailyClaimable = JsonRead::boolean(json.value(QStringLiteral("dailyClaimable"))).value_or(true);
    if (!ok)
        return std::nullopt;
    return wallet;
}

} // namespace voiceroom
