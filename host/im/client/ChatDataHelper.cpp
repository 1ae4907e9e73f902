#include "im/client/ChatDataHelper.h"

#include "im/base/BasicTool.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/client/ChatMessageEventImpl.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/client/LocalPushHelper.h"
#include "im/client/MessageRevokingManager.h"
#include "im/core/ClientCoreSDK.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/GroupsMessagesProvider.h"
#include "im/store/ChatHistoryTable.h"
#include "im/store/GroupChatHistoryTable.h"
#include "im/store/MsgBody4Friend.h"
#include "im/store/MyDataBase.h"
#include "im/store/RevokedMeta.h"
#include "os/Log.h"

#include <QTimeZone>

void ChatDataHelper::refreshAlarmAfterDelete(int chatType, int alarmType, const QString& chatId, bool removedLast,
    bool removedFromMemory, const CVXMessage::Ptr& previous)
{
    const auto alarms = IMClientManager::sharedInstance().getAlarmsProvider();
    if (!alarms)
        return;
    CVXMessage::Ptr last;
    if (removedFromMemory) {
        if (!removedLast)
            return;
        last = previous;
    } else {
        const QString owner = BasicTool::getLocalUserUid();
        if (owner.isEmpty())
            return;
        auto database = MyDataBase::sharedInstance();
        MyDataBase::inDatabase([&](SqliteConnection& db) {
            last = chatType == 2 ? database->groupChatHistoryTable().findLastMessage(db, owner, chatId)
                                 : database->chatHistoryTable().findLastMessage(db, owner, chatId);
        });
    }
    const QString preview = last ? CVXMessage::parseMessageContentPreview(last->text, last->msgType) : QString(u""_qs);
    const QDateTime date = last ? last->date : QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    alarms->updateAlarmContentAndTime(alarmType, chatId, preview, date, true);
}

void ChatDataHelper::applyDeleteForEveryone(
    int chatType, const QString& chatId, const QString& senderUid, const QString& content)
{
    const auto meta = RevokedMeta::fromJSON(content);
    if (!meta || meta->fpForMessage.isEmpty())
        return;
    if (!MessageRevokingManager::mayRevoke(chatType, chatId, senderUid, meta->fpForMessage)) {
        if (chatType == 2)
            Log::warn(QStringLiteral("【消息删除】uid=%1无权删除群%2的消息parentFp=%3，已忽略")
                    .arg(senderUid, chatId, meta->fpForMessage));
        else
            Log::warn(QStringLiteral("【消息删除】uid=%1无权删除消息fp=%2，已忽略").arg(senderUid, meta->fpForMessage));
        return;
    }
    IMClientManager& manager = IMClientManager::sharedInstance();
    RemoveResult r;
    int alarmType = AlarmDto::GroupChat;
    if (chatType == 2) {
        const auto groups = manager.getGroupsMessagesProvider();
        if (!groups)
            return;
        r = groups->removeMessageByParentFp(chatId, meta->fpForMessage, true);
    } else {
        const auto messages = manager.getMessagesProvider();
        if (!messages)
            return;
        r = messages->removeMessage(chatId, meta->fpForMessage, true);
        alarmType = chatType == 1 ? AlarmDto::StrangerChat : AlarmDto::FriendChat;
    }
    refreshAlarmAfterDelete(chatType, alarmType, chatId, r.last, r.deletedSucess, r.previousDeletedMessage);
}

void ChatDataHelper::addChatMessageData_incoming(const QString& fp, const QString& msgContent, const QDateTime& time,
    bool playAudio, bool showNotify, int msgType, const std::shared_ptr<UserEntity>& ree, const QuoteMeta* quote)
{
    if (!ree)
        return;
    IMClientManager& manager = IMClientManager::sharedInstance();
    const QString uid = ree->user_uid();
    const QString name = ree->getNickNameWithRemark();
    if (!manager.getMessagesProvider() || !manager.getAlarmsProvider())
        return;
    if (msgType == 91) {
        applyRevokeOneToOne(fp, uid, name, msgContent, time, false);
        return;
    }
    if (msgType == 92) {
        applyDeleteForEveryone(0, uid, uid, msgContent);
        return;
    }

    if (!putIncomingOneToOne(fp, uid, name, msgContent, time, msgType, quote, playAudio, showNotify, false))
        return;
    if (const auto events = manager.getTransDataListener()) {
        if (const ObserverCallback observer = events->getAddMessagesObserver())
            observer(QVariant(), QVariant());
    }
}

void ChatDataHelper::applyRevokeOneToOne(const QString& fp, const QString& uid, const QString& name,
    const QString& content, const QDateTime& date, bool stranger)
{
    if (!MessageRevokingManager::processRevokeMessage_incoming(stranger ? 1 : 0, fp, uid, uid, content))
        return;
    if (const auto alarms = IMClientManager::sharedInstance().getAlarmsProvider())
        alarms->addSingleChatMessageAlarm(uid, name, CVXMessage::parseMessageContentPreview(content, 91), 0, date,
            stranger ? AlarmDto::StrangerChat : AlarmDto::FriendChat);
}

bool ChatDataHelper::putIncomingOneToOne(const QString& fp, const QString& uid, const QString& name,
    const QString& content, const QDateTime& date, int msgType, const QuoteMeta* quote, bool playAudio, bool showNotify,
    bool stranger)
{
    IMClientManager& manager = IMClientManager::sharedInstance();
    const auto alarms = manager.getAlarmsProvider();
    const auto provider = manager.getMessagesProvider();
    if (!provider || !alarms)
        return false;
    const CVXMessage::Ptr message = CVXMessage::prepareChatMessageData_incoming(content, name, date, msgType, uid);
    message->fingerPrintOfProtocal = fp;
    if (quote)
        message->setQuoteMeta(quote);
    if (!provider->putMessage(uid, message))
        return false;
    // The chat's tone switch is read only when a sound or a notice may follow
    // (a pulled batch asks for neither).
    const bool toneOn = (playAudio || showNotify) && UserDefaultsToolKits::isChatMsgToneOpen(uid);
    if (playAudio && toneOn)
        IMClientUi::current().playMessageReceivedSound();
    const QString preview = CVXMessage::parseMessageContentPreview(content, msgType);
    const QString onScreen
        = stranger ? manager.currentFrontTempChattingUserUID() : manager.currentFrontChattingUserUID();
    int unread = 0;
    if (onScreen != uid) {
        unread = 1;
        if (showNotify && toneOn) {
            if (stranger)
                LocalPushHelper::showATempChatMsgPush(msgType, content, name, uid);
            else
                LocalPushHelper::showRecievedFriendMessagePush(name, preview, uid);
        }
    }
    alarms->addSingleChatMessageAlarm(
        uid, name, preview, unread, date, stranger ? AlarmDto::StrangerChat : AlarmDto::FriendChat);
    return true;
}

void ChatDataHelper::addSystemInfoData(const std::shared_ptr<UserEntity>& ree, const QString& infoContent,
    const QDateTime& date, bool playAudio, bool showNotify)
{
    if (!ree)
        return;
    const MsgBody4Friend body = MsgBody4Friend::constructFriendSystemMsgBody(
        ree->user_uid(), ClientCoreSDK::sharedInstance().currentLoginUserId(), infoContent);
    addChatMessageData_incoming(QString(), body.m, date, playAudio, showNotify, body.ty, ree, nullptr);
}

CVXMessage::Ptr ChatDataHelper::addChatMessageData_outgoing(const QString& uid, const CVXMessage::Ptr& message)
{
    if (const auto provider = IMClientManager::sharedInstance().getMessagesProvider())
        provider->putMessage(uid, message);
    return message;
}
