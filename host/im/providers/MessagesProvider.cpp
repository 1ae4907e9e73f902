#include "im/providers/MessagesProvider.h"

#include "im/base/BasicTool.h"
#include "im/providers/GroupsMessagesProvider.h"
#include "im/providers/IMProviders.h"
#include "im/store/ChatHistoryTable.h"
#include "im/store/GroupChatHistoryTable.h"
#include "im/store/MyDataBase.h"
#include "os/DispatchQueue.h"
#include "os/JsonRead.h"
#include "os/Log.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QThread>
#include <algorithm>

namespace {
// An ordered set that forgets its oldest entries beyond a bound.
struct RecentSet {
    QList<QString> order;
    QSet<QString> members;
    bool contains(const QString& key) const { return members.contains(key); }
    void append(const QString& key, int bound)
    {
        order.append(key);
        members.insert(key);
        while (order.size() > bound)
            members.remove(order.takeFirst());
    }
    void clear()
    {
        order.clear();
        members.clear();
    }
};

QMutex& filterLock()
{
    static QMutex m;
    return m;
}
RecentSet& recentFingerPrints()
{
    static RecentSet s;
    return s;
}
RecentSet& recentRedPackets()
{
    static RecentSet s;
    return s;
}

constexpr int kRedPacketType = 10;

using Write = std::function<bool(SqliteConnection&)>;

// The writes of the StoreBatch in progress (main thread only).
struct BatchState {
    int depth = 0;
    QList<Write> writes;
    QList<std::function<void(bool)>> dones;
    // Told whether the batch was stored, also when it held no write.
    QList<std::function<void(bool)>> settles;
    // Run as the outermost batch ends, before its writes are queued.
    QList<std::function<void()>> atEnd;
    std::function<void(bool)> doneForTesting;
};
BatchState& batchState()
{
    static BatchState s;
    return s;
}

// Hands a write to the batch in progress, or queues it on its own.
void queueWrite(Write write, std::function<void(bool)> done)
{
    BatchState& batch = batchState();
    if (batch.depth > 0) {
        batch.writes << std::move(write);
        if (done)
            batch.dones << std::move(done);
        return;
    }
    MyDataBase::write(std::move(write), std::move(done));
}

// Row operations by table, free of any provider: they run later on the
// database queue, when the provider may be gone.
bool insertRowOf(bool group, SqliteConnection& db, MyDataBase& database, const QString& owner, const QString& chatId,
    const CVXMessage& message)
{
    return group ? database.groupChatHistoryTable().insertHistory(db, owner, chatId, &message)
                 : database.chatHistoryTable().insertHistory(db, owner, chatId, &message);
}

bool deleteOldRowsOf(
    bool group, SqliteConnection& db, MyDataBase& database, const QString& owner, const QString& chatId)
{
    return group ? database.groupChatHistoryTable().deleteOldHistory(db, owner, chatId)
                 : database.chatHistoryTable().deleteOldHistory(db, owner, chatId);
}

QList<CVXMessage::Ptr> findRowsOf(bool group, SqliteConnection& db, MyDataBase& database, const QString& owner,
    const QString& chatId, const QString& afterFp, const QString& beforeFp, qint64 beforeDatetime, bool limit)
{
    return group
        ? database.groupChatHistoryTable().findHistory(db, owner, chatId, afterFp, beforeFp, beforeDatetime, limit)
        : database.chatHistoryTable().findHistory(db, owner, chatId, afterFp, beforeFp, beforeDatetime, limit);
}

// A page of a chat's rows, newest first, on the database queue's connection.
QList<CVXMessage::Ptr> pageRowsOf(const MessagesProvider::HistoryPage& page, SqliteConnection& db, MyDataBase& database,
    const QString& afterFp, bool limit)
{
    QList<CVXMessage::Ptr> rows
        = findRowsOf(page.group, db, database, page.owner, page.uid, afterFp, page.beforeFp, page.beforeTime, limit);
    if (rows.isEmpty())
        MyDataBase::printErrorForDebug(&db, page.failTag);
    return rows;
}

bool updateSendStatusOf(
    bool group, SqliteConnection& db, MyDataBase& database, const QString& owner, const QString& fp, int sendStatus)
{
    return group ? database.groupChatHistoryTable().updateSendStatus(db, owner, fp, sendStatus)
                 : database.chatHistoryTable().updateSendStatus(db, owner, fp, sendStatus);
}

// The logged-in owner whose rows may be written and read, or empty (logged
// with the provider's tag and the operation when the id is not numeric).
QString storableOwner(const QString& tag, const char* operation)
{
    const QString owner = BasicTool::getLocalUserUid();
    if (owner.isEmpty())
        return {};
    if (!BasicTool::isValidNumericUid(owner)) {
        Log::info(QStringLiteral("%1 %2 跳过：UID 无效（可能是邮箱: %3），等待有效 UID")
                .arg(tag, QLatin1String(operation), Log::id(owner)));
        return {};
    }
    return owner;
}
}

MessagesProvider::StoreBatch::StoreBatch()
{
    ++batchState().depth;
}

MessagesProvider::StoreBatch::~StoreBatch()
{
    BatchState& batch = batchState();
    if (batch.depth > 1) {
        --batch.depth;
        return;
    }
    // The steps may still hand writes to this batch.
    while (!batch.atEnd.isEmpty()) {
        QList<std::function<void()>> steps;
        steps.swap(batch.atEnd);
        for (const auto& step : std::as_const(steps))
            step();
    }
    --batch.depth;
    QList<Write> writes;
    QList<std::function<void(bool)>> dones;
    QList<std::function<void(bool)>> settles;
    writes.swap(batch.writes);
    dones.swap(batch.dones);
    settles.swap(batch.settles);
    if (writes.isEmpty()) {
        for (const auto& settle : std::as_const(settles))
            settle(true);
        return;
    }
    dones << settles;
    MyDataBase::writeBatch(std::move(writes), [dones, testing = batch.doneForTesting](bool stored) {
        for (const auto& done : dones)
            done(stored);
        if (testing)
            testing(stored);
    });
}

void MessagesProvider::StoreBatch::whenStored(std::function<void(bool)> settle)
{
    batchState().settles << std::move(settle);
}

bool MessagesProvider::StoreBatch::active()
{
    const auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() && batchState().depth > 0;
}

void MessagesProvider::StoreBatch::atEnd(std::function<void()> step)
{
    batchState().atEnd << std::move(step);
}

void MessagesProvider::StoreBatch::setDoneForTesting(std::function<void(bool)> done)
{
    batchState().doneForTesting = std::move(done);
}

struct MessagesProvider::NewestPage {
    ListPtr list;
    HistoryPage page;
    QList<std::function<void()>> then;
    // Filled on the database queue, or at once while it is idle.
    struct Read {
        QMutex lock;
        bool done = false;
        QList<CVXMessage::Ptr> rows;

        // Queues the read of the page's rows (back to afterFp; at most a page
        // when limit) in line with the writes, into a new slot; `then` runs on
        // the main queue after it. The read may run after logout: it holds the
        // database object and its own slot, never a provider.
        static std::shared_ptr<Read> queue(
            const HistoryPage& page, const QString& afterFp, bool limit, std::function<void()> then)
        {
            auto read = std::make_shared<Read>();
            MyDataBase::readInOrder(
                [database = MyDataBase::sharedInstance(), page, afterFp, limit, read](SqliteConnection& db) {
                    QList<CVXMessage::Ptr> rows = pageRowsOf(page, db, *database, afterFp, limit);
                    QMutexLocker l(&read->lock);
                    read->rows = std::move(rows);
                    read->done = true;
                },
                std::move(then));
            return read;
        }
        // The same read at once on this thread while the queue is idle; null,
        // and nothing read, when it is busy.
        static std::shared_ptr<Read> now(const HistoryPage& page, const QString& afterFp, bool limit)
        {
            auto read = std::make_shared<Read>();
            const bool ran = MyDataBase::readIfIdle([&page, &afterFp, limit, &read](SqliteConnection& db) {
                read->rows = pageRowsOf(page, db, *MyDataBase::sharedInstance(), afterFp, limit);
                read->done = true;
            });
            return ran ? read : nullptr;
        }
        bool isDone()
        {
            QMutexLocker l(&lock);
            return done;
        }
        QList<CVXMessage::Ptr> take()
        {
            QMutexLocker l(&lock);
            return std::exchange(rows, {});
        }
    };
    std::shared_ptr<Read> read;
    // The provider that keeps it: only its table holds the page for long.
    const MessagesProvider* provider = nullptr;
};

struct MessagesProvider::HistoryRead {
    quint64 serial = 0;
    QString uid;
    QString fp;
    ListPtr list;
    // The row the page goes in front of (none for an empty list).
    CVXMessage::Ptr first;
    HistoryPage page;
    std::function<void(bool)> done;
    std::shared_ptr<NewestPage::Read> read;
    MessagesProvider* provider = nullptr;
};

MessagesProvider::MessagesProvider()
{
    Log::info(QStringLiteral("MessagesProvider已经init了！"));
}

std::shared_ptr<MessagesProvider> MessagesProvider::getMessageProiderInstance(int chatType)
{
    if (chatType == 2)
        return IMProviders::groupsMessages();
    return IMProviders::messages();
}

MessagesProvider::ListPtr MessagesProvider::getMessages(const QString& uid)
{
    ListPtr list = openMessages(uid);
    settleNewestPage(uid);
    return list;
}

MessagesProvider::ListPtr MessagesProvider::openMessages(const QString& uid)
{
    return listMade(uid, true);
}

MessagesProvider::ListPtr MessagesProvider::listMade(const QString& uid, bool readNow)
{
    if (ListPtr list = listOf(uid))
        return list;
    auto list = std::make_shared<List>();
    allFriendsMessages_.insert(uid, list);
    if (const std::optional<HistoryPage> page = historyPage(uid, QString(), 0, false)) {
        const bool read = readNow && readNewestPageNow(uid, list, *page);
        // Queued before a queued read, which so never meets a row it would
        // purge; a read done already left out the rows past the age window.
        purgeOldRowsOnce(page->owner, uid);
        if (!read)
            readNewestPage(uid, list, *page);
    }
    return list;
}

std::shared_ptr<MessagesProvider::NewestPage> MessagesProvider::pendingNewestPage(
    const QString& uid, const ListPtr& list, const HistoryPage& page)
{
    auto pending = std::make_shared<NewestPage>();
    pending->list = list;
    pending->page = page;
    pending->provider = this;
    newestPages_.insert(uid, pending);
    return pending;
}

bool MessagesProvider::readNewestPageNow(const QString& uid, const ListPtr& list, const HistoryPage& page)
{
    // While the database queue is idle the page is read here: the two hops to
    // the queue's thread and back cost more than the read. Behind queued work
    // it is queued instead, so that opening a chat never waits for the queue.
    std::shared_ptr<NewestPage::Read> read = NewestPage::Read::now(page, QString(), true);
    if (!read)
        return false;
    pendingNewestPage(uid, list, page)->read = std::move(read);
    putNewestPage(uid);
    return true;
}

void MessagesProvider::readNewestPage(const QString& uid, const ListPtr& list, const HistoryPage& page)
{
    const std::shared_ptr<NewestPage> pending = pendingNewestPage(uid, list, page);
    pending->read = NewestPage::Read::queue(page, QString(), true, [uid, weak = std::weak_ptr<NewestPage>(pending)] {
        // Gone with the provider, or taken by a caller that needed it first.
        if (const std::shared_ptr<NewestPage> kept = weak.lock())
            kept->provider->putNewestPage(uid);
    });
}

bool MessagesProvider::whenNewestPageIn(const QString& uid, std::function<void()> then)
{
    const std::shared_ptr<NewestPage> pending = newestPages_.value(uid);
    if (!pending || !then)
        return false;
    pending->then << std::move(then);
    return true;
}

void MessagesProvider::settleNewestPage(const QString& uid) const
{
    const std::shared_ptr<NewestPage> pending = newestPages_.value(uid);
    if (!pending)
        return;
    // The read is queued: once the writes queued so far have run, so has it.
    if (!pending->read->isDone())
        MyDataBase::waitForWrites();
    putNewestPage(uid);
}

void MessagesProvider::putNewestPage(const QString& uid) const
{
    const std::shared_ptr<NewestPage> pending = newestPages_.take(uid);
    if (!pending)
        return;
    QList<CVXMessage::Ptr> rows = pending->read->take();
    const ListPtr& list = pending->list;
    // Dropped with its list, and when its owner logged out meanwhile (the
    // provider may outlive the login in a screen still open).
    if (listOf(uid) != list || pending->page.owner != BasicTool::getLocalUserUid())
        return;
    // The window keeps the newest rows: the page gets the room the messages
    // put meanwhile left.
    const qsizetype room = std::max<qsizetype>(0, windowLimit_.value(uid, kWindowRows) - list->count());
    if (rows.size() > room)
        rows.resize(room);
    const CVXMessage::Ptr firstPut = list->get(0);
    if (putHistoryPage(list, pending->page, rows) && firstPut) {
        // It was put with no row before it.
        firstPut->showTopTime = false;
        setMessageShowTopTime(firstPut, rows.first());
    }
    for (const auto& then : std::as_const(pending->then))
        then();
}

MessagesProvider::ListPtr MessagesProvider::loadMoreMessages(
    const QString& uid, const QString& afterAndFingerPrint, bool limit, Complete complete)
{
    settleNewestPage(uid);
    ListPtr list = listOf(uid);
    if (!list)
        list = std::make_shared<List>();
    const auto [beforeFp, beforeTime] = anchorOf(list->count() > 0 ? list->get(0) : nullptr);
    loadHistory(list, uid, afterAndFingerPrint, beforeFp, beforeTime, limit, std::move(complete));
    keepPages(uid, list);
    return list;
}

void MessagesProvider::whenMessageLoaded(const QString& uid, const QString& fp, std::function<void(bool)> done)
{
    if (!done)
        return;
    openMessages(uid);
    // The newest page first: the rows before it are read from its oldest row.
    if (whenNewestPageIn(uid, [this, uid, fp, done] { readHistoryUpTo(uid, fp, done); }))
        return;
    readHistoryUpTo(uid, fp, std::move(done));
}

void MessagesProvider::readHistoryUpTo(const QString& uid, const QString& fp, std::function<void(bool)> done)
{
    if (findMessageByFingerPrint(uid, fp))
        return done(true);
    const ListPtr list = listOf(uid);
    if (!list)
        return done(false);
    auto pending = std::make_shared<HistoryRead>();
    pending->first = list->count() > 0 ? list->get(0) : nullptr;
    const auto [beforeFp, beforeTime] = anchorOf(pending->first);
    const std::optional<HistoryPage> page = historyPage(uid, beforeFp, beforeTime);
    if (!page)
        return done(false);
    pending->serial = ++lastHistoryRead_;
    pending->uid = uid;
    pending->fp = fp;
    pending->list = list;
    pending->page = *page;
    pending->done = std::move(done);
    pending->provider = this;
    historyReads_.insert(pending->serial, pending);
    pending->read = NewestPage::Read::queue(*page, fp, false, [weak = std::weak_ptr<HistoryRead>(pending)] {
        if (const std::shared_ptr<HistoryRead> kept = weak.lock())
            kept->provider->putHistoryRead(kept);
    });
}

void MessagesProvider::putHistoryRead(const std::shared_ptr<HistoryRead>& pending)
{
    historyReads_.remove(pending->serial);
    QList<CVXMessage::Ptr> rows = pending->read->take();
    const ListPtr list = listOf(pending->uid);
    // Dropped with its list, and when its owner logged out meanwhile.
    if (list != pending->list || pending->page.owner != BasicTool::getLocalUserUid())
        return pending->done(false);
    const CVXMessage::Ptr first = list->count() > 0 ? list->get(0) : nullptr;
    if (first != pending->first)
        return readHistoryUpTo(pending->uid, pending->fp, std::move(pending->done));
    putHistoryPage(list, pending->page, rows);
    keepPages(pending->uid, list);
    pending->done(findMessageByFingerPrint(pending->uid, pending->fp) != nullptr);
}

void MessagesProvider::keepPages(const QString& uid, const ListPtr& list)
{
    allFriendsMessages_.insert(uid, list);
    // The pages asked for stay while the screen may show them.
    windowLimit_.insert(uid, std::max<int>(windowLimit_.value(uid, kWindowRows), int(list->count())));
}

std::pair<QString, qint64> MessagesProvider::anchorOf(const CVXMessage::Ptr& first)
{
    if (!first)
        return { QString(), 0 };
    if (!first->fingerPrintOfProtocal.isEmpty())
        return { first->fingerPrintOfProtocal, 0 };
    return { QString(), first->date.toSecsSinceEpoch() };
}

std::optional<MessagesProvider::HistoryPage> MessagesProvider::historyPage(
    const QString& uid, const QString& beforeFp, qint64 beforeTime, bool purgeFirst)
{
    HistoryPage page;
    page.tag = QStringLiteral("[sqlite-%1]").arg(providerName());
    page.owner = storableOwner(page.tag, "loadHistory");
    if (page.owner.isEmpty())
        return std::nullopt;
    // Queued before the read, so the read never meets a row it would purge.
    if (purgeFirst)
        purgeOldRowsOnce(page.owner, uid);
    page.group = storesGroupRows();
    page.failTag = providerName() + QStringLiteral("-findHistory");
    page.uid = uid;
    page.beforeFp = beforeFp;
    page.beforeTime = beforeTime;
    return page;
}

std::optional<MessagesProvider::HistoryPage> MessagesProvider::historyPageBefore(
    const QString& uid, const CVXMessage::Ptr& first)
{
    const auto [beforeFp, beforeTime] = anchorOf(first);
    return historyPage(uid, beforeFp, beforeTime);
}

QList<CVXMessage::Ptr> MessagesProvider::readHistoryPage(const HistoryPage& page, const QString& afterFp, bool limit)
{
    auto database = MyDataBase::sharedInstance();
    QList<CVXMessage::Ptr> rows;
    MyDataBase::inDatabase([&](SqliteConnection& db) { rows = pageRowsOf(page, db, *database, afterFp, limit); });
    return rows;
}

void MessagesProvider::queueHistoryPage(const HistoryPage& page, std::function<void(QList<CVXMessage::Ptr>)> done)
{
    // While the database queue is idle the page is read here and handed over
    // at the main queue's next turn, as a queued read's would be: the hops to
    // the queue's thread and back cost more than the read.
    if (const std::shared_ptr<NewestPage::Read> read = NewestPage::Read::now(page, QString(), true)) {
        DispatchQueue::main().async([read, done = std::move(done)] {
            if (done)
                done(read->take());
        });
        return;
    }
    // The slot is known only once queued; the completion finds it through the holder.
    auto holder = std::make_shared<std::shared_ptr<NewestPage::Read>>();
    *holder = NewestPage::Read::queue(page, QString(), true, [holder, done = std::move(done)] {
        const std::shared_ptr<NewestPage::Read> read = std::exchange(*holder, nullptr);
        if (done)
            done(read ? read->take() : QList<CVXMessage::Ptr>());
    });
}

bool MessagesProvider::putHistoryPage(const ListPtr& list, const HistoryPage& page, QList<CVXMessage::Ptr>& rows) const
{
    for (int i = 0; i < rows.size(); ++i) {
        CVXMessage::Ptr& row = rows[i];
        if (row->sendStatus == 0 && row->isOutgoing()) {
            // Still waiting for its ACK: show the waiting message itself, so
            // its QoS result reaches the list. A row left "sending" by an
            // earlier login waits for nothing any more: it failed.
            if (const CVXMessage::Ptr waiting = ghost_.value(row->fingerPrintOfProtocal))
                row = waiting;
            else
                row->sendStatus = 2;
        }
    }
    // Newest first: each row went in front of the one before it, so the page
    // goes in front of the list reversed, in one move of the rows already there.
    QList<CVXMessage::Ptr> block;
    block.reserve(rows.size() + list->count());
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        setMessageShowTopTime(rows.at(i), i + 1 < rows.size() ? rows.at(i + 1) : nullptr);
        block.append(rows.at(i));
    }
    if (!block.isEmpty()) {
        block.append(list->getDataList());
        list->getDataList() = std::move(block);
    }
    if (rows.isEmpty()) {
        Log::info(QStringLiteral("%1 尝试载入与uid:%2本地历史记录读取完成，但没有数据记录.").arg(page.tag, page.uid));
        return false;
    }
    Log::info(QStringLiteral("%1 尝试载入与uid:%2的本地历史记录读取完成，读取的行数为：%3")
            .arg(page.tag, page.uid)
            .arg(rows.size()));
    return true;
}

bool MessagesProvider::takeOlderPage(const QString& uid, const HistoryPage& page, QList<CVXMessage::Ptr>& rows)
{
    const ListPtr list = listOf(uid);
    if (!list || newestPageComing(uid)
        || anchorOf(list->count() > 0 ? list->get(0) : nullptr) != std::pair(page.beforeFp, page.beforeTime))
        return false;
    putHistoryPage(list, page, rows);
    keepPages(uid, list);
    return true;
}

void MessagesProvider::keepWindow(const QString& uid, List& list)
{
    const int limit = windowLimit_.value(uid, kWindowRows);
    while (list.count() > limit) {
        QMutexLocker l(&removeLock_);
        list.remove(0, true);
    }
}

void MessagesProvider::trimWindow(const QString& uid)
{
    windowLimit_.remove(uid);
    if (const ListPtr list = listOf(uid))
        keepWindow(uid, *list);
}

bool MessagesProvider::passesRepeatFilters(const CVXMessage::Ptr& message, const QString& uid)
{
    // Only what others send is filtered: a peer must not be able to suppress
    // our own sends, and a red packet is known by its sender and its id, so a
    // forged packet id from someone else cannot hide a genuine packet.
    if (message->isOutgoing())
        return true;
    QMutexLocker l(&filterLock());
    const QString fp = message->fingerPrintOfProtocal;
    if (!fp.isEmpty() && recentFingerPrints().contains(fp)) {
        Log::info(QStringLiteral("【消息去重】跳过重复消息: fingerPrint=%1, uid=%2").arg(fp, uid));
        return false;
    }
    QString redPacketKey;
    if (message->msgType == kRedPacketType && !message->text.isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(message->text.toUtf8());
        const QJsonValue id = doc.isObject() ? doc.object().value(QStringLiteral("packet_id")) : QJsonValue();
        const QString packetId = id.isDouble() ? JsonRead::numberText(id) : id.toString();
        if (!packetId.isEmpty()) {
            redPacketKey = message->senderId + u'\x1f' + packetId;
            if (recentRedPackets().contains(redPacketKey)) {
                Log::info(QStringLiteral("【红包去重】跳过重复的红包消息: packetId=%1").arg(packetId));
                return false;
            }
        }
    }
    if (!fp.isEmpty())
        recentFingerPrints().append(fp, kRecentFingerPrints);
    if (!redPacketKey.isEmpty())
        recentRedPackets().append(redPacketKey, kRecentRedPackets);
    return true;
}

void MessagesProvider::resetRepeatFiltersForTesting()
{
    QMutexLocker l(&filterLock());
    recentFingerPrints().clear();
    recentRedPackets().clear();
}

bool MessagesProvider::putMessage(const QString& uid, const CVXMessage::Ptr& message)
{
    if (Log::isDebugEnabled())
        Log::debug(QStringLiteral("[调用的是MessagesProvider.putMessage(uid=%1)方法]").arg(uid));
    if (!message || !passesRepeatFilters(message, uid))
        return false;
    // An unopened chat's stored page comes later and goes in front: read on
    // the queue, as a pull that opens many chats must not read them all in
    // its turn.
    ListPtr list = listMade(uid, false);
    setMessageShowTopTime(message, list->count() > 0 ? list->get(list->count() - 1) : nullptr);
    list->add(message, true);
    if (Log::isDebugEnabled())
        Log::debug(QStringLiteral("> 一条新消息已放入消息列表数据模型中，当前总消息数：%1").arg(list->count()));
    keepWindow(uid, *list);
    // A message whose QoS result came already (an early ACK, a failed send)
    // waits for nothing.
    if (message->isOutgoing() && !message->fingerPrintOfProtocal.isEmpty() && message->sendStatus == 0) {
        ghost_.insert(message->fingerPrintOfProtocal, message);
        if (Log::isDebugEnabled())
            Log::debug(QStringLiteral(
                "[MessagesProvider]【QoS------------A0】fingerPrint=%1已发出，正在放入ghost列表中哦(size=%2).")
                    .arg(message->fingerPrintOfProtocal)
                    .arg(ghost_.size()));
    }
    saveHistory(uid, message);
    return true;
}

std::optional<FindResult> MessagesProvider::findMessageByFingerPrintX(const QString& uid, const QString& fp) const
{
    if (fp.isEmpty())
        return std::nullopt;
    settleNewestPage(uid);
    const ListPtr list = listOf(uid);
    if (!list)
        return std::nullopt;
    const auto& rows = list->getDataList();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i)->fingerPrintOfProtocal == fp)
            return FindResult(rows.at(i), i);
    }
    return std::nullopt;
}

CVXMessage::Ptr MessagesProvider::findMessageByFingerPrint(const QString& uid, const QString& fp) const
{
    const auto r = findMessageByFingerPrintX(uid, fp);
    return r ? r->message : nullptr;
}

int MessagesProvider::findIndexByFingerPrint(const QString& uid, const QString& fp) const
{
    const auto r = findMessageByFingerPrintX(uid, fp);
    return r ? r->index : -1;
}

QList<CVXMessage::Ptr> MessagesProvider::findMessagesByQuoteFingerPrint(
    const QString& uid, const QString& beQuotedFp) const
{
    QList<CVXMessage::Ptr> out;
    settleNewestPage(uid);
    const ListPtr list = listOf(uid);
    if (beQuotedFp.isEmpty() || !list)
        return out;
    for (const CVXMessage::Ptr& m : list->getDataList()) {
        if (m->quote_fp == beQuotedFp)
            out.append(m);
    }
    return out;
}

RemoveResult MessagesProvider::removeMessage(const QString& uid, int index)
{
    QMutexLocker l(&removeLock_);
    RemoveResult result;
    if (index < 0) {
        Log::warn(
            QStringLiteral("<%1:removeMessage> 无效的index=%2，无法完成删除操作！").arg(providerName()).arg(index));
        return result;
    }
    const ListPtr list = listOf(uid);
    if (!list || index >= list->count())
        return result;
    const int n = int(list->count());
    CVXMessage::Ptr previous;
    CVXMessage::Ptr behind;
    if (index == n - 1 && index != 0)
        previous = list->get(index - 1);
    else if (index < n - 1)
        behind = list->get(index + 1);
    const CVXMessage::Ptr removed = list->remove(index, true);
    if (removed) {
        result.deletedSucess = true;
        result.deletedMessage = removed;
        result.last = index == n - 1;
        result.previousDeletedMessage = previous;
        result.behindDeletedMessage = behind;
    }
    return result;
}

RemoveResult MessagesProvider::removeMessage(const QString& uid, const QString& fp, bool isDeleteLocalDatas)
{
    const int index = findIndexByFingerPrint(uid, fp);
    RemoveResult result = removeMessage(uid, index);
    if (isDeleteLocalDatas && !BasicTool::getLocalUserUid().isEmpty() && !uid.isEmpty() && !fp.isEmpty()) {
        MyDataBase::sharedInstance();
        MyDataBase::inDatabase([&](SqliteConnection& db) { deleteHistoryWithFp(db, uid, fp); });
    }
    if (!result.deletedSucess)
        Log::info(QStringLiteral(
            "<%1:removeMessage:fp:isDeleteLocalDatas> 内存中未找到消息(index=%2)，已尝试直接删除本地DB记录。")
                .arg(providerName())
                .arg(index));
    return result;
}

void MessagesProvider::removeMessages(const QString& uid, bool isDeleteLocalDatas, SqliteConnection* db, bool notify)
{
    // Emptied as if its page had come: a page still read stays out.
    newestPages_.remove(uid);
    if (const ListPtr list = listOf(uid))
        list->clear(notify);
    if (!isDeleteLocalDatas)
        return;
    if (db) {
        deleteHistory(*db, uid);
        return;
    }
    MyDataBase::sharedInstance();
    MyDataBase::inDatabase([&](SqliteConnection& c) { deleteHistory(c, uid); });
}

void MessagesProvider::clearMessages(const QString& uid)
{
    newestPages_.remove(uid);
    allFriendsMessages_.remove(uid);
    windowLimit_.remove(uid);
}

void MessagesProvider::notifyAllObserver()
{
    for (const ListPtr& list : std::as_const(allFriendsMessages_))
        list->notifyObservers(ChangeKind::Refreshed, QVariant());
}

void MessagesProvider::saveHistory(const QString& uid, const CVXMessage::Ptr& message)
{
    if (!message || !storesChat(uid))
        return;
    const QString tag = QStringLiteral("[sqlite-%1]").arg(providerName());
    const QString owner = storableOwner(tag, "saveHistory");
    if (owner.isEmpty())
        return;
    // The write runs later on the database queue: it gets a copy of the
    // message as it is now (later send states are stored on their own) and
    // the database object, which logout may drop meanwhile.
    auto database = MyDataBase::sharedInstance();
    auto row = std::make_shared<CVXMessage>(*message);
    const bool group = storesGroupRows();
    const QString failTag = providerName() + QStringLiteral("-saveToSqlite");
    auto write = [database, row, group, owner, uid, failTag](SqliteConnection& db) {
        const bool ok = insertRowOf(group, db, *database, owner, uid, *row);
        if (!ok)
            MyDataBase::printErrorForDebug(&db, failTag);
        return ok;
    };
    // The outcome only feeds a debug line: no trip back to the main thread without it.
    auto done = Log::isDebugEnabled() ? std::function<void(bool)>([tag, uid](bool ok) {
        Log::debug(QStringLiteral("%1 将uid=%2的消息插入sqlite完成，sucess？%3").arg(tag, uid).arg(int(ok)));
    })
                                      : std::function<void(bool)>();
    // A message on its way waits a moment for its ACK, to be stored with its
    // send state in one commit instead of a row and then its update.
    const QString fp = message->fingerPrintOfProtocal;
    if (message->isOutgoing() && message->sendStatus == 0 && !fp.isEmpty() && !StoreBatch::active()
        && DispatchQueue::main().isCurrent()) {
        heldRows_.insert(fp, row);
        MyDataBase::holdWrite(heldRowKey(fp), std::move(write), std::move(done));
        return;
    }
    queueWrite(std::move(write), std::move(done));
}

QString MessagesProvider::heldRowKey(const QString& fp) const
{
    return (storesGroupRows() ? QStringLiteral("group:") : QStringLiteral("chat:")) + fp;
}

void MessagesProvider::purgeOldRowsOnce(const QString& owner, const QString& uid)
{
    const QString key = owner + QLatin1Char('\x1f') + uid;
    if (purgedChats_.contains(key))
        return;
    purgedChats_.insert(key);
    auto database = MyDataBase::sharedInstance();
    const bool group = storesGroupRows();
    const QString tag = QStringLiteral("[sqlite-%1]").arg(providerName());
    const QString failTag = providerName() + QStringLiteral("-tryDeleteOldSucess");
    MyDataBase::write(
        [database, group, owner, uid, failTag](SqliteConnection& db) {
            const bool purged = deleteOldRowsOf(group, db, *database, owner, uid);
            if (!purged)
                MyDataBase::printErrorForDebug(&db, failTag);
            return purged;
        },
        [tag, uid](bool purged) {
            Log::info(QStringLiteral("%1 尝试删除与uid:%2的超出存储期限的老聊天消息完成，成功完成？%3")
                    .arg(tag, uid)
                    .arg(int(purged)));
        });
}

void MessagesProvider::loadHistory(const ListPtr& list, const QString& uid, const QString& afterAndFingerPrint,
    const QString& beforeFingerPrint, qint64 beforeDatetime, bool limit, Complete complete)
{
    auto done = [&complete](bool loaded) {
        if (complete)
            complete(loaded);
    };
    if (!list) {
        Log::error(QStringLiteral("[sqlite-%1] messageArray is nil!").arg(providerName()));
        return done(false);
    }
    const std::optional<HistoryPage> page = historyPage(uid, beforeFingerPrint, beforeDatetime);
    if (!page)
        return done(false);
    QList<CVXMessage::Ptr> rows = readHistoryPage(*page, afterAndFingerPrint, limit);
    done(putHistoryPage(list, *page, rows));
}

void MessagesProvider::deleteHistory(SqliteConnection& db, const QString& uid)
{
    const QString owner = BasicTool::getLocalUserUid();
    if (owner.isEmpty() || uid.isEmpty())
        return;
    if (!MyDataBase::sharedInstance()->chatHistoryTable().deleteHistory(db, owner, uid))
        // text-check: allow (log tag)
        MyDataBase::printErrorForDebug(&db, QStringLiteral("MessagesProvider-deleteHistory(删除一对一聊天消息)"));
}

void MessagesProvider::deleteHistoryWithFp(SqliteConnection& db, const QString& uid, const QString& fp)
{
    const QString owner = BasicTool::getLocalUserUid();
    if (owner.isEmpty() || fp.isEmpty())
        return;
    if (!MyDataBase::sharedInstance()->chatHistoryTable().deleteHistoryWithFp(db, owner, uid, fp))
        // text-check: allow (log tag)
        MyDataBase::printErrorForDebug(&db, QStringLiteral("MessagesProvider-deleteHistoryWithFp(删除一对一聊天消息)"));
}

void MessagesProvider::expectAck(const CVXMessage::Ptr& message)
{
    if (message && !message->fingerPrintOfProtocal.isEmpty())
        ghost_.insert(message->fingerPrintOfProtocal, message);
}

void MessagesProvider::storeSendStatus(const QString& fp, int sendStatus)
{
    const QString owner = BasicTool::getLocalUserUid();
    if (fp.isEmpty() || !BasicTool::isValidNumericUid(owner))
        return;
    if (const auto row = DispatchQueue::main().isCurrent() ? heldRows_.take(fp).value_or(nullptr) : nullptr) {
        if (MyDataBase::amendHeldWrite(heldRowKey(fp), [&] { row->sendStatus = sendStatus; }))
            return;
    }
    auto database = MyDataBase::sharedInstance();
    const bool group = storesGroupRows();
    const QString failTag = providerName() + QStringLiteral("-updateSendStatus");
    queueWrite(
        [database, group, owner, fp, sendStatus, failTag](SqliteConnection& db) {
            const bool ok = updateSendStatusOf(group, db, *database, owner, fp, sendStatus);
            if (!ok)
                MyDataBase::printErrorForDebug(&db, failTag);
            return ok;
        },
        {});
}

bool MessagesProvider::markResent(const CVXMessage::Ptr& message)
{
    if (!message || message->resent)
        return false;
    message->resent = true;
    const QString owner = BasicTool::getLocalUserUid();
    const QString fp = message->fingerPrintOfProtocal;
    if (fp.isEmpty() || !BasicTool::isValidNumericUid(owner))
        return true;
    auto database = MyDataBase::sharedInstance();
    const bool group = storesGroupRows();
    const QString failTag = providerName() + QStringLiteral("-markResent");
    queueWrite(
        [database, group, owner, fp, failTag](SqliteConnection& db) {
            const bool ok = group ? database->groupChatHistoryTable().markResent(db, owner, fp)
                                  : database->chatHistoryTable().markResent(db, owner, fp);
            if (!ok)
                MyDataBase::printErrorForDebug(&db, failTag);
            return ok;
        },
        {});
    return true;
}

void MessagesProvider::friendReceivedMessage(const QString& fp)
{
    storeSendStatus(fp, 1);
    if (forgetGhost(fp)) {
        if (Log::isDebugEnabled())
            Log::debug(QStringLiteral(
                "[MessagesProvider]【QoS------------R1】fingerPrint=%1已收到应答，已从ghost中删除(size=%2)！")
                    .arg(fp)
                    .arg(ghost_.size()));
    } else
        Log::info(QStringLiteral("[MessagesProvider]【QoS------------R1】fingerPrint=%1应答包对应的包不在self."
                                 "allFriendsMessagesGhostForNoReceived里了？！")
                .arg(fp));
}

void MessagesProvider::sendToFriendFaild(const QString& fp)
{
    storeSendStatus(fp, 2);
    if (const CVXMessage::Ptr message = ghost_.value(fp)) {
        lost_.insert(fp, message);
        lostOrder_.append(fp);
        while (lostOrder_.size() > kRecentLost)
            lost_.remove(lostOrder_.takeFirst());
    }
    forgetGhost(fp);
    Log::info(QStringLiteral(
        "[MessagesProvider]【QoS------------R2】fingerPrint=%1未收到应答且超时了，已从ghost中删除(size=%2)！")
            .arg(fp)
            .arg(ghost_.size()));
}

CVXMessage::Ptr MessagesProvider::takeLostMessage(const QString& fp)
{
    const CVXMessage::Ptr message = lost_.take(fp);
    if (lost_.isEmpty())
        lostOrder_.clear();
    return message;
}

void MessagesProvider::deliveredAfterLoss(const CVXMessage::Ptr& message)
{
    if (!message)
        return;
    message->sendStatus = 1;
    storeSendStatus(message->fingerPrintOfProtocal, 1);
    Log::info(
        QStringLiteral("[MessagesProvider]【QoS------------R3】fingerPrint=%1曾判定为丢包，现已收到应答，改为已送达！")
            .arg(message->fingerPrintOfProtocal));
}

bool MessagesProvider::forgetGhost(const QString& fp)
{
    const bool known = ghost_.remove(fp);
    return known;
}

void MessagesProvider::setMessageShowTopTime(const CVXMessage::Ptr& message, const CVXMessage::Ptr& previous)
{
    if (!message)
        return;
    if (!previous || message->date.toSecsSinceEpoch() - previous->date.toSecsSinceEpoch() >= 121)
        message->showTopTime = true;
}
