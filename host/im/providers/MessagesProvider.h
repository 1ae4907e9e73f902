#pragma once
// The message lists of the one-to-one and stranger chats opened or written to
// since login, keyed by the peer's uid, kept in step with "chat_msg". Every new
// message enters through putMessage, which drops repeated incoming deliveries,
// appends to the chat's observable list, remembers outgoing messages until
// their QoS result, and stores the message.
//
// Main thread, except the repeat filters (one pair per process, shared with the
// group provider, under one lock) and removeMessage (under the instance lock).
// Statements run synchronously on the message database's queue.
#include "im/base/NSMutableArrayObservableEx.h"
#include "im/providers/FindResult.h"
#include "im/providers/RemoveResult.h"
#include "im/store/CVXMessage.h"

#include <QHash>
#include <QMutex>
#include <functional>
#include <memory>
#include <optional>

class SqliteConnection;

class MessagesProvider {
public:
    using List = NSMutableArrayObservableEx<CVXMessage::Ptr>;
    using ListPtr = std::shared_ptr<List>;
    using Complete = std::function<void(bool loaded)>;

    static constexpr int kRecentFingerPrints = 500;
    static constexpr int kRecentRedPackets = 200;

    MessagesProvider();
    virtual ~MessagesProvider() = default;

    // Chat type 2: the installed group provider; else the one-to-one provider.
    static std::shared_ptr<MessagesProvider> getMessageProiderInstance(int chatType);

    // The chat's list; the first call loads the newest stored page into it.
    ListPtr getMessages(const QString& uid);
    ListPtr loadMoreMessages(const QString& uid, const QString& afterAndFingerPrint, bool limit, Complete complete);
    // False when the message was dropped as a repeat.
    virtual bool putMessage(const QString& uid, const CVXMessage::Ptr& message);

    std::optional<FindResult> findMessageByFingerPrintX(const QString& uid, const QString& fp) const;
    CVXMessage::Ptr findMessageByFingerPrint(const QString& uid, const QString& fp) const;
    int findIndexByFingerPrint(const QString& uid, const QString& fp) const;
    QList<CVXMessage::Ptr> findMessagesByQuoteFingerPrint(const QString& uid, const QString& beQuotedFp) const;

    RemoveResult removeMessage(const QString& uid, int index);
    RemoveResult removeMessage(const QString& uid, const QString& fp, bool isDeleteLocalDatas);
    // db: the open connection when the caller already runs on the database queue.
    void removeMessages(const QString& uid, bool isDeleteLocalDatas, SqliteConnection* db, bool notify);
    void clearMessages(const QString& uid);
    void notifyAllObserver();

    void saveHistory(const QString& uid, const CVXMessage::Ptr& message);
    void loadHistory(const ListPtr& list, const QString& uid, const QString& afterAndFingerPrint,
        const QString& beforeFingerPrint, qint64 beforeDatetime, bool limit, Complete complete);
    virtual void deleteHistory(SqliteConnection& db, const QString& uid);
    // Only within the one chat: a fingerprint never reaches another chat's rows.
    virtual void deleteHistoryWithFp(SqliteConnection& db, const QString& uid, const QString& fp);

    void friendReceivedMessage(const QString& fp);
    void sendToFriendFaild(const QString& fp);
    QHash<QString, CVXMessage::Ptr>& getAllFriendsMessagesGhostForNoReceived() { return ghost_; }
    const QHash<QString, ListPtr>& allFriendsMessages() const { return allFriendsMessages_; }

    static void setMessageShowTopTime(const CVXMessage::Ptr& message, const CVXMessage::Ptr& previous);

    // The shared repeat filters outlive logouts; tests start them afresh.
    static void resetRepeatFiltersForTesting();

protected:
    virtual QString providerName() const { return QStringLiteral("MessagesProvider"); }
    // The chat's table, for saveHistory and loadHistory; each runs on the
    // database queue.
    virtual bool storesChat(const QString&) const { return true; }
    virtual bool insertRow(SqliteConnection& db, const QString& owner, const QString& chatId, CVXMessage* message);
    virtual bool deleteOldRows(SqliteConnection& db, const QString& owner, const QString& chatId);
    virtual QList<CVXMessage::Ptr> findRows(SqliteConnection& db, const QString& owner, const QString& chatId,
        const QString& afterAndFingerPrint, const QString& beforeFingerPrint, qint64 beforeDatetime, bool limit);
    // Both filters; false when the message is a repeat.
    static bool passesRepeatFilters(const CVXMessage::Ptr& message, const QString& uid);
    ListPtr listOf(const QString& uid) const { return allFriendsMessages_.value(uid); }

    QHash<QString, ListPtr> allFriendsMessages_;
    QHash<QString, CVXMessage::Ptr> ghost_;
    QMutex removeLock_;
};
