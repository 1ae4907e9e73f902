#pragma once
// The host's record of one meeting of the meeting server, read from its JSON
// (snake_case keys). The module keeps its own record; the two never cross a
// channel. Records in the meeting cache are shared by reference; the cache's
// lock guards their participant list.
#include "im/base/RecordField.h"
#include "meeting/meeting/MeetingParticipant.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <memory>
#include <optional>

class MeetingInfo {
    TOLVANA_RECORD_PROPERTY(QString, meetingId, setMeetingId);
    TOLVANA_RECORD_PROPERTY(QString, roomId, setRoomId);
    TOLVANA_RECORD_PROPERTY(QString, meetingName, setMeetingName);
    TOLVANA_RECORD_PROPERTY(std::optional<QString>, meetingDescription, setMeetingDescription);
    TOLVANA_RECORD_PROPERTY(QString, hostId, setHostId);
    TOLVANA_RECORD_PROPERTY(std::optional<QString>, hostName, setHostName);
    TOLVANA_RECORD_PROPERTY(std::optional<QString>, hostAvatar, setHostAvatar);
    // Milliseconds since 1970.
    TOLVANA_RECORD_PROPERTY(qint64, startTime, setStartTime);
    // Minutes.
    TOLVANA_RECORD_PROPERTY(qint32, duration, setDuration);
    TOLVANA_RECORD_PROPERTY(bool, requirePassword, setRequirePassword);
    TOLVANA_RECORD_PROPERTY(qint32, status, setStatus);
    TOLVANA_RECORD_PROPERTY(qint64, createTime, setCreateTime);
    TOLVANA_RECORD_PROPERTY(QList<std::shared_ptr<MeetingParticipant>>, participants, setParticipants);

public:
    static constexpr qint32 kDefaultDuration = 60;
    static constexpr qint64 kUpcomingWindowMs = 3600000;

    // init: a fresh local record (random 8-character id, the time as room id).
    MeetingInfo();

    // meetingFromDictionary:; none when the value is not a JSON object.
    static std::shared_ptr<MeetingInfo> meetingFromDictionary(const QJsonValue& value);
    QJsonObject toDictionary() const;

    void addParticipant(std::shared_ptr<MeetingParticipant> participant)
    {
        participants_.append(std::move(participant));
    }

    // Derived from the start and duration against the clock's now.
    qint64 endTime() const;
    bool isOngoing() const;
    bool isUpcoming() const;
    bool isEnded() const;
    // The same tests at a given now (ms), for callers that hold one now.
    bool isOngoingAt(qint64 now) const;
    bool isUpcomingAt(qint64 now) const;
    bool isEndedAt(qint64 now) const;
};
