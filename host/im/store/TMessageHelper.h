#pragma once
// Reader of incoming stranger chat messages.
#include "im/store/MsgBody4Guest.h"

class TMessageHelper {
public:
    // none when the content is not a JSON object.
    static std::optional<MsgBody4Guest> parseTempChatMsg_SERVER_TO_B_Message(const QString& msg);
};
