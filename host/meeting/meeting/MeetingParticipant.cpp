#include "meeting/meeting/MeetingParticipant.h"

#include "meeting/meeting/MeetingJson.h"
#include "os/Clock.h"

MeetingParticipant::MeetingParticipant(
    const QString& userId, const QString& nickname, const std::optional<QString>& avatar, bool isHost)
{
    userId_ = userId;
    nickname_ = nickname;
    avatar_ = avatar;
    isHost_ = isHost;
    joinTime_ = Clock::current().nowMs();
}

std::shared_ptr<MeetingParticipant> MeetingParticipant::fromJson(const QJsonObject& json)
{
    return std::make_shared<MeetingParticipant>(
        MeetingJson::textOf(json.value(QStringLiteral("user_id"))).value_or(QString()),
        MeetingJson::textOf(json.value(QStringLiteral("nickname"))).value_or(QString()),
        MeetingJson::textOf(json.value(QStringLiteral("avatar"))),
        MeetingJson::integerOf(json.value(QStringLiteral("is_host"))) == 1);
}
