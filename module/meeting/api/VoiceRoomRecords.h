#pragma once
// The records of a voice room as the meeting server's snapshot returns them.
// Plain values read from decoded JSON; the room patches its copy with copyWith.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace voiceroom {

// The objects of a record list (os/JsonRead::objectList); false with the reason
// naming key when the value is no list or an element is no object.
bool objectListOf(const QJsonValue& value, const QString& key, QList<QJsonObject>* out, QString* error);

struct VoiceRoomBgmStatus {
    QString status = QStringLiteral("idle");
    std::optional<QString> url;
    std::optional<QString> title;
    double volume = 0.35;
    std::optional<QString> startedBy;
    std::optional<qint64> startedAt;
    double currentTime = 0.0;
    std::optional<double> duration;
    bool seekable = false;
    bool active = false;

    static VoiceRoomBgmStatus fromJson(const QJsonObject& json);
};

struct VoiceRoomSeat {
    int seatIndex = 0;
    QString userId;
    std::optional<QString> nickname;
    std::optional<QString> avatar;
    QString role = QStringLiteral("speaker");
    bool isMuted = false;
    std::optional<qint64> joinedAt;

    bool isHost() const { return role == QLatin1String("host"); }
    static VoiceRoomSeat fromJson(const QJsonObject& json);
    bool operator==(const VoiceRoomSeat&) const = default;
};

struct VoiceRoomMessage {
    qint64 id = 0;
    QString userId;
    QString nickname;
    QString avatar;
    QString content;
    qint64 createdAt = 0;

    static VoiceRoomMessage fromJson(const QJsonObject& json);
    bool operator==(const VoiceRoomMessage&) const = default;
};

struct SpeakerRequest {
    QString userId;
    std::optional<QString> nickname;
    std::optional<QString> avatar;

    static SpeakerRequest fromJson(const QJsonObject& json);
};

struct ListenerInfo {
    QString userId;
    QString nickname;
    QString avatar;

    static ListenerInfo fromJson(const QJsonObject& json);
};

struct GiftRanking {
    QString userId;
    QString nickname;
    QString avatar;
    qint64 coins = 0;
    bool isHost = false;
    std::optional<qint64> firstAt;

    static GiftRanking fromJson(const QJsonObject& json);
    GiftRanking copyWith(qint64 newCoins) const
    {
        GiftRanking copy = *this;
        copy.coins = newCoins;
        return copy;
    }
    bool operator==(const GiftRanking&) const = default;
};

struct VoiceRoomSnapshot {
    QString meetingId;
    QString meetingName;
    QString hostId;
    qint64 seatCount = 8;
    QString roomMode = QStringLiteral("open");
    QString liveStatus = QStringLiteral("idle");
    std::optional<QString> hlsStreamUrl;
    bool chatMuted = false;
    std::optional<QString> bgColor;
    std::optional<QString> bgImage;
    VoiceRoomBgmStatus bgm;
    bool hostOnline = true;
    QList<VoiceRoomSeat> seats;
    QList<ListenerInfo> listeners;
    qint64 listenerCount = 0;
    QList<GiftRanking> giftSentRankings;
    QList<GiftRanking> giftReceivedRankings;
    QList<VoiceRoomMessage> messages;
    QList<SpeakerRequest> pendingRequests;
    std::optional<QString> myRequestStatus;
    qint64 totalVisitorCount = 0;
    qint64 totalGiftCoins = 0;

    bool isLive() const { return liveStatus == QLatin1String("live") && hlsStreamUrl && !hlsStreamUrl->isEmpty(); }
    VoiceRoomSnapshot copyWith(std::optional<QList<VoiceRoomSeat>> newSeats,
        std::optional<QList<VoiceRoomMessage>> newMessages = std::nullopt) const;

    // A list key that holds no list, or a list element that is no object where
    // one is required, fails the whole reading (the reason goes to *error).
    static std::optional<VoiceRoomSnapshot> fromJson(const QJsonObject& json, QString* error);
};

struct UserCoinWalletInfo {
    qint64 coins = 0;
    std::optional<qint64> totalSent;
    std::optional<qint64> totalReceived;
    std::optional<qint64> dailyGrantAmount;
    std::optional<qint64> lastGrantAt;
    bool dailyClaimable = true;

    // Numeric keys must hold a number or null; anything else fails.
    static std::optional<UserCoinWalletInfo> fromJson(const QJsonObject& json, QString* error);
};

} // namespace voiceroom
