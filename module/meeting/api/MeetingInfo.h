#pragma once
// The meeting (or voice-room) record of the meeting server, and the small
// result records of its operations.
#include "VoiceRoomRecords.h"
#include "shell/AppStrings.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace voiceroom {

struct Participant {
    std::optional<QString> nickname;
    std::optional<QString> avatar;
    bool isHost = false;
};

struct MeetingInfo {
    std::optional<QString> meetingId;
    std::optional<QString> roomId;
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<qint64> startTime;
    std::optional<qint64> duration = 60;
    bool requirePassword = false;
    bool showToPublic = true;
    std::optional<QString> password;
    std::optional<QString> hostId;
    std::optional<QString> hostName;
    std::optional<QString> hostAvatar;
    std::optional<qint64> status = 0;
    std::optional<qint64> createTime;
    QList<Participant> participants;
    std::optional<QString> liveStatus;
    std::optional<QString> hlsStreamUrl;
    std::optional<QString> streamKey;
    QString meetingType = QStringLiteral("interactive");
    qint64 seatCount = 8;
    QString roomMode = QStringLiteral("open");
    QList<VoiceRoomSeat> seats;

    // "participants" or "seats" present but not a list of objects fails.
    static std::optional<MeetingInfo> fromJson(const QJsonObject& json, QString* error = nullptr);
    QJsonObject toJson() const;

    // 0 upcoming, 1 ongoing (both ends included), 2 ended, at nowMs.
    int computedStatus(qint64 nowMs) const;
    bool isUpcoming(qint64 nowMs) const { return computedStatus(nowMs) == 0; }
    bool isOngoing(qint64 nowMs) const { return computedStatus(nowMs) == 1; }
    bool isEnded(qint64 nowMs) const { return computedStatus(nowMs) == 2; }
    bool isVoiceRoom() const { return meetingType == QLatin1String("voice_room"); }
    bool isWebinar() const { return meetingType == QLatin1String("webinar"); }
    bool isStreaming() const
    {
        return liveStatus == QStringLiteral("live") && hlsStreamUrl && !hlsStreamUrl->isEmpty();
    }
    qint64 secondsUntilStart(qint64 nowMs) const;
    qint64 secondsSinceStart(qint64 nowMs) const;
};

struct RecordingItem {
    QString recordingUrl;
    std::optional<qint64> createdAt;
    static RecordingItem fromJson(const QJsonObject& json);
    // "2024/03/07 09:05" in local time; empty without a time.
    QString formattedTime() const;
};

struct StreamInfo {
    std::optional<QString> rtmpPushUrl;
    QString hlsPlayUrl;
    static StreamInfo fromJson(const QJsonObject& json);
};

struct StreamStatus {
    bool isLive = false;
};

struct ClaimDailyCoinsResult {
    bool success = false;
    bool alreadyClaimed = false;
    qint64 coins = -1;
    std::optional<QString> error;
};

struct VoiceRoomGiftSendResult {
    bool success = false;
    bool insufficientCoins = false;
    qint64 coins = -1;
    qint64 required = 0;
    std::optional<QString> error;
    // No answer came (no connection, a time-out, a cut reply): the server may
    // have booked the gift all the same.
    bool unanswered = false;
};

struct MeetingFetchResult {
    std::optional<MeetingInfo> data;
    bool networkError = false;
};

// Texts of the recharge sheet; every field has its own fallback.
struct RechargeConfig {
    QString title = shell::S().text(QStringLiteral("voiceroom.recharge.title"));
    QString subtitle;
    QString coinLabel = shell::S().text(QStringLiteral("voiceroom.recharge.coinLabel"));
    qint64 amount = 200;
    QString description = shell::S().text(QStringLiteral("voiceroom.recharge.description"));
    QString claimButton = shell::S().text(QStringLiteral("voiceroom.recharge.claimButton"));
    QString claimedButton = shell::S().text(QStringLiteral("voiceroom.claimedToday"));
    QString limitHint = shell::S().text(QStringLiteral("voiceroom.recharge.limitHint"));
    QString paymentDisabledHint;

    // answer: the whole reply; the texts sit under "data".
    static RechargeConfig fromJson(const QJsonObject& answer);
};

struct MeetingUploadedMedia {
    QString url;
    QString filename;
    static MeetingUploadedMedia fromJson(const QJsonObject& json);
    QString displayName() const { return filename.trimmed().isEmpty() ? url : filename; }
};

struct ConferaSyncResult {
    QStringList removed;
    QStringList intruders;
};

} // namespace voiceroom
