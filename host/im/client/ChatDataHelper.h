#pragma once
// Puts friend chat messages into the message provider and keeps the recent
// chats, the received sound and the local notification in step; hands revoke
// and delete-for-everyone commands to their handling. Main thread.
#include "im/base/UserEntity.h"
#include "im/store/CVXMessage.h"
#include "im/store/QuoteMeta.h"

#include <QDateTime>
#include <memory>

class ChatDataHelper {
public:
    // time: invalid for now. quote: none for no quote.
    static void addChatMessageData_incoming(const QString& fp, const QString& msgContent, const QDateTime& time,
        bool playAudio, bool showNotify, int msgType, const std::shared_ptr<UserEntity>& ree, const QuoteMeta* quote);
    static void addSystemInfoData(const std::shared_ptr<UserEntity>& ree, const QString& infoContent,
        const QDateTime& date, bool playAudio, bool showNotify);
    static CVXMessage::Ptr addChatMessageData_outgoing(const QString& uid, const CVXMessage::Ptr& message);

    // A received revoke in the chat of uid, sent by uid: applied when that user
    // may, then the recent chat shows the revoke without counting it.
    static void applyRevokeOneToOne(const QString& fp, const QString& uid, const QString& name, const QString& content,
        const QDateTime& date, bool stranger);
    // A received one-to-one message (not a command) into the chat of uid: put
    // it, then sound, notification and recent chat unless it is a repeat
    // (false). stranger: the stranger chat's screen, notification and row.
    static bool putIncomingOneToOne(const QString& fp, const QString& uid, const QString& name, const QString& content,
        const QDateTime& date, int msgType, const QuoteMeta* quote, bool playAudio, bool showNotify, bool stranger);

    // A received delete for everyone (content: its RevokedMeta) in the chat
    // chatId, sent by senderUid: removes the message and its stored row when
    // the sender may do it, and refreshes the recent chat. chatType 0 friend,
    // 1 stranger, 2 group (where the record names the parent fingerprint).
    static void applyDeleteForEveryone(
        int chatType, const QString& chatId, const QString& senderUid, const QString& content);

    // The preview and date of the chat's new last message after a delete for
    // everyone (empty and 1970 when none is left). chatType 0/1 one-to-one, 2 group.
    static void refreshAlarmAfterDelete(int chatType, int alarmType, const QString& chatId, bool removedLast,
        bool removedFromMemory, const CVXMessage::Ptr& previous);
};
