#pragma once
// Body of a friend chat message (chat type 0).
#include "im/store/MsgBodyRoot.h"

class MsgBody4Friend : public MsgBodyRoot {
public:
    static MsgBody4Friend constructFriendChatMsgBody(const QString& f, const QString& t, const QString& m, int ty);
    // A system notice (content type 90) between two users.
    static MsgBody4Friend constructFriendSystemMsgBody(const QString& f, const QString& t, const QString& m);
};
