// Message bodies and their metas as another user's client writes them.
#include "FuzzTargets.h"

#include "im/store/CMDBody4AddFriendRequest.h"
#include "im/store/CMDBody4GroupNameChangedNotification.h"
#include "im/store/CMDBody4MyselfBeInvitedGroupResponse.h"
#include "im/store/CMDBody4ProcessFriendRequest.h"
#include "im/store/ContactMeta.h"
#include "im/store/FileMeta.h"
#include "im/store/LocationMeta.h"
#include "im/store/MsgBody4Group.h"
#include "im/store/MsgBody4Guest.h"
#include "im/store/MsgBodyRoot.h"
#include "im/store/RevokedMeta.h"
#include "im/store/VoipRecordMeta.h"

namespace fuzztargets {

int messageBodies(const uint8_t* data, size_t size)
{
    const QString json = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto body = MsgBodyRoot::parseFromSender(json)) {
        // The content is itself JSON for most kinds.
        FileMeta::fromJSON(body->m);
        ContactMeta::fromJSON(body->m);
        LocationMeta::fromJSON(body->m);
        VoipRecordMeta::fromJSON(body->m);
        RevokedMeta::fromJSON(body->m);
    }
    MsgBody4Group::fromJSON(json);
    MsgBody4Guest::fromJSON(json);
    FileMeta::fromJSON(json);
    ContactMeta::fromJSON(json);
    LocationMeta::fromJSON(json);
    VoipRecordMeta::fromJSON(json);
    RevokedMeta::fromJSON(json);
    CMDBody4AddFriendRequest::fromJSON(json);
    CMDBody4ProcessFriendRequest::fromJSON(json);
    CMDBody4GroupNameChangedNotification::fromJSON(json);
    CMDBody4MyselfBeInvitedGroupResponse::fromJSON(json);
    return 0;
}

} // namespace fuzztargets
