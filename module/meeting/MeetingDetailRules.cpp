#include "meeting/MeetingDetailRules.h"

#include "meeting/MeetingTimeTexts.h"

#include <cmath>

namespace meeting {

MeetingStatus MeetingDetailRules::statusOf(const voiceroom::MeetingInfo& meeting, qint64 nowMs)
{
    switch (meeting.computedStatus(nowMs)) {
    case 1:
        return MeetingStatus::ongoing;
    case 2:
        return MeetingStatus::ended;
    default:
        return MeetingStatus::upcoming;
    }
}

bool MeetingDetailRules::isHost(const voiceroom::MeetingInfo& meeting, const QString& userId)
{
    return meeting.hostId && *meeting.hostId == userId;
}

PrimaryAction MeetingDetailRules::primaryAction(
    MeetingStatus status, bool voiceRoom, bool host, const shell::AppStrings& s)
{
    PrimaryAction action;
    if (status == MeetingStatus::ended) {
        action.endedBox = true;
        action.text = s.meetingEnded();
        return action;
    }
    const bool ongoing = status == MeetingStatus::ongoing;
    if (voiceRoom) {
        action.microphoneIcon = true;
        if (ongoing) {
            action.text = s.text(QStringLiteral("detailPage.voiceRoomEnter"));
            action.tone = JoinTone::pink;
            action.tap = JoinTap::openVoiceRoom;
        } else if (host) {
            action.text = s.text(QStringLiteral("detailPage.voiceRoomEarly"));
            action.tone = JoinTone::purple;
            action.tap = JoinTap::openVoiceRoom;
        } else {
            action.text = s.text(QStringLiteral("detailPage.voiceRoomNotStarted"));
            action.tap = JoinTap::notice;
            action.notice = s.text(QStringLiteral("detailPage.voiceRoomNotStartedNotice"));
        }
        return action;
    }
    action.cameraIcon = true;
    if (ongoing) {
        action.text = s.joinNow();
        action.tone = JoinTone::green;
        action.tap = JoinTap::joinMeeting;
    } else if (host) {
        action.text = s.joinMeeting();
        action.tone = JoinTone::blue;
        action.tap = JoinTap::joinMeeting;
    } else {
        action.text = s.hostOnlyCanJoinBeforeStart();
        action.tap = JoinTap::notice;
        action.notice = s.onlyHostCanEnterBeforeStart();
    }
    return action;
}

bool MeetingDetailRules::canJoin(MeetingStatus status, bool host)
{
    if (status == MeetingStatus::ended)
        return false;
    return status == MeetingStatus::ongoing || host;
}

QString MeetingDetailRules::formatDuration(std::optional<qint64> minutes, const shell::AppStrings& s)
{
    if (!minutes)
        return QStringLiteral("--");
    if (*minutes < 60)
        return s.formatDurationMinutes(int(*minutes));
    if (*minutes % 60 == 0)
        return s.formatDurationHours(int(*minutes / 60));
    return s.formatDurationHoursMinutes(int(*minutes / 60), int(*minutes % 60));
}

QString MeetingDetailRules::shareText(const voiceroom::MeetingInfo& meeting, qint64 nowMs, const shell::AppStrings& s)
{
    // The invitation always joins with the full-width colon, in every language.
    const QString colon = s.text(QStringLiteral("detailPage.shareColon"));
    QString text = s.inviteToMeeting() + QStringLiteral("\n\n");
    text += s.meetingName() + colon + meeting.name.value_or(s.unnamed()) + QLatin1Char('\n');
    text += s.meetingId() + colon + meeting.meetingId.value_or(QString()) + QLatin1Char('\n');
    text += s.meetingStartTime() + colon + MeetingTimeTexts::startTime(s, meeting.startTime, nowMs) + QLatin1Char('\n');
    text += s.host() + colon + meeting.hostName.value_or(s.unknown()) + QLatin1Char('\n');
    if (meeting.requirePassword)
        text += QLatin1Char('\n') + s.meetingRequiresPassword();
    return text;
}

QString MeetingDetailRules::copyId(const voiceroom::MeetingInfo& meeting)
{
    if (meeting.meetingId && !meeting.meetingId->isEmpty())
        return *meeting.meetingId;
    return meeting.roomId.value_or(QString());
}

bool MeetingDetailRules::showsLiveSection(const voiceroom::MeetingInfo& meeting, MeetingStatus status)
{
    return status != MeetingStatus::ended && meeting.liveStatus.has_value() && !meeting.isVoiceRoom();
}

QString MeetingDetailRules::avatarLetter(const std::optional<QString>& name)
{
    if (!name || name->isEmpty())
        return QStringLiteral("?");
    return name->left(1).toUpper();
}

QString MeetingDetailRules::recordingTitle(int position, const shell::AppStrings& s)
{
    return s.text(QStringLiteral("recording.rowTitle")).replace(QStringLiteral("{0}"), QString::number(position + 1));
}

} // namespace meeting
