#include "im/store/RedPacketMediaItem.h"

#include "im/store/BodyJson.h"

#include <QHash>

std::shared_ptr<RedPacketMediaItem> RedPacketMediaItem::itemWithJson(const QString& json, bool isOutgoing)
{
    auto item = std::make_shared<RedPacketMediaItem>();
    item->json_ = json;
    item->outgoing_ = isOutgoing;
    if (const auto object = bodyjson::parseObject(json)) {
        item->fields_ = object->toVariantMap();
        item->status_ = object->value(QStringLiteral("status")).toVariant().toInt();
    }
    return item;
}

void RedPacketMediaItem::setStatus(int status)
{
    status_ = status;
    fields_.insert(QStringLiteral("status"), status);
}

QString RedPacketMediaItem::packetId() const
{
    return fields_.value(QStringLiteral("packet_id")).toString();
}

size_t RedPacketMediaItem::mediaHash() const
{
    return qHash(outgoing_) ^ qHash(packetId());
}
