#pragma once
// The REST client of the meeting server (meetings and voice rooms). One per
// room page or meeting screen; main thread only. Results signal failure (none,
// false, an empty list) and every failure is logged; nothing throws.
//
// Ids in paths and queries are percent-encoded, so an id cannot change which
// resource a request names. When the owner gives it the user's token, every
// request carries it ("Authorization: Bearer"), so that the server can tell
// who acts rather than trust the ids in a body.
#include "MeetingInfo.h"
#include "VoiceRoomRecords.h"
#include "os/Network.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace voiceroom {

struct SnapshotResult {
    std::optional<VoiceRoomSnapshot> snapshot; // none: no reply, or "success" not true
    QString error; // set when the data could not be read
};

// A user-facing failure of the operations whose callers show the server's text.
struct MeetingError {
    QString message;
};

class MeetingApiService : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 15000;
    static constexpr int kShortTimeoutMs = 10000;

    // baseUrl: the meeting server's API base ("https://host/api"); empty takes
    // the configured "meeting.apiBaseUrl".
    explicit MeetingApiService(QString baseUrl = {}, QObject* parent = nullptr);
    ~MeetingApiService() override;

    static QString configuredBaseUrl();
    QString baseUrl() const { return baseUrl_; }
    void setAuthToken(const QString& token) { token_ = token; }

    // The shared HTTP client, made on first use.
    net::AccessManager* client();
    // Drops the client by force: running requests fail, the next one makes a new client.
    void _resetClient();
    // Drops the client without force: running requests finish.
    void dispose();

    // The generic frame. _get: status 200, or any status whose body is an
    // object; _post: 200 or 201; _delete: 200. One retry after a TLS handshake failure.
    QCoro::Task<std::optional<QJsonObject>> _get(QString path, bool retry = false);
    QCoro::Task<std::optional<QJsonObject>> _post(QString path, QJsonObject body, bool retry = false);
    QCoro::Task<std::optional<QJsonObject>> _delete(QString path, bool retry = false);

    // The room's own endpoints.
    QCoro::Task<SnapshotResult> getVoiceRoomSnapshot(QString meetingId, QString userId);
    QCoro::Task<void> joinAsListener(QString meetingId, QString userId, QString avatar, QString nickname);
    QCoro::Task<void> leaveAsListener(QString meetingId, QString userId);
    QCoro::Task<bool> leaveSeat(QString meetingId, QString seatUserId, QString operatorId);
    QCoro::Task<bool> muteSeat(QString meetingId, QString seatUserId, QString operatorId);
    QCoro::Task<bool> unmuteSeat(QString meetingId, QString seatUserId, QString operatorId);
    QCoro::Task<void> reportDominantSpeaker(QString meetingId, QString userId);
    QCoro::Task<bool> stopStream(QString meetingId, QString hostId);
    QCoro::Task<std::optional<UserCoinWalletInfo>> fetchUserCoins(QString userId);

    // Meetings, streams, seat requests, conference sync, chat and gifts.
    // None when no list came (no answer, or a refusal), so that a failed load is not taken for no meetings.
    QCoro::Task<std::optional<QList<MeetingInfo>>> fetchMeetings(QString userId);
    QCoro::Task<MeetingFetchResult> fetchMeetingDetail(QString meetingId);
    QCoro::Task<bool> deleteMeeting(QString meetingId, QString hostId);
    QCoro::Task<bool> joinMeeting(QString avatar, QString nickname, QString roomId, QString userId);
    // The same report carrying the password the server accepted before, which
    // it checks again; the password is never logged.
    QCoro::Task<bool> joinMeeting(
        QString avatar, QString nickname, QString roomId, QString userId, std::optional<QString> password);
    // The server's check of a meeting's password (POST
    // "/meetings/<id>/verify-password"): refused on 401 or 403 or a reply
    // whose "success" is false, failed when no answer could be read.
    enum class PasswordCheck { accepted, refused, failed };
    QCoro::Task<PasswordCheck> checkMeetingPassword(QString meetingId, QString userId, QString password);
    // None when no list came, which is not the same as a meeting without recordings.
    QCoro::Task<std::optional<QList<RecordingItem>>> fetchRecordings(QString roomId);
    QCoro::Task<std::optional<StreamStatus>> getStreamStatus(QString meetingId);
    QCoro::Task<bool> requestSeat(QString meetingId, QString userId, QString nickname, QString avatar);
    QCoro::Task<bool> cancelSeatRequest(QString meetingId, QString userId);
    QCoro::Task<bool> approveSeatRequest(QString meetingId, QString hostId, QString userId);
    QCoro::Task<bool> rejectSeatRequest(QString meetingId, QString hostId, QString userId);
    QCoro::Task<bool> heartbeatSeat(QString meetingId, QString userId);
    QCoro::Task<std::optional<ConferaSyncResult>> syncConferaState(
        QString meetingId, QString hostId, QJsonArray participants);
    QCoro::Task<void> reportAudioLevels(QString meetingId, QJsonArray levels);
    // No value on success; the error text to show otherwise.
    QCoro::Task<std::optional<MeetingError>> sendVoiceRoomMessage(
        QString meetingId, QString userId, QString nickname, QString avatar, QString content);
    QCoro::Task<bool> clearVoiceRoomMessages(QString meetingId, QString hostId);
    QCoro::Task<bool> setVoiceRoomChatMuted(QString meetingId, QString hostId, bool muted);
    QCoro::Task<ClaimDailyCoinsResult> claimDailyCoins(QString userId);
    struct GiftRequest {
        QString meetingId, userId, nickname, avatar, giftId, giftName;
        qint64 count = 1;
        QString receiverId, receiverNickname;
    };
    // A result for success and for 402; an error for every other answer.
    QCoro::Task<VoiceRoomGiftSendResult> sendVoiceRoomGift(GiftRequest request);

    struct CreateMeetingRequest {
        QString name;
        qint64 duration = 60; // minutes
        QString hostId, hostName, hostAvatar;
        qint64 startTime = 0; // ms since the epoch
        bool showToPublic = true;
        std::optional<QString> description;
        QJsonArray invitees; // sent only for a private meeting
        QString meetingType = QStringLiteral("interactive");
    };
    QCoro::Task<std::optional<MeetingInfo>> createMeeting(CreateMeetingRequest request);
    // A private hour-long meeting named after the host, starting now.
    QCoro::Task<std::optional<MeetingInfo>> quickCreateMeeting(QString hostAvatar, QString hostId, QString hostName);
    struct StreamStartResult {
        std::optional<StreamInfo> info; // set on success
        QString error; // the text to show otherwise
    };
    QCoro::Task<StreamStartResult> startStream(QString meetingId, QString hostId);

    // "bg_color" is sent only when given; "bg_image" always (null clears it).
    QCoro::Task<bool> updateVoiceRoomBackground(
        QString meetingId, QString hostId, std::optional<QString> bgColor, std::optional<QString> bgImage);
    // The uploaded picture's address.
    QCoro::Task<std::optional<QString>> uploadVoiceRoomBgImage(QString filePath);
    // A multipart upload of the file, streamed from disk.
    QCoro::Task<std::optional<MeetingUploadedMedia>> uploadMeetingMedia(QString filePath);
    // Content type by the file name's ending, case-insensitive.
    static QString _guessUploadMimeType(const QString& fileName);

    // Background music, run by the host; each answers the music's new state.
    QCoro::Task<std::optional<VoiceRoomBgmStatus>> startVoiceRoomBgm(
        QString hostId, QString meetingId, std::optional<QString> title, QString url, double volume);
    QCoro::Task<std::optional<VoiceRoomBgmStatus>> pauseVoiceRoomBgm(QString meetingId, QString hostId);
    QCoro::Task<std::optional<VoiceRoomBgmStatus>> resumeVoiceRoomBgm(QString meetingId, QString hostId);
    QCoro::Task<std::optional<VoiceRoomBgmStatus>> stopVoiceRoomBgm(QString meetingId, QString hostId);
    QCoro::Task<std::optional<VoiceRoomBgmStatus>> seekVoiceRoomBgm(
        QString hostId, QString meetingId, double positionSeconds);
    QCoro::Task<std::optional<VoiceRoomBgmStatus>> updateVoiceRoomBgmVolume(
        QString hostId, QString meetingId, double volume);
    QCoro::Task<std::optional<VoiceRoomBgmStatus>> getVoiceRoomBgmStatus(QString meetingId);

    QCoro::Task<std::optional<RechargeConfig>> fetchRechargeConfig();

    // Percent-encodes one path segment or query value.
    static QString seg(const QString& value);

private:
    struct Raw {
        int status = 0;
        QByteArray body;
        bool transportError = false;
        bool handshakeFailed = false;
        QString error;
        std::optional<QJsonObject> object() const;
    };
    QCoro::Task<Raw> send(QByteArray method, QString path, std::optional<QByteArray> body, int timeoutMs);
    QCoro::Task<std::optional<QJsonObject>> frame(
        QByteArray method, QString path, std::optional<QJsonObject> body, bool retry);
    QCoro::Task<std::optional<VoiceRoomBgmStatus>> bgmCall(QString meetingId, QString action, QJsonObject body);
    QCoro::Task<bool> flagCall(QByteArray method, QString path, QJsonObject body, QString operation);

    QString baseUrl_;
    QString token_;
    std::shared_ptr<net::AccessManager> client_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace voiceroom
