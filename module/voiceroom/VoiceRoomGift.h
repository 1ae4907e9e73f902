#pragma once
// The gift catalogue compiled into the app (data/gifts.json), the gift event
// the room WebSocket announces, and the receiver choice of the gift panel.
#include <QColor>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace voiceroom {

enum class GiftEffect { EmojiBurst, Trophy, RedPacketRain, Fireworks, PaperAirplane, Rocket };

struct VoiceRoomGift {
    QString id;
    QString name; // a key of the app's texts (shell::S().text(name) shows it)
    QString emoji;
    QColor color;
    QColor secondaryColor;
    int price = 0;
    bool premium = false;
    GiftEffect effect = GiftEffect::EmojiBurst;
    int durationMs = 0;
};

// The whole catalogue in display order.
const QList<VoiceRoomGift>& voiceRoomGiftCatalog();
// The first entry with exactly this id; none for an empty or unknown id.
std::optional<VoiceRoomGift> voiceRoomGiftById(const QString& id);

struct VoiceRoomGiftEvent {
    qint64 id = 0;
    QString userId;
    QString nickname;
    QString avatar;
    QString receiverId;
    QString receiverNickname;
    QString giftId;
    QString giftName;
    qint64 count = 1;
    qint64 ts = 0;
    qint64 coinCost = 0;

    std::optional<VoiceRoomGift> gift() const { return voiceRoomGiftById(giftId); }
    // None for a value that is no object or has no gift id.
    static std::optional<VoiceRoomGiftEvent> fromJson(const QJsonValue& value);
    // The seed of the effect's random layout.
    qint64 seed() const { return id != 0 ? id : ts; }
};

struct VoiceRoomGiftRecipient {
    QString userId;
    QString nickname;
    std::optional<QString> avatar;
    bool isHost = false;
    bool operator==(const VoiceRoomGiftRecipient&) const = default;
};

} // namespace voiceroom
