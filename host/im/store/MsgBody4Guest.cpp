#include "im/store/MsgBody4Guest.h"

#include "im/store/BodyJson.h"
#include "im/store/ImTypes.h"

QJsonObject MsgBody4Guest::toJsonObject() const
{
    QJsonObject o = MsgBodyRoot::toJsonObject();
    bodyjson::putText(o, "nickName", nickName);
    return o;
}

void MsgBody4Guest::readFrom(const QJsonObject& o)
{
    MsgBodyRoot::readFrom(o);
    nickName = JsonRead::text(o, "nickName", bodyjson::kTextKinds).value_or(QString());
}

MsgBody4Guest MsgBody4Guest::constructGuestChatMsgBody(
    int ty, const QString& srcUserUid, const QString& srcNickName, const QString& friendUid, const QString& msg)
{
    MsgBody4Guest body;
    body.ty = ty;
    body.f = srcUserUid;
    body.nickName = srcNickName;
    body.t = friendUid;
    body.m = msg;
    body.cy = imtypes::CHAT_TYPE_GUEST;
    return body;
}

MsgBody4Guest MsgBody4Guest::clone() const
{
    MsgBody4Guest copy;
    copy.f = f;
    copy.t = t;
    copy.m = m;
    copy.cy = cy;
    copy.ty = ty;
    copy.nickName = nickName;
    return copy;
}

std::optional<MsgBody4Guest> MsgBody4Guest::fromJSON(const QString& json)
{
    return bodyjson::parseRecord<MsgBody4Guest>(json);
}
