#include "MeetingInfo.h"

#include "os/JsonRead.h"

#include <QDateTime>
#include <QJsonArray>
#include <cmath>

namespace voiceroom {
namespace {

QJsonValue orNull(const std::optional<QString>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue orNull(const std::optional<qint64>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace

std::optional<MeetingInfo> MeetingInfo::fromJson(const QJsonObject& json, QString* error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    MeetingInfo m;
    QJsonValue id = json.value(QStringLiteral("meeting_id"));
    if (id.isUndefined() || id.isNull())
        id = json.value(QStringLiteral("id"));
    m.meetingId = JsonRead::text(id);
    m.roomId = JsonRead::text(json.value(QStringLiteral("room_id")));
    QJsonValue name = json.value(QStringLiteral("name"));
    if (name.isUndefined() || name.isNull())
        name = json.value(QStringLiteral("meeting_name"));
    m.name = JsonRead::text(name);
    m.description = JsonRead::text(json.value(QStringLiteral("description")));
    if (m.description && (m.description->isEmpty() || *m.description == QLatin1String("null")))
        m.description.reset();
    m.startTime = JsonRead::int64(json.value(QStringLiteral("start_time")), JsonRead::NumericText);
    const QJsonValue duration = json.value(QStringLiteral("duration"));
    m.duration = duration.isUndefined() ? std::optional<qint64>(60) : JsonRead::int64(duration, JsonRead::NumericText);
    m.requirePassword = json.value(QStringLiteral("require_password")) == QJsonValue(true);
    const QJsonValue snake = json.value(QStringLiteral("show_to_public"));
    const QJsonValue camel = json.value(QStringLiteral("showToPublic"));
    if (snake.isUndefined() && camel.isUndefined())
        m.showToPublic = true;
    else
        m.showToPublic
            = snake == QJsonValue(true) || (snake.isDouble() && snake.toDouble() == 1.0) || camel == QJsonValue(true);
    m.password = JsonRead::text(json.value(QStringLiteral("password")));
    m.hostId = JsonRead::text(json.value(QStringLiteral("host_id")));
    m.hostName = JsonRead::text(json.value(QStringLiteral("host_name")));
    m.hostAvatar = JsonRead::text(json.value(QStringLiteral("host_avatar")));
    const QJsonValue status = json.value(QStringLiteral("status"));
    m.status = status.isUndefined() ? std::optional<qint64>(0) : JsonRead::int64(status, JsonRead::NumericText);
    m.createTime = JsonRead::int64(json.value(QStringLiteral("create_time")), JsonRead::NumericText);
    QList<QJsonObject> participants;
    if (!objectListOf(json.value(QStringLiteral("participants")), QStringLiteral("participants"), &participants, error))
        return std::nullopt;
    for (const QJsonObject& p : participants)
        m.participants.append(
            { JsonRead::text(p.value(QStringLiteral("nickname"))), JsonRead::text(p.value(QStringLiteral("avatar"))),
                p.value(QStringLiteral("is_host")) == QJsonValue(true) });
    m.liveStatus = JsonRead::text(json.value(QStringLiteral("live_status")));
    m.hlsStreamUrl = JsonRead::text(json.value(QStringLiteral("hls_stream_url")));
    m.streamKey = JsonRead::text(json.value(QStringLiteral("stream_key")));
    m.meetingType = JsonRead::text(json.value(QStringLiteral("meeting_type"))).value_or(QStringLiteral("interactive"));
    m.seatCount = JsonRead::int64(json.value(QStringLiteral("seat_count")), JsonRead::NumericText).value_or(8);
    m.roomMode = JsonRead::text(json.value(QStringLiteral("room_mode"))).value_or(QStringLiteral("open"));
    QList<QJsonObject> seats;
    if (!objectListOf(json.value(QStringLiteral("seats")), QStringLiteral("seats"), &seats, error))
        return std::nullopt;
    for (const QJsonObject& seat : seats)
        m.seats.append(VoiceRoomSeat::fromJson(seat));
    return m;
}

QJsonObject MeetingInfo::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("meeting_id"), orNull(meetingId));
    json.insert(QStringLiteral("room_id"), orNull(roomId));
    json.insert(QStringLiteral("name"), orNull(name));
    json.insert(QStringLiteral("description"), orNull(description));
    json.insert(QStringLiteral("start_time"), orNull(startTime));
    json.insert(QStringLiteral("duration"), orNull(duration));
    json.insert(QStringLiteral("require_password"), requirePassword);
    json.insert(QStringLiteral("show_to_public"), showToPublic);
    json.insert(QStringLiteral("password"), orNull(password));
    json.insert(QStringLiteral("host_id"), orNull(hostId));
    json.insert(QStringLiteral("host_name"), orNull(hostName));
    json.insert(QStringLiteral("host_avatar"), orNull(hostAvatar));
    json.insert(QStringLiteral("status"), orNull(status));
    json.insert(QStringLiteral("create_time"), orNull(createTime));
    json.insert(QStringLiteral("live_status"), orNull(liveStatus));
    json.insert(QStringLiteral("hls_stream_url"), orNull(hlsStreamUrl));
    json.insert(QStringLiteral("stream_key"), orNull(streamKey));
    json.insert(QStringLiteral("meeting_type"), meetingType);
    json.insert(QStringLiteral("seat_count"), seatCount);
    json.insert(QStringLiteral("room_mode"), roomMode);
    return json;
}

int MeetingInfo::computedStatus(qint64 nowMs) const
{
    if (!startTime)
        return int(status.value_or(0));
    const qint64 minutes = duration.value_or(60);
    if (nowMs < *startTime)
        return 0;
    if (nowMs > *startTime + minutes * 60'000)
        return 2;
    return 1;
}

qint64 MeetingInfo::secondsUntilStart(qint64 nowMs) const
{
    if (!startTime)
        return 0;
    return qint64(std::llround(double(*startTime - nowMs) / 1000.0));
}

qint64 MeetingInfo::secondsSinceStart(qint64 nowMs) const
{
    if (!startTime)
        return 0;
    return std::max<qint64>(0, qint64(std::llround(double(nowMs - *startTime) / 1000.0)));
}

RecordingItem RecordingItem::fromJson(const QJsonObject& json)
{
    return { JsonRead::text(json.value(QStringLiteral("recording_url"))).value_or(QString()),
        JsonRead::int64(json.value(QStringLiteral("created_at")), JsonRead::NumericText) };
}

QString RecordingItem::formattedTime() const
{
    if (!createdAt)
        return {};
    return QDateTime::fromMSecsSinceEpoch(*createdAt).toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm"));
}

StreamInfo StreamInfo::fromJson(const QJsonObject& json)
{
    StreamInfo info;
    info.rtmpPushUrl = JsonRead::text(json.value(QStringLiteral("rtmp_push_url")));
    if (info.rtmpPushUrl && info.rtmpPushUrl->isEmpty())
        info.rtmpPushUrl.reset();
    info.hlsPlayUrl = JsonRead::text(json.value(QStringLiteral("hls_play_url"))).value_or(QString());
    return info;
}

RechargeConfig RechargeConfig::fromJson(const QJsonObject& answer)
{
    const QJsonObject data = answer.value(QStringLiteral("data")).toObject();
    const QJsonObject grant = data.value(QStringLiteral("dailyGrant")).toObject();
    RechargeConfig config;
    auto take = [](const QJsonObject& from, const char* key, QString& field) {
        field = JsonRead::text(from.value(QLatin1String(key))).value_or(field);
    };
    take(data, "title", config.title);
    take(data, "subtitle", config.subtitle);
    take(data, "coinLabel", config.coinLabel);
    take(data, "paymentDisabledHint", config.paymentDisabledHint);
    take(grant, "description", config.description);
    take(grant, "claimButton", config.claimButton);
    take(grant, "claimedButton", config.claimedButton);
    take(grant, "limitHint", config.limitHint);
    const QJsonValue amount = grant.value(QStringLiteral("amount"));
    if (amount.isDouble())
        config.amount = qint64(amount.toDouble());
    return config;
}

MeetingUploadedMedia MeetingUploadedMedia::fromJson(const QJsonObject& json)
{
    return { JsonRead::text(json.value(QStringLiteral("url"))).value_or(QString()),
        JsonRead::text(json.value(QStringLiteral("filename"))).value_or(QString()) };
}

} // namespace voiceroom
