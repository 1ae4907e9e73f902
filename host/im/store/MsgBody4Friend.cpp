#include "im/store/MsgBody4Friend.h"

#include "im/store/ImTypes.h"

MsgBody4Friend MsgBody4Friend::constructFriendChatMsgBody(const QString& f, const QString& t, const QString& m, int ty)
{
    MsgBody4Friend body;
    body.f = f;
    body.t = t;
    body.m = m;
    body.ty = ty;
    body.cy = imtypes::CHAT_TYPE_FRIEND;
    return body;
}

MsgBody4Friend MsgBody4Friend::constructFriendSystemMsgBody(const QString& f, const QString& t, const QString& m)
{
    return constructFriendChatMsgBody(f, t, m, imtypes::TM_TYPE_SYSTEM_INFO);
}
