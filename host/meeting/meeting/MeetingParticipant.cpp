#include "meeting/meeting/MeetingParticipant.h"

#include "os/Clock.h"
#include "os/JsonRead.h"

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
        JsonRead::text(json, QStringLiteral("user_id"), JsonRead::Strings | JsonRead::Numbers).value_or(QString()),
        JsonRead::text(json, QStringLiteral("nickname"), JsonRead::Strings | JsonRead::Numbers).value_or(QString()),
        JsonRead::text(json, QStringLiteral("avatar"), JsonRead::Strings | JsonRead::Numbers),
        JsonRead::int64(
            json, QStringLiteral("is_host"), JsonRead::WholePart | JsonRead::BoolAsNumber | JsonRead::LeadingInteger)
            == 1);
}
