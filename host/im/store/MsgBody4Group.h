#pragma once
// Body of a group chat message (chat type 2). parentFp is the message's id on
// every member's device: the fingerprint of the packet the sender sent it in.
#include "im/store/MsgBody4Guest.h"

#include <QStringList>

class MsgBody4Group : public MsgBody4Guest {
public:
    QString parentFp;
    QStringList at; // mentioned user ids, "0" for everybody; left out when empty

    QJsonObject toJsonObject() const override;
    void readFrom(const QJsonObject& object) override;

    static MsgBody4Group constructGroupChatMsgBody(int ty, const QString& srcUserUid, const QString& srcNickName,
        const QString& toGid, const QString& msg, const QString& parentFp, const QStringList& at);
    // A group system notice: content type 90 from "0" with an empty nickname.
    static MsgBody4Group constructGroupSystenMsgBody(const QString& toGid, const QString& msg);
    static std::optional<MsgBody4Group> fromJSON(const QString& json);
};
