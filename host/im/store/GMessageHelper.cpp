#include "im/store/GMessageHelper.h"

#include "os/Log.h"

namespace {
void logged(const char* what, const QString& msg)
{
    Log::debug(QStringLiteral("[GMessageHelper] %1 content=%2").arg(QLatin1String(what), Log::redact(msg)));
}
} // namespace

std::optional<MsgBody4Group> GMessageHelper::parseGroupChatMsg_SERVER_TO_B_Message(const QString& msg)
{
    logged("group message", msg);
    return MsgBody4Group::fromJSON(msg);
}

std::optional<CMDBody4MyselfBeInvitedGroupResponse> GMessageHelper::parseResponse4GroupSysCMD4MyselfBeInvited(
    const QString& msg)
{
    logged("invited", msg);
    return CMDBody4MyselfBeInvitedGroupResponse::fromJSON(msg);
}

std::optional<CMDBody4GroupNameChangedNotification> GMessageHelper::parseResponse4GroupSysCMD4GroupNameChanged(
    const QString& msg)
{
    logged("group renamed", msg);
    return CMDBody4GroupNameChangedNotification::fromJSON(msg);
}
