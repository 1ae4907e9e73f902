#pragma once
// Readers of incoming group messages and group system commands.
#include "im/store/CMDBody4GroupNameChangedNotification.h"
#include "im/store/CMDBody4MyselfBeInvitedGroupResponse.h"
#include "im/store/MsgBody4Group.h"

class GMessageHelper {
public:
    // Group chat messages and the group notices (dismissed, kicked out, removed).
    static std::optional<MsgBody4Group> parseGroupChatMsg_SERVER_TO_B_Message(const QString& msg);
    static std::optional<CMDBody4MyselfBeInvitedGroupResponse> parseResponse4GroupSysCMD4MyselfBeInvited(
        const QString& msg);
    static std::optional<CMDBody4GroupNameChangedNotification> parseResponse4GroupSysCMD4GroupNameChanged(
        const QString& msg);
};
