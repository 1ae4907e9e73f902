#pragma once
// Body of a stranger chat message (chat type 1): carries the sender's nickname
// so that a receiver without a record of the sender can still name it.
#include "im/store/MsgBodyRoot.h"

class MsgBody4Guest : public MsgBodyRoot {
public:
    QString nickName;

    QJsonObject toJsonObject() const override;
    void readFrom(const QJsonObject& object) override;

    static MsgBody4Guest constructGuestChatMsgBody(
        int ty, const QString& srcUserUid, const QString& srcNickName, const QString& friendUid, const QString& msg);
    // Copies f, t, m, cy, ty and nickName; the quote is not carried over.
    MsgBody4Guest clone() const;
    static std::optional<MsgBody4Guest> fromJSON(const QString& json);

protected:
    bool onlyRootFields() const override { return false; }
};
