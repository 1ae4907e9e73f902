#include "VoiceRoomRecords.h"

#include "VoiceRoomJson.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace voiceroom {
namespace {

using namespace json;

bool isAbsent(const QJsonValue& value)
{
    return value.isUndefined() || value.isNull();
}

// Reads a list of records whose elements must be JSON objects.
template <typename T> bool readObjects(const QJsonValue& value, const QString& key, QList<T>* out, QString* error)
{
    QList<QJsonObject> objects;
    if (!objectList(value, key, &objects, error))
        return false;
    for (const QJsonObject& object : objects)
        out->append(T::fromJson(object));
    return true;
}

} // namespace

VoiceRoomBgmStatus VoiceRoomBgmStatus::fromJson(const QJsonObject& json)
{
    VoiceRoomBgmStatus bgm;
    bgm.status = text(json.value(QStringLiteral("status")), QStringLiteral("idle"));
    bgm.url = optionalText(json.value(QStringLiteral("url")));
    bgm.title = optionalText(json.value(QStringLiteral("title")));
    bgm.volume = std::clamp(real(json.value(QStringLiteral("volume")), 0.35), 0.0, 1.0);
    bgm.startedBy = optionalText(json.value(QStringLiteral("startedBy")));
    bgm.startedAt = optionalInteger(json.value(QStringLiteral("startedAt")));
    bgm.currentTime = std::max(0.0, real(json.value(QStringLiteral("currentTime")), 0.0));
    const std::optional<double> duration = optionalReal(json.value(QStringLiteral("duration")));
    if (duration && *duration > 0 && std::isfinite(*duration))
        bgm.duration = duration;
    bgm.seekable = trueOrOne(json.value(QStringLiteral("seekable")));
    bgm.active = trueOrOne(json.value(QStringLiteral("active")));
    return bgm;
}

VoiceRoomSeat VoiceRoomSeat::fromJson(const QJsonObject& json)
{
    VoiceRoomSeat seat;
    seat.seatIndex = int(integer(json.value(QStringLiteral("seat_index")), 0));
    seat.userId = text(json.value(QStringLiteral("user_id")));
    seat.nickname = optionalText(json.value(QStringLiteral("nickname")));
    seat.avatar = optionalText(json.value(QStringLiteral("avatar")));
    seat.role = text(json.value(QStringLiteral("role")), QStringLiteral("speaker"));
    seat.isMuted = trueOrOne(json.value(QStringLiteral("is_muted")));
    seat.joinedAt = optionalInteger(json.value(QStringLiteral("joined_at")));
    return seat;
}

VoiceRoomMessage VoiceRoomMessage::fromJson(const QJsonObject& json)
{
    VoiceRoomMessage message;
    message.id = integer(json.value(QStringLiteral("id")), 0);
    message.userId = text(json.value(QStringLiteral("user_id")));
    message.nickname = text(json.value(QStringLiteral("nickname")));
    message.avatar = text(json.value(QStringLiteral("avatar")));
    message.content = text(json.value(QStringLiteral("content")));
    message.createdAt = integer(json.value(QStringLiteral("created_at")), 0);
    return message;
}

SpeakerRequest SpeakerRequest::fromJson(const QJsonObject& json)
{
    SpeakerRequest request;
    request.userId = text(json.value(QStringLiteral("user_id")));
    request.nickname = optionalText(json.value(QStringLiteral("nickname")));
    request.avatar = optionalText(json.value(QStringLiteral("avatar")));
    return request;
}

ListenerInfo ListenerInfo::fromJson(const QJsonObject& json)
{
    return { text(json.value(QStringLiteral("user_id"))), text(json.value(QStringLiteral("nickname"))),
        text(json.value(QStringLiteral("avatar"))) };
}

GiftRanking GiftRanking::fromJson(const QJsonObject& json)
{
    GiftRanking row;
    row.userId = text(json.value(QStringLiteral("userId")));
    row.nickname = text(json.value(QStringLiteral("nickname")));
    row.avatar = text(json.value(QStringLiteral("avatar")));
    QJsonValue coins = json.value(QStringLiteral("coins"));
    if (isAbsent(coins))
        coins = json.value(QStringLiteral("receivedCoins"));
    row.coins = integer(coins, 0);
    row.isHost = trueOrOne(json.value(QStringLiteral("isHost")));
    QJsonValue firstAt = json.value(QStringLiteral("firstAt"));
    if (isAbsent(firstAt))
        firstAt = json.value(QStringLiteral("joinedAt"));
    row.firstAt = optionalInteger(firstAt);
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
    s.meetingId = text(json.value(QStringLiteral("meetingId")));
    s.meetingName = text(json.value(QStringLiteral("meetingName")));
    s.hostId = text(json.value(QStringLiteral("hostId")));
    s.seatCount = integer(json.value(QStringLiteral("seatCount")), 8);
    s.roomMode = text(json.value(QStringLiteral("roomMode")), QStringLiteral("open"));
    s.liveStatus = text(json.value(QStringLiteral("liveStatus")), QStringLiteral("idle"));
    s.hlsStreamUrl = optionalText(json.value(QStringLiteral("hlsStreamUrl")));
    s.chatMuted = trueOrOne(json.value(QStringLiteral("chatMuted")));
    s.bgColor = optionalText(json.value(QStringLiteral("bgColor")));
    s.bgImage = optionalText(json.value(QStringLiteral("bgImage")));
    const QJsonValue bgm = json.value(QStringLiteral("bgm"));
    if (bgm.isObject())
        s.bgm = VoiceRoomBgmStatus::fromJson(bgm.toObject());
    s.hostOnline = notFalse(json.value(QStringLiteral("hostOnline")));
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
    s.listenerCount
        = s.listeners.isEmpty() ? integer(json.value(QStringLiteral("listenerCount")), 0) : s.listeners.size();
    s.myRequestStatus = optionalText(json.value(QStringLiteral("myRequestStatus")));
    s.totalVisitorCount = integer(json.value(QStringLiteral("totalVisitorCount")), 0);
    s.totalGiftCoins = integer(json.value(QStringLiteral("totalGiftCoins")), 0);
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
        return isInteger(value) ? value.toInteger() : qint64(std::trunc(value.toDouble()));
    };
    UserCoinWalletInfo wallet;
    wallet.coins = number("coins").value_or(0);
    wallet.totalSent = number("totalSent");
    wallet.totalReceived = number("totalReceived");
    wallet.dailyGrantAmount = number("dailyGrantAmount");
    wallet.lastGrantAt = number("lastGrantAt");
    wallet.dailyClaimable = notFalse(json.value(QStringLiteral("dailyClaimable")));
    if (!ok)
        return std::nullopt;
    return wallet;
}

} // namespace voiceroom
