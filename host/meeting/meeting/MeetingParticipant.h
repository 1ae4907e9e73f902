#pragma once
// One participant of a host-side meeting record, as the meeting server lists
// it or as the host adds it after a join. Shared by reference between the
// meeting cache and its readers; changed only under the cache's lock.
#include "im/base/RecordField.h"

#include <QJsonObject>
#include <memory>
#include <optional>

class MeetingParticipant {
    TOLVANA_RECORD_PROPERTY(QString, userId, setUserId);
    TOLVANA_RECORD_PROPERTY(QString, nickname, setNickname);
    TOLVANA_RECORD_PROPERTY(std::optional<QString>, avatar, setAvatar);
    TOLVANA_RECORD_PROPERTY(bool, isHost, setIsHost);
    // Milliseconds since 1970: when the record was made.
    TOLVANA_RECORD_PROPERTY(qint64, joinTime, setJoinTime);

public:
    // initWithUserId:nickname:avatar:isHost:; joinTime is now.
    MeetingParticipant(
        const QString& userId, const QString& nickname, const std::optional<QString>& avatar, bool isHost);
    // An entry of a meeting's "participants" list.
    static std::shared_ptr<MeetingParticipant> fromJson(const QJsonObject& json);
};
