#include "im/client/LocalPushHelper.h"

#include "im/base/BasicTool.h"
#include "im/client/IMClientUi.h"
#include "im/store/CVXMessage.h"

void LocalPushHelper::push(const QString& body, int kind, const QVariantMap& userInfo)
{
    IMClientUi::current().showLocalPush(body, QStringLiteral("__LOCAL_PUSH__%1").arg(kind), true, userInfo);
}

QVariantMap LocalPushHelper::aboutChat(const QString& type, const QString& id, const QString& name)
{
    if (id.isEmpty())
        return {};
    return { { kChatTypeKey, type }, { kChatIdKey, id }, { kChatNameKey, name } };
}

void LocalPushHelper::showAddFriendRequestPush(const QString& nickname)
{
    push(BasicTool::localizedString(QStringLiteral("push_friend_request")).arg(nickname), 1);
}

void LocalPushHelper::showAddFriendRequest_RESPONSE_FOR_ERROR_SERVER_TO_A_Push(const QString& errorText)
{
    push(errorText, 2);
}

void LocalPushHelper::showNewFriendAddSucessPush(const QString& nickname)
{
    push(BasicTool::localizedString(QStringLiteral("push_new_friend")).arg(nickname), 3);
}

void LocalPushHelper::showAddFriendBeRejectPush(const QString& nickname)
{
    push(BasicTool::localizedString(QStringLiteral("push_friend_rejected")).arg(nickname), 4);
}

void LocalPushHelper::showVoiceAndVideoRequestPush(const QString& nickname)
{
    push(BasicTool::localizedString(QStringLiteral("push_video_request")).arg(nickname), 5);
}

void LocalPushHelper::showRecievedFriendMessagePush(
    const QString& displayName, const QString& preview, const QString& uid)
{
    push(BasicTool::localizedString(QStringLiteral("push_says")).arg(displayName, preview), 7,
        aboutChat(kFriendChat, uid, displayName));
}

void LocalPushHelper::showRealTimeVoiceRequestPush(const QString& nickname)
{
    push(BasicTool::localizedString(QStringLiteral("push_voice_request")).arg(nickname), 9);
}

void LocalPushHelper::showATempChatMsgPush(
    int msgType, const QString& msg, const QString& fromNickName, const QString& uid)
{
    push(BasicTool::localizedString(QStringLiteral("push_stranger_says"))
             .arg(fromNickName, CVXMessage::parseMessageContentPreview(msg, msgType)),
        10, aboutChat(kStrangerChat, uid, fromNickName));
}

void LocalPushHelper::showAGroupChatMsgPush(bool isWorldChat, int msgType, const QString& msg,
    const QString& fromNickName, const QString& toGname, const QString& gid)
{
    const QString nick = BasicTool::trim(fromNickName).isEmpty() ? QString() : fromNickName;
    const QString group = isWorldChat ? BasicTool::localizedString(QStringLiteral("world_channel")) : toGname;
    push(QStringLiteral("%1(%2):%3").arg(nick, group, CVXMessage::parseMessageContentPreview(msg, msgType)), 11,
        aboutChat(kGroupChat, gid, toGname));
}

void LocalPushHelper::showMyselfBeInvitedGroupPush(
    const QString& gname, const QString& inviterNickname, const QString& gid)
{
    push(BasicTool::localizedString(QStringLiteral("push_invited_to_group")).arg(inviterNickname, gname), 12,
        aboutChat(kGroupChat, gid, gname));
}

void LocalPushHelper::cancalAllLocalPush()
{
    IMClientUi::current().cancelAllLocalPush();
}
