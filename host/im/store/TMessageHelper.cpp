#include "im/store/TMessageHelper.h"

#include "os/Log.h"

std::optional<MsgBody4Guest> TMessageHelper::parseTempChatMsg_SERVER_TO_B_Message(const QString& msg)
{
    Log::debug(QStringLiteral("[TMessageHelper] stranger message content=%1").arg(Log::redact(msg)));
    return MsgBody4Guest::fromJSON(msg);
}
