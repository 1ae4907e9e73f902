#pragma once
// Revoking messages: the own revokes waiting for the acknowledgement of their
// command, and applying a revoke to the stored row, to the message in memory
// and to the messages quoting it. A received revoke (or delete for everyone)
// is applied only when its sender may do it: in one-to-one chats the
// message's own sender, in groups the message's sender or the group's owner,
// and only within the chat it came in. Main thread.
#include "im/client/MessageBeRevoke.h"
#include "im/store/RevokedMeta.h"

#include <QHash>
#include <QSet>
#include <optional>

class MessageRevokingManager {
public:
    // Own messages may be revoked for this long (group owners: any age).
    static constexpr qint64 kRevokeLimitSeconds = 120;
    // Younger than the limit at now; a message without a date is not.
    static bool isNotTimeoutForRevoke(const CVXMessage& message, const QDateTime& now)
    {
        return message.date.isValid() && message.date.secsTo(now) < kRevokeLimitSeconds;
    }

    MessageRevokingManager();

    void revokeStart(const QString& fpForRevokeCmd, const std::shared_ptr<MessageBeRevoke>& messageBeRevoke);
    bool revokeCmdBeRecieved(const QString& fp);
    bool revokeCmdBeLost(const QString& fp);
    void fireRevokeSucess(const QString& fpForRevokeCmd, const std::shared_ptr<MessageBeRevoke>& messageBeRevoke);
    // The chat screen told the person that revoking this message (its
    // fingerprint, the parent one in a group) failed: its wait ran out. The
    // command may still have reached the server, and so the others; an
    // acknowledgement that comes after all still completes the revoke, and
    // then the person is told that it went through.
    void revokeToldFailed(const QString& fpForMessage);
    void clear()
    {
        beRevokingMessages_.clear();
        toldFailed_.clear();
    }
    int pendingCount() const { return int(beRevokingMessages_.size()); }

    // The chat screen's revoke action: checks the time limit (alert when too
    // old), registers the revoke and sends its command. Returns whether a
    // command was sent.
    bool startRevoke(int chatType, const CVXMessage::Ptr& message, const QString& toId, const QString& toName);

    static std::optional<RevokedMeta> constructRevokedMetaForOperator(
        const QString& fpForMessage, const QString& beUid, const QString& beNickName);
    static bool updateSQLiteForMessage(
        int chatType, const QString& chatId, const QString& fpForMessage, const std::optional<RevokedMeta>& textObj);
    static bool updateModelForMessage(const std::optional<RevokedMeta>& meta, const CVXMessage::Ptr& message,
        const QString& fpForRevokeCmd, const QString& fpForMessage);
    static bool updateModelForQuoteMessages(int chatType, const QString& fromId, const QString& fp);
    // fromId: the peer uid or gid the command came in; senderUid: who sent the
    // command (the peer in one-to-one chats, the body's sender in groups).
    // Returns whether the revoke was applied.
    static bool processRevokeMessage_incoming(int chatType, const QString& fpForRevokeCMD, const QString& fromId,
        const QString& senderUid, const QString& messageContent);
    // Whether senderUid may revoke or delete the message fp of that chat. The
    // message must be known (in memory or stored); unknown messages are refused.
    static bool mayRevoke(int chatType, const QString& chatId, const QString& senderUid, const QString& fp);

private:
    static void updateAlarmForOwnRevoke(const MessageBeRevoke& record);

    QHash<QString, std::shared_ptr<MessageBeRevoke>> beRevokingMessages_;
    // Command fingerprints of pending revokes already told failed.
    QSet<QString> toldFailed_;
};
