#include "im/client/MessageRevokingManager.h"

#include "im/base/BasicTool.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/client/GMessageSender.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/client/MessageSender.h"
#include "im/client/TMessageSender.h"
#include "im/core/Protocal.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/GroupsMessagesProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/providers/MessagesProvider.h"
#include "im/store/ChatHistoryTable.h"
#include "im/store/GroupChatHistoryTable.h"
#include "im/store/MyDataBase.h"
#include "im/store/SqliteResultSet.h"
#include "os/Clock.h"
#include "os/Log.h"

MessageRevokingManager::MessageRevokingManager()
{
    Log::info(QStringLiteral("MessageRevokingManager已经init了！"));
}

void MessageRevokingManager::revokeStart(
    const QString& fpForRevokeCmd, const std::shared_ptr<MessageBeRevoke>& messageBeRevoke)
{
    if (fpForRevokeCmd.isEmpty() || !messageBeRevoke) {
        Log::warn(QStringLiteral("【消息撤回】无效的参数，revokeStart无法继续，fpForRevokeCmd=%1、messageBeRevoke=%2")
                .arg(fpForRevokeCmd, messageBeRevoke ? messageBeRevoke->description() : QStringLiteral("null")));
        return;
    }
    beRevokingMessages_.insert(fpForRevokeCmd, messageBeRevoke);
}

bool MessageRevokingManager::revokeCmdBeRecieved(const QString& fp)
{
    const auto it = beRevokingMessages_.find(fp);
    if (it == beRevokingMessages_.end())
        return false;
    const std::shared_ptr<MessageBeRevoke> record = it.value();
    beRevokingMessages_.erase(it);
    const bool toldFailed = toldFailed_.remove(fp);
    fireRevokeSucess(fp, record);
    if (toldFailed)
        IMClientUi::current().showToastInfo(BasicTool::localizedString(QStringLiteral("im_revoke_went_through")));
    return true;
}

bool MessageRevokingManager::revokeCmdBeLost(const QString& fp)
{
    toldFailed_.remove(fp);
    return beRevokingMessages_.remove(fp) > 0;
}

namespace {
// The fingerprint a revoke names: the parent one in a group.
QString fingerprintNamed(const MessageBeRevoke& r)
{
    if (!r.message)
        return QString();
    return r.chatType == 2 ? r.message->fingerPrintOfParent : r.message->fingerPrintOfProtocal;
}

// The fingerprint a revoke names and the record, as the start made them.
std::optional<RevokedMeta> metaFor(const MessageBeRevoke& r, QString* fpForMessage)
{
    if (!r.message)
        return std::nullopt;
    *fpForMessage = fingerprintNamed(r);
    if (r.chatType == 2) {
        const bool own = r.message->isOutgoing();
        return MessageRevokingManager::constructRevokedMetaForOperator(
            *fpForMessage, own ? QString() : r.message->senderId, own ? QString() : r.message->senderDisplayName);
    }
    return MessageRevokingManager::constructRevokedMetaForOperator(*fpForMessage, QString(), QString());
}
}

void MessageRevokingManager::revokeToldFailed(const QString& fpForMessage)
{
    if (fpForMessage.isEmpty())
        return;
    for (auto it = beRevokingMessages_.cbegin(); it != beRevokingMessages_.cend(); ++it) {
        if (it.value() && fingerprintNamed(*it.value()) == fpForMessage)
            toldFailed_.insert(it.key());
    }
}

void MessageRevokingManager::fireRevokeSucess(
    const QString& fpForRevokeCmd, const std::shared_ptr<MessageBeRevoke>& messageBeRevoke)
{
    if (!messageBeRevoke) {
        Log::warn(QStringLiteral("【消息撤回】messageBeRevoke == null！"));
        return;
    }
    QString fpForMessage;
    const auto meta = metaFor(*messageBeRevoke, &fpForMessage);
    updateSQLiteForMessage(messageBeRevoke->chatType, messageBeRevoke->toId, fpForMessage, meta);
    const bool ok = updateModelForMessage(meta, messageBeRevoke->message, fpForRevokeCmd, fpForMessage);
    Log::info(QStringLiteral("【消息撤回】撤回消息%1的模型更新%2")
            .arg(fpForMessage, ok ? QStringLiteral("成功") : QStringLiteral("失败")));
    updateModelForQuoteMessages(messageBeRevoke->chatType, messageBeRevoke->toId, fpForMessage);
    if (ok)
        updateAlarmForOwnRevoke(*messageBeRevoke);
    NotificationCenterFactory::revokeCMDRecieved_POST(fpForRevokeCmd, fpForMessage);
}

void MessageRevokingManager::updateAlarmForOwnRevoke(const MessageBeRevoke& record)
{
    // The chat's row in the recent chats shows its newest message: when that
    // is the one just revoked, the row shows the revoke notice instead of the
    // words the sender took back (the receiver's row gets the notice with the
    // command). An older message's revoke leaves the row as it is.
    const CVXMessage::Ptr& message = record.message;
    if (!message || message->msgType != 91)
        return;
    IMClientManager& manager = IMClientManager::sharedInstance();
    const auto alarms = manager.getAlarmsProvider();
    MessagesProvider::ListPtr list;
    if (record.chatType == 2) {
        if (const auto groups = manager.getGroupsMessagesProvider())
            list = groups->getMessages(record.toId);
    } else if (const auto messages = manager.getMessagesProvider()) {
        list = messages->getMessages(record.toId);
    }
    if (!alarms || !list || list->count() == 0 || list->getDataList().last() != message)
        return;
    const int alarmType = record.chatType == 2 ? AlarmDto::GroupChat
        : record.chatType == 1                 ? AlarmDto::StrangerChat
                                               : AlarmDto::FriendChat;
    alarms->updateAlarmContentAndTime(
        alarmType, record.toId, CVXMessage::parseMessageContentPreview(message->text, 91), message->date, true);
}

bool MessageRevokingManager::startRevoke(
    int chatType, const CVXMessage::Ptr& message, const QString& toId, const QString& toName)
{
    IMClientUi& ui = IMClientUi::current();
    if (!message) {
        ui.showAlertWarn(BasicTool::localizedString(QStringLiteral("im_revoke_restart")));
        return false;
    }
    const bool inTime = isNotTimeoutForRevoke(*message, Clock::current().now());
    const bool allowed = chatType == 2 ? (GroupsProvider::isThisGroupOwner(toId) || inTime) : inTime;
    if (!allowed) {
        ui.showAlertWarn(
            BasicTool::localizedString(QStringLiteral("im_revoke_time_limit")).arg(kRevokeLimitSeconds / 60));
        return false;
    }
    auto record = MessageBeRevoke::initWith(chatType, toId, message);
    QString fpForMessage;
    const auto meta = metaFor(*record, &fpForMessage);
    if (!meta)
        return false;
    const QString fpForCmd = Protocal::genFingerPrint();
    revokeStart(fpForCmd, record);
    switch (chatType) {
    case 0:
        MessageSender::sendRevokeMessageAsync(fpForCmd, toId, *meta, {});
        break;
    case 1:
        TMessageSender::sendRevokeMessageAsync(fpForCmd, toId, toName, *meta, {});
        break;
    default:
        GMessageSender::sendRevokeMessageAsync(fpForCmd, toId, *meta, {});
        break;
    }
    return true;
}

std::optional<RevokedMeta> MessageRevokingManager::constructRevokedMetaForOperator(
    const QString& fpForMessage, const QString& beUid, const QString& beNickName)
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!me)
        return std::nullopt;
    RevokedMeta meta = RevokedMeta::initWith(me->user_uid(), me->nickname(), fpForMessage);
    meta.beUid = beUid;
    meta.beNickName = beNickName;
    return meta;
}

bool MessageRevokingManager::updateSQLiteForMessage(
    int chatType, const QString& chatId, const QString& fpForMessage, const std::optional<RevokedMeta>& textObj)
{
    const QString owner = BasicTool::getLocalUserUid();
    if (owner.isEmpty()) {
        Log::warn(QStringLiteral("【消息撤回】localRee == null，updateSQLiteForMessage不能继续！"));
        return false;
    }
    if (!textObj) {
        Log::warn(QStringLiteral("【消息撤回】textObj == null，updateSQLiteForMessage不能继续！"));
        return false;
    }
    if (chatType < 0 || chatType > 2)
        return true;
    auto database = MyDataBase::sharedInstance();
    MyDataBase::inDatabase([&](SqliteConnection& db) {
        if (chatType == 2) {
            if (!database->groupChatHistoryTable().updateForRevoke(db, owner, chatId, fpForMessage, *textObj))
                // text-check: allow (log tag)
                MyDataBase::printErrorForDebug(&db, QStringLiteral("updateSQLiteForMessage群聊"));
        } else if (!database->chatHistoryTable().updateForRevoke(db, owner, chatId, fpForMessage, *textObj)) {
            MyDataBase::printErrorForDebug(&db, QStringLiteral("updateSQLiteForMessage"));
        }
    });
    return true;
}

bool MessageRevokingManager::updateModelForMessage(
    const std::optional<RevokedMeta>& meta, const CVXMessage::Ptr& message, const QString&, const QString&)
{
    if (!meta || !message)
        return false;
    RevokedMeta record = *meta;
    if (message->msgType == 0)
        record.originalContent = message->text;
    message->text = record.toJSON();
    message->msgType = 91;
    return true;
}

bool MessageRevokingManager::updateModelForQuoteMessages(int chatType, const QString& fromId, const QString& fp)
{
    const auto provider = (chatType == 0 || chatType == 1 || chatType == 2)
        ? MessagesProvider::getMessageProiderInstance(chatType)
        : nullptr;
    if (!provider) {
        Log::warn(QStringLiteral("【消息撤回-更新引用消息状态】未知的chatType=%1，它对应的messagesProvider==null, "
                                 "updateModelForQuoteMessages 无法继续！")
                .arg(chatType));
        return false;
    }
    const auto quoting = provider->findMessagesByQuoteFingerPrint(fromId, fp);
    for (const CVXMessage::Ptr& m : quoting)
        m->quote_status = 1;
    Log::info(QStringLiteral("【消息撤回-更新引用消息状态】共更新了%1条引用消息").arg(quoting.size()));
    return true;
}

bool MessageRevokingManager::mayRevoke(int chatType, const QString& chatId, const QString& senderUid, const QString& fp)
{
    if (senderUid.isEmpty() || fp.isEmpty() || chatId.isEmpty())
        return false;
    QString messageSender;
    bool found = false;
    if (chatType == 2) {
        if (const auto provider = IMClientManager::sharedInstance().getGroupsMessagesProvider()) {
            if (const auto m = provider->findMessageByParentFingerPrint(chatId, fp)) {
                messageSender = m->senderId;
                found = true;
            }
        }
    } else if (const auto provider = IMClientManager::sharedInstance().getMessagesProvider()) {
        if (const auto m = provider->findMessageByFingerPrint(chatId, fp)) {
            messageSender = m->senderId;
            found = true;
        }
    }
    const QString owner = BasicTool::getLocalUserUid();
    if (!found && !owner.isEmpty()) {
        auto database = MyDataBase::sharedInstance();
        MyDataBase::inDatabase([&](SqliteConnection& db) {
            std::unique_ptr<SqliteResultSet> rs = chatType == 2
                ? database->groupChatHistoryTable().queryHistoryImpl(
                      db, owner, QStringLiteral("_gid = ? AND finger_print_of_parent = ? LIMIT 1"), { chatId, fp })
                : database->chatHistoryTable().queryHistoryImpl(
                      db, owner, QStringLiteral("_uid = ? AND finger_print_of_protocal = ? LIMIT 1"), { chatId, fp });
            if (rs && rs->next()) {
                messageSender = rs->stringForColumn(rs->columnIndex(QStringLiteral("senderId")));
                found = true;
            }
        });
    }
    if (!found)
        return false;
    if (messageSender == senderUid)
        return true;
    if (chatType == 2) {
        const auto groups = IMClientManager::sharedInstance().getGroupsProvider();
        const auto group = groups ? groups->getGroupInfoByGid(chatId) : nullptr;
        return group && !group->g_owner_user_uid().isEmpty() && group->g_owner_user_uid() == senderUid;
    }
    return false;
}

bool MessageRevokingManager::processRevokeMessage_incoming(int chatType, const QString& fpForRevokeCMD,
    const QString& fromId, const QString& senderUid, const QString& messageContent)
{
    const auto meta = RevokedMeta::fromJSON(messageContent);
    if (!meta || meta->fpForMessage.isEmpty()) {
        Log::warn(
            QStringLiteral("【消息撤回】被撤回消息时，正准备updateSQLiteForMessage等，但数据为空，messageContentObj=%1")
                .arg(Log::redact(messageContent)));
        return false;
    }
    // The record names its revoker; it must be the one who sent the command,
    // and that one must own the message (or the group).
    if (meta->uid != senderUid || !mayRevoke(chatType, fromId, senderUid, meta->fpForMessage)) {
        Log::warn(QStringLiteral("【消息撤回】uid=%1无权撤回chatType=%2、id=%3中的消息fp=%4，已忽略")
                .arg(senderUid)
                .arg(chatType)
                .arg(fromId, meta->fpForMessage));
        return false;
    }
    updateSQLiteForMessage(chatType, fromId, meta->fpForMessage, meta);
    CVXMessage::Ptr message;
    if (chatType == 0 || chatType == 1) {
        if (const auto p = IMClientManager::sharedInstance().getMessagesProvider())
            message = p->findMessageByFingerPrint(fromId, meta->fpForMessage);
    } else if (chatType == 2) {
        if (const auto p = IMClientManager::sharedInstance().getGroupsMessagesProvider())
            message = p->findMessageByParentFingerPrint(fromId, meta->fpForMessage);
    } else {
        Log::warn(
            QStringLiteral("【消息撤回】未知的chatType=%1, processRevokeMessage_incoming无法继续！").arg(chatType));
    }
    if (message)
        updateModelForMessage(meta, message, fpForRevokeCMD, meta->fpForMessage);
    else
        Log::info(QStringLiteral("【消息撤回】被撤回的消息fp=%1不在内存中，仅更新了本地存储").arg(meta->fpForMessage));
    updateModelForQuoteMessages(chatType, fromId, meta->fpForMessage);
    NotificationCenterFactory::revokeCMDRecieved_POST(fpForRevokeCMD, meta->fpForMessage);
    return true;
}
