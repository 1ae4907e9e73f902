#include "redpacket/RedPacketContent.h"

#include "redpacket/RedPacketTexts.h"

#include <QJsonDocument>
#include <QJsonObject>

QString RedPacketContent::toJson() const
{
    const auto orDefault
        = [](const QString& value, const QString& fallback) { return value.isEmpty() ? fallback : value; };
    QJsonObject o { { "packet_id", packetId }, { "trade_no", tradeNo },
        { "amount", orDefault(amount, QStringLiteral("0")) },
        { "currency", orDefault(currency, QStringLiteral("USDT")) },
        { "message", orDefault(message, redpackettexts::text("greeting")) }, { "type", type },
        { "count", count < 1 ? 1 : count }, { "sender_uid", senderUid }, { "status", status } };
    if (!withTradeNo)
        o.remove(QStringLiteral("trade_no"));
    if (inGroup) {
        o.insert("group_id", groupId);
        if (!exclusiveUid.isEmpty())
            o.insert("exclusive_uid", exclusiveUid);
    }
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}
