#include "im/client/TChatDataHelper.h"

#include "im/base/UserDefaultsToolKits.h"
#include "im/client/ChatDataHelper.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/client/LocalPushHelper.h"
#include "im/client/MessageRevokingManager.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/MessagesProvider.h"

void TChatDataHelper::addChatMessageData_incoming(const QString& fp, const MsgBody4Guest& body, const QDateTime& date,
    bool showNotify, bool playAudio, const QuoteMeta* quote)
{
    IMClientManager& manager = IMClientManager::sharedInstance();
    const auto alarms = manager.getAlarmsProvider();
    const auto provider = manager.getMessagesProvider();
    const QString uid = body.f;
    if (!provider || !alarms || uid.isEmpty())
        return;
    if (body.ty == 91) {
        if (MessageRevokingManager::processRevokeMessage_incoming(1, fp, uid, uid, body.m))
            alarms->addSingleChatMessageAlarm(uid, body.nickName, CVXMessage::parseMessageContentPreview(body.m, 91), 0,
                date, AlarmDto::StrangerChat);
        return;
    }
    if (body.ty == 92) {
        ChatDataHelper::applyDeleteForEveryone(1, uid, uid, body.m);
        return;
    }
    const CVXMessage::Ptr message
        = CVXMessage::prepareChatMessageData_incoming(body.m, body.nickName, date, body.ty, uid);
    message->fingerPrintOfProtocal = fp;
    if (quote)
        message->setQuoteMeta(quote);
    if (!provider->putMessage(uid, message))
        return;
    const bool toneOn = UserDefaultsToolKits::isChatMsgToneOpen(uid);
    if (playAudio && toneOn)
        IMClientUi::current().playMessageReceivedSound();
    int unread = 0;
    if (manager.currentFrontTempChattingUserUID() != uid) {
        unread = 1;
        if (showNotify && toneOn)
            LocalPushHelper::showATempChatMsgPush(body.ty, body.m, body.nickName);
    }
    alarms->addSingleChatMessageAlarm(uid, body.nickName, CVXMessage::parseMessageContentPreview(body.m, body.ty),
        unread, date, AlarmDto::StrangerChat);
}

CVXMessage::Ptr TChatDataHelper::addChatMessageData_outgoing(const QString& uid, const CVXMessage::Ptr& message)
{
    // Strangers' chats live in the same provider as friends' chats.
    return ChatDataHelper::addChatMessageData_outgoing(uid, message);
}
