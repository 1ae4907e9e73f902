#include "meeting/meeting/MeetingInfo.h"

#include "os/Clock.h"
#include "os/JsonRead.h"

#include <QJsonArray>
#include <QUuid>

MeetingInfo::MeetingInfo()
{
    const qint64 now = Clock::current().nowMs();
    meetingId_ = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
    roomId_ = QString::number(now);
    createTime_ = now;
    duration_ = kDefaultDuration;
}

std::shared_ptr<MeetingInfo> MeetingInfo::meetingFromDictionary(const QJsonValue& value)
{
    if (!value.isObject())
        return nullptr;
    const QJsonObject json = value.toObject();
    auto text = [&json](const char* key) {
        return JsonRead::text(json, QLatin1String(key), JsonRead::Strings | JsonRead::Numbers);
    };
    auto int32 = [&json](const char* key, qint32 fallback) {
        const auto n = JsonRead::int64(
            json, QLatin1String(key), JsonRead::WholePart | JsonRead::BoolAsNumber | JsonRead::LeadingInteger);
        if (!n)
            return fallback;
        return JsonRead::narrow(*n).value_or(fallback);
    };

    auto m = std::make_shared<MeetingInfo>();
    m->meetingId_ = text("id").value_or(QString());
    m->roomId_ = text("room_id").value_or(QString());
    m->meetingName_ = text("name").value_or(QString());
    m->meetingDescription_ = text("description");
    m->hostId_ = text("host_id").value_or(QString());
    m->hostName_ = text("host_name");
    m->hostAvatar_ = text("host_avatar");
    m->startTime_ = JsonRead::int64(
        json, QStringLiteral("start_time"), JsonRead::WholePart | JsonRead::BoolAsNumber | JsonRead::LeadingInteger)
                        .value_or(0);
    m->duration_ = int32("duration", kDefaultDuration);
    const QJsonValue requirePassword = json.value(QStringLiteral("require_password"));
    m->requirePassword_ = requirePassword.isDouble()
        ? JsonRead::int64(requirePassword, JsonRead::WholePart) == 1
        : JsonRead::boolean(requirePassword, JsonRead::NumberTruth | JsonRead::LeadingTruth).value_or(false);
    m->status_ = int32("status", 0);

    const QJsonValue participants = json.value(QStringLiteral("participants"));
    if (participants.isArray()) {
        for (const QJsonValue& entry : participants.toArray()) {
            if (entry.isObject())
                m->participants_.append(MeetingParticipant::fromJson(entry.toObject()));
        }
    }
    return m;
}

QJsonObject MeetingInfo::toDictionary() const
{
    QJsonObject json {
        { QStringLiteral("id"), meetingId_ },
        { QStringLiteral("room_id"), roomId_ },
        { QStringLiteral("name"), meetingName_ },
        { QStringLiteral("host_id"), hostId_ },
        { QStringLiteral("start_time"), startTime_ },
        { QStringLiteral("duration"), duration_ },
        { QStringLiteral("require_password"), requirePassword_ },
        { QStringLiteral("status"), status_ },
    };
    auto putOptional = [&json](const char* key, const std::optional<QString>& value) {
        if (value)
            json.insert(QLatin1String(key), *value);
    };
    putOptional("description", meetingDescription_);
    putOptional("host_name", hostName_);
    putOptional("host_avatar", hostAvatar_);
    return json;
}

qint64 MeetingInfo::endTime() const
{
    return startTime_ + qint64(duration_) * 60000;
}

bool MeetingInfo::isOngoingAt(qint64 now) const
{
    return startTime_ <= now && now < endTime();
}

bool MeetingInfo::isUpcomingAt(qint64 now) const
{
    return now < startTime_ && startTime_ - now <= kUpcomingWindowMs;
}

bool MeetingInfo::isEndedAt(qint64 now) const
{
    return now >= endTime();
}

bool MeetingInfo::isOngoing() const
{
    return isOngoingAt(Clock::current().nowMs());
}

bool MeetingInfo::isUpcoming() const
{
    return isUpcomingAt(Clock::current().nowMs());
}

bool MeetingInfo::isEnded() const
{
    return isEndedAt(Clock::current().nowMs());
}
