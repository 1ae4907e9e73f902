#include "VoiceRoomGift.h"

#include "os/JsonRead.h"
#include "voiceroom_gifts_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace voiceroom {
namespace {

GiftEffect effectNamed(const QString& name)
{
    if (name == QLatin1String("trophy"))
        return GiftEffect::Trophy;
    if (name == QLatin1String("red packet rain"))
        return GiftEffect::RedPacketRain;
    if (name == QLatin1String("fireworks"))
        return GiftEffect::Fireworks;
    if (name == QLatin1String("paper airplane"))
        return GiftEffect::PaperAirplane;
    if (name == QLatin1String("rocket"))
        return GiftEffect::Rocket;
    return GiftEffect::EmojiBurst;
}

QColor argb(const QString& text)
{
    return QColor::fromRgba(QRgb(text.toUInt(nullptr, 16)));
}

QList<VoiceRoomGift> loadCatalog()
{
    QList<VoiceRoomGift> gifts;
    const QJsonArray rows = QJsonDocument::fromJson(QByteArray(kVoiceRoomGiftsJson)).array();
    for (const QJsonValue& row : rows) {
        const QJsonObject g = row.toObject();
        gifts.append({ g.value(QStringLiteral("id")).toString(), g.value(QStringLiteral("name")).toString(),
            g.value(QStringLiteral("emoji")).toString(), argb(g.value(QStringLiteral("color")).toString()),
            argb(g.value(QStringLiteral("secondaryColor")).toString()), g.value(QStringLiteral("price")).toInt(),
            g.value(QStringLiteral("premium")).toBool(), effectNamed(g.value(QStringLiteral("effect")).toString()),
            g.value(QStringLiteral("durationMs")).toInt() });
    }
    return gifts;
}

} // namespace

const QList<VoiceRoomGift>& voiceRoomGiftCatalog()
{
    static const QList<VoiceRoomGift> catalog = loadCatalog();
    return catalog;
}

std::optional<VoiceRoomGift> voiceRoomGiftById(const QString& id)
{
    if (id.isEmpty())
        return std::nullopt;
    for (const VoiceRoomGift& gift : voiceRoomGiftCatalog()) {
        if (gift.id == id)
            return gift;
    }
    return std::nullopt;
}

std::optional<VoiceRoomGiftEvent> VoiceRoomGiftEvent::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject json = value.toObject();
    VoiceRoomGiftEvent event;
    event.giftId = JsonRead::text(json.value(QStringLiteral("giftId"))).value_or(QString());
    if (event.giftId.isEmpty())
        return std::nullopt;
    event.id = JsonRead::int64(json.value(QStringLiteral("id")), JsonRead::NumericText).value_or(0);
    event.userId = JsonRead::text(json.value(QStringLiteral("userId"))).value_or(QString());
    event.nickname = JsonRead::text(json.value(QStringLiteral("nickname"))).value_or(QString());
    event.avatar = JsonRead::text(json.value(QStringLiteral("avatar"))).value_or(QString());
    event.receiverId = JsonRead::text(json.value(QStringLiteral("receiverId"))).value_or(QString());
    event.receiverNickname = JsonRead::text(json.value(QStringLiteral("receiverNickname"))).value_or(QString());
    event.giftName = JsonRead::text(json.value(QStringLiteral("giftName"))).value_or(QString());
    event.count = JsonRead::int64(json.value(QStringLiteral("count")), JsonRead::NumericText).value_or(1);
    event.ts = JsonRead::int64(json.value(QStringLiteral("ts")), JsonRead::NumericText).value_or(0);
    event.coinCost = JsonRead::int64(json.value(QStringLiteral("coinCost")), JsonRead::NumericText).value_or(0);
    return event;
}

} // namespace voiceroom
