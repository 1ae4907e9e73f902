// Message bodies and their metas as another user's client writes them, read
// as every kind of message: the incoming message made of them and its preview.
#include "FuzzTargets.h"
#include "im/store/CMDBody4AddFriendRequest.h"
#include "im/store/CMDBody4GroupNameChangedNotification.h"
#include "im/store/CMDBody4MyselfBeInvitedGroupResponse.h"
#include "im/store/CMDBody4ProcessFriendRequest.h"
#include "im/store/CVXMessage.h"
#include "im/store/ContactMeta.h"
#include "im/store/FileMeta.h"
#include "im/store/GMessageHelper.h"
#include "im/store/ImTypes.h"
#include "im/store/LocationMeta.h"
#include "im/store/MessageHelper.h"
#include "im/store/MsgBody4Group.h"
#include "im/store/MsgBody4Guest.h"
#include "im/store/MsgBodyRoot.h"
#include "im/store/RevokedMeta.h"
#include "im/store/TMessageHelper.h"
#include "im/store/VoipRecordMeta.h"

#include <QDateTime>

namespace fuzztargets {

namespace {

// A content read as each kind, whatever kind its body named.
void readAsEveryKind(const QString& content, const QString& sender)
{
    using namespace imtypes;
    static const int kinds[] = { TM_TYPE_TEXT, TM_TYPE_IMAGE, TM_TYPE_VOICE, TM_TYPE_GIFT_SEND, TM_TYPE_GIFT_GET,
        TM_TYPE_FILE, TM_TYPE_SHORTVIDEO, TM_TYPE_CONTACT, TM_TYPE_LOCATION, TM_TYPE_VOIPRECORD, TM_TYPE_REDPACKET,
        TM_TYPE_SYSTEM_INFO, TM_TYPE_REVOKE, TM_TYPE_DELETE_FOR_ALL };
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    for (const int kind : kinds) {
        CVXMessage::prepareChatMessageData_incoming(content, QStringLiteral("peer"), time, kind, sender);
        CVXMessage::parseMessageContentPreview(content, kind);
    }
}

} // namespace

int messageBodies(const uint8_t* data, size_t size)
{
    const QString json = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto body = MsgBodyRoot::parseFromSender(json)) {
        // The content is itself JSON for most kinds.
        readAsEveryKind(body->m, body->f);
        FileMeta::fromJSON(body->m);
        ContactMeta::fromJSON(body->m);
        LocationMeta::fromJSON(body->m);
        VoipRecordMeta::fromJSON(body->m);
        RevokedMeta::fromJSON(body->m);
    }
    readAsEveryKind(json, QStringLiteral("400001"));
    GMessageHelper::parseGroupChatMsg_SERVER_TO_B_Message(json);
    GMessageHelper::parseResponse4GroupSysCMD4MyselfBeInvited(json);
    GMessageHelper::parseResponse4GroupSysCMD4GroupNameChanged(json);
    TMessageHelper::parseTempChatMsg_SERVER_TO_B_Message(json);
    MessageHelper::parseAddFriendRequestResponse_for_error_server_to_a(json);
    MessageHelper::parseAddFriendRequestInfo_server_to_b(json);
    MessageHelper::parseProcessAdd_Friend_Req_friend_Info_Server_To_ClientMessage(json);
    MessageHelper::parseProcessAdd_Friend_Req_SERVER_TO_A_REJECT_RESULTMessage(json);
    MessageHelper::pareseVideoAndVoiceRequest_Requestting_from_a(json);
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
