#include "meeting/MeetingJoin.h"

#include <QRegularExpression>

namespace meeting {

QString MeetingJoin::normalizeMeetingInput(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return QString(text).remove(space);
}

QVariantMap MeetingJoin::launchArguments(const MeetingInfo& meeting, bool camera, bool microphone, bool isHost)
{
    return { { QStringLiteral("roomId"), meeting.roomId.value_or(QString()) },
        { QStringLiteral("meetingName"), meeting.name.value_or(QString()) }, { QStringLiteral("isHost"), isHost },
        { QStringLiteral("meetingId"), meeting.meetingId.value_or(QString()) },
        { QStringLiteral("enableCamera"), camera }, { QStringLiteral("enableMic"), microphone } };
}

QVariantMap MeetingJoin::voiceRoomArguments(
    const MeetingInfo& meeting, const QString& userId, const QString& nickname, const QString& avatar)
{
    QVariantMap record = meeting.toJson().toVariantMap();
    record.remove(QStringLiteral("password"));
    return { { QStringLiteral("meeting"), record }, { QStringLiteral("userId"), userId },
        { QStringLiteral("nickname"), nickname }, { QStringLiteral("avatar"), avatar } };
}

QString MeetingJoin::voiceRoomReportId(const MeetingInfo& meeting)
{
    const QString room = meeting.roomId.value_or(QString());
    return room.isEmpty() ? meeting.meetingId.value_or(QString()) : room;
}

} // namespace meeting
