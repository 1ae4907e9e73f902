#include "im/client/LocalPushHelper.h"

#include "im/base/BasicTool.h"
#include "im/client/IMClientUi.h"
#include "im/store/CVXMessage.h"

void LocalPushHelper::push(const QString& body, int kind)
{
    IMClientUi::current().showLocalPush(body, QStringLiteral("__LOCAL_PUSH__%1").arg(kind), true);
}

void LocalPushHelper::showAddFriendRequestPush(const QString& nickname)
{
    push(QStringLiteral("%1 请求加你为好友.").arg(nickname), 1);
}

void LocalPushHelper::showAddFriendRequest_RESPONSE_FOR_ERROR_SERVER_TO_A_Push(const QString& errorText)
{
    push(errorText, 2);
}

void LocalPushHelper::showNewFriendAddSucessPush(const QString& nickname)
{
    push(QStringLiteral("%1 已经是你的好友了，点击进入聊天界面.").arg(nickname), 3);
}

void LocalPushHelper::showAddFriendBeRejectPush(const QString& nickname)
{
    push(QStringLiteral("对不起, %1拒绝了您的加好友请求.").arg(nickname), 4);
}

void LocalPushHelper::showVoiceAndVideoRequestPush(const QString& nickname)
{
    push(QStringLiteral("%1向您发起了视频聊天请求，点击进入.").arg(nickname), 5);
}

void LocalPushHelper::showRecievedFriendMessagePush(const QString& displayName, const QString& preview)
{
    push(QStringLiteral("%1 说:%2.").arg(displayName, preview), 7);
}

void LocalPushHelper::showRealTimeVoiceRequestPush(const QString& nickname)
{
    push(QStringLiteral("%1 向您发起了实时语音聊天请求，点击进入.").arg(nickname), 9);
}

void LocalPushHelper::showATempChatMsgPush(int msgType, const QString& msg, const QString& fromNickName)
{
    push(QStringLiteral("[陌生人]%1 说:%2.").arg(fromNickName, CVXMessage::parseMessageContentPreview(msg, msgType)),
        10);
}

void LocalPushHelper::showAGroupChatMsgPush(
    bool isWorldChat, int msgType, const QString& msg, const QString& fromNickName, const QString& toGname)
{
    const QString nick = BasicTool::trim(fromNickName).isEmpty() ? QString() : fromNickName;
    const QString group = isWorldChat ? QStringLiteral("世界频道") : toGname;
    push(QStringLiteral("%1(%2):%3").arg(nick, group, CVXMessage::parseMessageContentPreview(msg, msgType)), 11);
}

void LocalPushHelper::showMyselfBeInvitedGroupPush(const QString& gname, const QString& inviterNickname)
{
    push(QStringLiteral("您已被\"%1\"邀请加入群组\"%2\"，点击进入聊天界面.").arg(inviterNickname, gname), 12);
}

void LocalPushHelper::cancalAllLocalPush()
{
    IMClientUi::current().cancelAllLocalPush();
}
