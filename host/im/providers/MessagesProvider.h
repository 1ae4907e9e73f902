#pragma once
// The message lists of the one-to-one and stranger chats opened or written to
// since login, keyed by the peer's uid, kept in step with "chat_msg". Every new
// message enters through putMessage, which drops repeated incoming deliveries,
// appends to the chat's observable list, remembers outgoing messages until
// their QoS result, and stores the message.
//
// Main thread, except the repeat filters (one pair per process, shared with the
// group provider, under one lock), removeMessage (under the instance lock) and
// readHistoryPage.
// Stores and send state changes are queued on the message database's queue
// without waiting (a read still sees them). A chat's list is made at once
// (openMessages, putMessage); openMessages reads its newest stored page there
// while the queue is idle. Otherwise the page's read is queued after the
// writes queued so far, so it holds exactly the rows stored before the list
// was made, and the rows go in front of the list on the main thread when the
// read is done. Messages put meanwhile are already in the list and
// stay after the page. Whatever needs the list whole (getMessages, the lookups,
// loadMoreMessages) waits for that read first. loadMoreMessages and the
// deletes run synchronously on the queue; readHistoryPage waits for it on
// the caller's thread; queueHistoryPage has nobody wait (the chat screen's
// older pages: ChatHistorySource).
//
// A chat's list is a window: the newest rows and the pages loaded since. New
// messages push the oldest rows out once it holds more than its limit
// (kWindowRows, or more while older pages were loaded); loadMoreMessages
// reads them back from the table.
#include "im/base/NSMutableArrayObservableEx.h"
#include "im/providers/FindResult.h"
#include "im/providers/RemoveResult.h"
#include "im/store/CVXMessage.h"
#include "os/SteadyHash.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class MyDataBase;
class SqliteConnection;

class MessagesProvider {
public:
    using List = NSMutableArrayObservableEx<CVXMessage::Ptr>;
    using ListPtr = std::shared_ptr<List>;
    using Complete = std::function<void(bool loaded)>;

    static constexpr int kRecentFingerPrints = 500;
    static constexpr int kRecentRedPackets = 200;
    static constexpr int kWindowRows = 300;

    // While one is alive (main thread), the messages put by any provider are
    // stored together in one transaction when the outermost one ends: all of
    // them or, on a failure, none.
    class StoreBatch {
    public:
        StoreBatch();
        ~StoreBatch();
        StoreBatch(const StoreBatch&) = delete;
        StoreBatch& operator=(const StoreBatch&) = delete;
        // Told on the main queue whether the batch was stored.
        static void setDoneForTesting(std::function<void(bool)> done);
        // Told once whether the outermost batch was stored: on the main queue
        // after its writes, or when it ends with nothing to store, at once.
        void whenStored(std::function<void(bool stored)> settle);
        // Whether one is alive on this thread (never off the main thread).
        static bool active();
        // While one is active: step runs when the outermost one ends, just
        // before its writes are queued.
        static void atEnd(std::function<void()> step);
    };

    MessagesProvider();
    virtual ~MessagesProvider() = default;

    // Chat type 2: the installed group provider; else the one-to-one provider.
    static std::shared_ptr<MessagesProvider> getMessageProiderInstance(int chatType);

    // The chat's list with its newest stored page in: the first call reads
    // it, and a call while it is being read waits for it (on the database
    // queue).
    ListPtr getMessages(const QString& uid);
    // The chat's list at once. The first call reads its newest stored page
    // into it while the database queue is idle; else it queues the read, and
    // the page goes in front of the list later on the main thread (without a
    // notice to the list's observers: see whenNewestPageIn).
    ListPtr openMessages(const QString& uid);
    // Whether the newest page of the chat's list is still being read.
    bool newestPageComing(const QString& uid) const { return newestPages_.contains(uid); }
    // While it is: `then` runs on the main thread just after the page went
    // in (or was found empty), and true is returned. Never runs when the list
    // is cleared or removed first, or the provider is gone. False, and
    // nothing kept, when no page is coming.
    bool whenNewestPageIn(const QString& uid, std::function<void()> then);
    ListPtr loadMoreMessages(const QString& uid, const QString& afterAndFingerPrint, bool limit, Complete complete);
    // Makes the chat's list hold its rows back to the message fp, read on the
    // database queue instead of the caller's thread, then tells `done` on the
    // main thread whether the list holds the message. Told at once when it
    // already does; never told once this provider is gone.
    void whenMessageLoaded(const QString& uid, const QString& fp, std::function<void(bool held)> done);
    // False when the message was dropped as a repeat.
    virtual bool putMessage(const QString& uid, const CVXMessage::Ptr& message);

    // An outgoing message about to be sent waits for its ACK from now on, even
    // before it is put in its list.
    void expectAck(const CVXMessage::Ptr& message);
    // Shrinks the chat's list back to its newest kWindowRows (a chat screen
    // that closes no longer needs the older pages).
    void trimWindow(const QString& uid);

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

    // A page of a chat's stored history: asked for on the main thread, read
    // on any thread, put in front of the chat's list on the main thread.
    struct HistoryPage {
        bool group = false;
        QString owner;
        QString uid;
        QString beforeFp; // the row the page ends before: its fingerprint,
        qint64 beforeTime = 0; // or its time when it has none
        QString tag;
        QString failTag;
    };
    // The store's page (its LIMIT).
    static constexpr int kPageRows = 100;
    // The page before `first` (null: the newest page); none while no one is
    // logged in. Queues the chat's once-only purge of expired rows first.
    std::optional<HistoryPage> historyPageBefore(const QString& uid, const CVXMessage::Ptr& first);
    // Any thread: waits for the database queue; the rows newest first.
    static QList<CVXMessage::Ptr> readHistoryPage(const HistoryPage& page, const QString& afterFp, bool limit);
    // Main thread: reads a page (at most kPageRows) at once while the queue is
    // idle, else queues its read in line with the writes queued so far,
    // without a thread waiting for it; either way done gets the rows, newest
    // first, later on the main queue.
    static void queueHistoryPage(const HistoryPage& page, std::function<void(QList<CVXMessage::Ptr>)> done);
    // Puts the rows read (newest first) in front of the chat's list without a
    // notice, as loadMoreMessages does, and keeps them in its window; false,
    // and nothing put, when the list no longer starts at the page's anchor
    // (rows left its top meanwhile) or its newest page is still coming. Rows
    // still waiting for their ACK are swapped for the waiting messages.
    bool takeOlderPage(const QString& uid, const HistoryPage& page, QList<CVXMessage::Ptr>& rows);

    void saveHistory(const QString& uid, const CVXMessage::Ptr& message);
    void loadHistory(const ListPtr& list, const QString& uid, const QString& afterAndFingerPrint,
        const QString& beforeFingerPrint, qint64 beforeDatetime, bool limit, Complete complete);
    virtual void deleteHistory(SqliteConnection& db, const QString& uid);
    // Only within the one chat: a fingerprint never reaches another chat's rows.
    virtual void deleteHistoryWithFp(SqliteConnection& db, const QString& uid, const QString& fp);

    void friendReceivedMessage(const QString& fp);
    void sendToFriendFaild(const QString& fp);
    // The owner's message fp reported lost since login, taken out of those
    // kept (the last kRecentLost): an ACK that comes late for it marks it
    // delivered after all. Null when none is kept.
    CVXMessage::Ptr takeLostMessage(const QString& fp);
    // Marks a message taken from the lost ones delivered, in memory and in the store.
    void deliveredAfterLoss(const CVXMessage::Ptr& message);
    static constexpr int kRecentLost = 2000;
    // Marks the owner's failed message as sent again, in memory and in the
    // store, so that it is never sent again; false when it was marked already.
    bool markResent(const CVXMessage::Ptr& message);
    tables::SteadyHash<QString, CVXMessage::Ptr>& getAllFriendsMessagesGhostForNoReceived() { return ghost_; }
    const QHash<QString, ListPtr>& allFriendsMessages() const { return allFriendsMessages_; }

    static void setMessageShowTopTime(const CVXMessage::Ptr& message, const CVXMessage::Ptr& previous);

    // The shared repeat filters outlive logouts; tests start them afresh.
    static void resetRepeatFiltersForTesting();

protected:
    virtual QString providerName() const { return QStringLiteral("MessagesProvider"); }
    // The chat's table, for saveHistory and loadHistory; each runs on the
    // database queue.
    virtual bool storesChat(const QString&) const { return true; }
    // Rows live in "groupchat_msg" rather than "chat_msg". Asked on the main
    // thread: queued writes must not reach back into a provider that logout
    // may have released by the time they run.
    virtual bool storesGroupRows() const { return false; }
    // Both filters; false when the message is a repeat.
    static bool passesRepeatFilters(const CVXMessage::Ptr& message, const QString& uid);
    ListPtr listOf(const QString& uid) const { return allFriendsMessages_.value(uid); }

private:
    static std::pair<QString, qint64> anchorOf(const CVXMessage::Ptr& first);
    // purgeFirst: the chat's rows past the age window are purged first (once
    // per chat), else the caller purges them.
    std::optional<HistoryPage> historyPage(
        const QString& uid, const QString& beforeFp, qint64 beforeTime, bool purgeFirst = true);
    // False for an empty page.
    bool putHistoryPage(const ListPtr& list, const HistoryPage& page, QList<CVXMessage::Ptr>& rows) const;
    // The newest page of a list made while it is read.
    struct NewestPage;
    // A newest page of the chat's list, in the table of those being read.
    std::shared_ptr<NewestPage> pendingNewestPage(const QString& uid, const ListPtr& list, const HistoryPage& page);
    void readNewestPage(const QString& uid, const ListPtr& list, const HistoryPage& page);
    // The chat's list, made when missing with its newest page read at once
    // while the queue is idle and readNow, else queued.
    ListPtr listMade(const QString& uid, bool readNow);
    // Reads the newest page at once and puts it in while the database queue
    // is idle; false when it is busy (nothing read).
    bool readNewestPageNow(const QString& uid, const ListPtr& list, const HistoryPage& page);
    // Waits for the chat's newest page when it is still coming, and puts it in.
    void settleNewestPage(const QString& uid) const;
    // Puts the chat's newest page in front of its list once read, unless the
    // list was dropped or its owner logged out meanwhile.
    void putNewestPage(const QString& uid) const;
    void keepPages(const QString& uid, const ListPtr& list);
    // The rows of a chat back to a message, while they are read.
    struct HistoryRead;
    void readHistoryUpTo(const QString& uid, const QString& fp, std::function<void(bool held)> done);
    // Puts the rows read in front of the list they were read for and tells
    // the asker; reads again when rows went in or out at the list's front
    // meanwhile.
    void putHistoryRead(const std::shared_ptr<HistoryRead>& read);
    // Drops the outgoing message fp from those waiting for their QoS result;
    // false when it was not waiting.
    bool forgetGhost(const QString& fp);
    // Queues the store of the send state of the owner's message fp.
    void storeSendStatus(const QString& fp, int sendStatus);
    QString heldRowKey(const QString& fp) const;
    // Drops the oldest rows while the list holds more than the chat's limit.
    void keepWindow(const QString& uid, List& list);
    // Once per chat while this provider lives: the rows past the age window are
    // never read, so their purge need not hold up a page.
    void purgeOldRowsOnce(const QString& owner, const QString& uid);

protected:
    QHash<QString, ListPtr> allFriendsMessages_;
    // Messages waiting for their ACK, by fingerprint: a burst of sends puts tens of thousands here.
    tables::SteadyHash<QString, CVXMessage::Ptr> ghost_;
    // The messages reported lost, by fingerprint, and their order (oldest
    // first; a fingerprint taken out stays in the order until it comes up).
    QHash<QString, CVXMessage::Ptr> lost_;
    QList<QString> lostOrder_;
    // The rows of outgoing messages whose store waits for their send state
    // (MyDataBase::holdWrite), by fingerprint: the row held is amended, not
    // updated after it (main thread).
    tables::SteadyHash<QString, std::shared_ptr<CVXMessage>> heldRows_;
    QHash<QString, int> windowLimit_;
    QSet<QString> purgedChats_;
    // Taken whole by whoever puts the page in first: the main queue's report
    // of the read, or a caller that needs the list whole.
    mutable QHash<QString, std::shared_ptr<NewestPage>> newestPages_;
    // By ask: only this table holds a history read for long.
    QHash<quint64, std::shared_ptr<HistoryRead>> historyReads_;
    quint64 lastHistoryRead_ = 0;
    QMutex removeLock_;
};
