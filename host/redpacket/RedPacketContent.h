#pragma once
// The content of a red-packet chat message (content type 10): one JSON object
// that the chats post unchanged and the bubble and the open view read. Written
// once the packet is paid. "packet_id" and "amount" are always JSON strings;
// "type", "count" and "status" numbers. Any thread.
#include <QString>

struct RedPacketContent {
    QString packetId;
    QString tradeNo;
    QString amount; // the amount text of the create request (eight decimals)
    QString currency;
    QString message;
    int type = 1;
    int count = 1;
    QString senderUid;
    int status = 1;
    bool inGroup = false;
    QString groupId; // written for group packets only
    QString exclusiveUid; // written for group packets when a member was chosen
    bool withTradeNo = true; // the full one-to-one page leaves "trade_no" out

    // Compact UTF-8 JSON: nine members for a one-to-one packet, ten or eleven
    // for a group packet. Empty texts take their defaults ("0", "USDT", the
    // default greeting); a count below 1 is written as 1.
    QString toJson() const;
};
