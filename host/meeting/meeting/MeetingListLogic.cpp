#include "meeting/meeting/MeetingListLogic.h"

#include "im/base/UserEntity.h"
#include "meeting/meeting/MeetingListTexts.h"
#include "os/JsonRead.h"

using MeetingListTexts::format;
using MeetingListTexts::text;

namespace {
QString localTime(qint64 ms, const char* formatKey)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().toString(text(formatKey));
}

QString hostNameOf(const MeetingInfo& meeting)
{
    return meeting.hostName().value_or(QString()).isEmpty() ? text("unknownHost") : *meeting.hostName();
}
} // namespace

MeetingEmptyArea MeetingListLogic::emptyArea(MeetingEmptyState state)
{
    switch (state) {
    case MeetingEmptyState::Loading:
        return { true, text("emptyLoading"), QString() };
    case MeetingEmptyState::Failed:
        return { true, text("emptyFailed"), text("emptyFailedHint") };
    case MeetingEmptyState::Empty:
        return { true, text("emptyNoMeetings"), text("emptyNoMeetingsHint") };
    case MeetingEmptyState::Hidden:
        break;
    }
    return { false, text("emptyNoMeetings"), text("emptyNoMeetingsHint") };
}

MeetingEmptyState MeetingListLogic::afterRebuild(bool anyListed)
{
    return anyListed ? MeetingEmptyState::Hidden : MeetingEmptyState::Empty;
}

std::optional<MeetingEmptyState> MeetingListLogic::afterLoadError(const MeetingAPIManager::Error& error)
{
    if (MeetingAPIManager::isLoadingRefusal(error))
        return std::nullopt;
    return MeetingEmptyState::Failed;
}

int MeetingListLogic::parseDuration(const QString& field)
{
    if (field.isEmpty())
        return MeetingInfo::kDefaultDuration;
    const qint64 minutes = JsonRead::int64(QJsonValue(field), JsonRead::LeadingInteger).value_or(0);
    if (minutes < 1)
        return MeetingInfo::kDefaultDuration;
    return int(qMin<qint64>(minutes, std::numeric_limits<qint32>::max()));
}

QString MeetingListLogic::meetingNameFromTopic(const QString& topic)
{
    return topic.isEmpty() ? text("newMeetingName") : topic;
}

QString MeetingListLogic::rowName(const MeetingInfo& meeting)
{
    return meeting.meetingName().isEmpty() ? text("unnamedMeeting") : meeting.meetingName();
}

QString MeetingListLogic::rowBadge(bool ongoing)
{
    return text(ongoing ? "badgeOngoing" : "badgeUpcoming");
}

QString MeetingListLogic::rowHostLine(const MeetingInfo& meeting)
{
    return format("hostLine", { hostNameOf(meeting) });
}

QString MeetingListLogic::rowTimeLine(const MeetingInfo& meeting, bool ongoing)
{
    return format(ongoing ? "timeOngoing" : "timeUpcoming",
        { localTime(meeting.startTime(), "rowTimeFormat"), QString::number(meeting.duration()) });
}

QString MeetingListLogic::detailTitle(const MeetingInfo& meeting)
{
    return meeting.meetingName().isEmpty() ? text("detailTitle") : meeting.meetingName();
}

QString MeetingListLogic::detailMessage(const MeetingInfo& meeting)
{
    return format("detailMessage",
        { meeting.meetingId(), meeting.roomId(), hostNameOf(meeting),
            localTime(meeting.startTime(), "detailTimeFormat"), QString::number(meeting.duration()) });
}

QString MeetingListLogic::createdMessage(const MeetingInfo& meeting)
{
    return format("createdMessage", { meeting.meetingId(), meeting.roomId() });
}

bool MeetingListLogic::canDelete(const MeetingInfo& meeting, const QString& localUserId)
{
    return !meeting.hostId().isEmpty() && meeting.hostId() == localUserId;
}

MeetingHostIdentity MeetingListLogic::hostIdentity(const std::shared_ptr<UserEntity>& user)
{
    MeetingHostIdentity identity;
    identity.hostId = user ? user->user_uid() : QString();
    const QString nickname = user ? user->nickname() : QString();
    identity.hostName = nickname.isEmpty() ? format("defaultHostName", { identity.hostId }) : nickname;
    return identity;
}

QDateTime MeetingListLogic::clampStart(const QDateTime& picked, const QDateTime& now)
{
    if (picked < earliestStart(now))
        return earliestStart(now);
    if (picked > latestStart(now))
        return latestStart(now);
    return picked;
}
