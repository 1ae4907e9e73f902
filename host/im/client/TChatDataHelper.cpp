#include "im/client/TChatDataHelper.h"

#include "im/client/ChatDataHelper.h"
#include "im/client/IMClientManager.h"

void TChatDataHelper::addChatMessageData_incoming(const QString& fp, const MsgBody4Guest& body, const QDateTime& date,
    bool showNotify, bool playAudio, const QuoteMeta* quote)
{
    // The stranger's chat is the chat of the body's sender.
    const QString uid = body.f;
    IMClientManager& manager = IMClientManager::sharedInstance();
    if (uid.isEmpty() || !manager.getMessagesProvider() || !manager.getAlarmsProvider())
        return;
    if (body.ty == 91)
        ChatDataHelper::applyRevokeOneToOne(fp, uid, body.nickName, body.m, date, true);
    else if (body.ty == 92)
        ChatDataHelper::applyDeleteForEveryone(1, uid, uid, body.m);
    else
        ChatDataHelper::putIncomingOneToOne(
            fp, uid, body.nickName, body.m, date, body.ty, quote, playAudio, showNotify, true);
}

CVXMessage::Ptr TChatDataHelper::addChatMessageData_outgoing(const QString& uid, const CVXMessage::Ptr& message)
{
    // Strangers' chats live in the same provider as friends' chats.
    return ChatDataHelper::addChatMessageData_outgoing(uid, message);
}
