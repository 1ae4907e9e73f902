#include "meeting/MeetingDetailRules.h"

#include <QDateTime>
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

QString MeetingDetailRules::countdownText(qint64 seconds, const shell::AppStrings& s)
{
    if (seconds < 1)
        return s.aboutToStart();
    if (seconds < 60)
        return s.countdownSeconds(int(seconds));
    if (seconds < 3600)
        return s.countdownMinutes(int((seconds + 59) / 60));
    if (seconds > 86399)
        return s.countdownDays(int((seconds + 86399) / 86400));
    const int hours = int(seconds / 3600);
    const int minutes = int((seconds % 3600) / 60);
    return minutes == 0 ? s.countdownHours(hours) : s.countdownHoursMinutes(hours, minutes);
}

QString MeetingDetailRules::elapsedText(qint64 seconds, const shell::AppStrings& s)
{
    seconds = std::max<qint64>(seconds, 0);
    if (seconds < 60)
        return s.justStarted();
    if (seconds < 3600)
        return s.elapsedMinutes(int(seconds / 60));
    const int hours = int(seconds / 3600);
    const int minutes = int((seconds % 3600) / 60);
    return minutes == 0 ? s.elapsedHours(hours) : s.elapsedHoursMinutes(hours, minutes);
}

QString MeetingDetailRules::startTimeText(std::optional<qint64> startMs, qint64 nowMs, const shell::AppStrings& s)
{
    if (!startMs)
        return {};
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(*startMs).toLocalTime();
    const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs).toLocalTime().date();
    const QString clock = start.toString(QStringLiteral("HH:mm"));
    if (start.date() == today)
        return s.today() + QLatin1Char(' ') + clock;
    return QStringLiteral("%1/%2 %3").arg(start.date().month()).arg(start.date().day()).arg(clock);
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
    text += s.meetingStartTime() + colon + startTimeText(meeting.startTime, nowMs, s) + QLatin1Char('\n');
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
