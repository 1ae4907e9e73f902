// A chat's list as a bounded window over its table, the stores of a pulled
// batch in one transaction, the old-row purge once per chat, and what the
// store writes to the log.
#include "harness/TestSupport.h"
#include "im/base/IMClientHooks.h"
#include "im/base/UserEntity.h"
#include "im/providers/GroupsMessagesProvider.h"
#include "im/providers/IMProviders.h"
#include "im/store/MyDataBase.h"
#include "im/store/SqliteConnection.h"
#include "im/store/SqliteResultSet.h"
#include "os/Log.h"

#include <QSemaphore>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {
const QString kMe = QStringLiteral("600001");
const QString kPeer = QStringLiteral("600002");
const QString kGroup = QStringLiteral("800001");

class MessageWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        me->setUser_uid(kMe);
        IMClientHooks::setLocalUserProvider([this] { return me; });
        CVXMessage::setLoginUserIdSource([] { return kMe; });
        MessagesProvider::resetRepeatFiltersForTesting();
        IMProviders::install({ messages, groupMessages, nullptr, nullptr, nullptr, nullptr });
    }
    void TearDown() override
    {
        MessagesProvider::StoreBatch::setDoneForTesting({});
        IMProviders::clear();
        IMClientHooks::setLocalUserProvider({});
        CVXMessage::setLoginUserIdSource({});
        MyDataBase::clean();
    }

    static CVXMessage::Ptr incoming(const QString& from, int n)
    {
        auto m = CVXMessage::prepareChatMessageData_incoming(
            QString::number(n), from, QDateTime::fromSecsSinceEpoch(1'700'000'000 + n), 0, from);
        m->fingerPrintOfProtocal = QStringLiteral("fp-%1-%2").arg(from).arg(n);
        return m;
    }
    static qint64 scalar(const QString& sql)
    {
        MyDataBase::waitForWrites();
        qint64 value = -1;
        MyDataBase::inDatabase([&](SqliteConnection& db) {
            auto rs = db.executeQuery(sql);
            if (rs && rs->next())
                value = rs->longForColumn(0);
        });
        return value;
    }
    static QStringList texts(const MessagesProvider::ListPtr& list)
    {
        QStringList out;
        for (const auto& m : list->getDataList())
            out << m->text;
        return out;
    }

    std::shared_ptr<UserEntity> me = std::make_shared<UserEntity>();
    std::shared_ptr<MessagesProvider> messages = std::make_shared<MessagesProvider>();
    std::shared_ptr<GroupsMessagesProvider> groupMessages = std::make_shared<GroupsMessagesProvider>();
};

TEST_F(MessageWindowTest, NewMessagesPushOutTheOldestAndPagingBringsThemBack)
{
    const int total = MessagesProvider::kWindowRows + 250;
    for (int i = 0; i < total; ++i)
        ASSERT_TRUE(messages->putMessage(kPeer, incoming(kPeer, i)));
    auto list = messages->getMessages(kPeer);
    ASSERT_EQ(list->count(), MessagesProvider::kWindowRows);
    EXPECT_EQ(list->get(0)->text, QString::number(total - MessagesProvider::kWindowRows));
    EXPECT_EQ(list->get(list->count() - 1)->text, QString::number(total - 1));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM chat_msg"), total) << "every message is stored";

    // Paging reads the pushed-out rows back in front, in order, and keeps them
    // while new messages arrive.
    messages->loadMoreMessages(kPeer, {}, true, {});
    ASSERT_EQ(list->count(), MessagesProvider::kWindowRows + 100);
    EXPECT_EQ(list->get(0)->text, QString::number(total - MessagesProvider::kWindowRows - 100));
    for (int i = 1; i < list->count(); ++i)
        ASSERT_EQ(list->get(i)->text.toInt(), list->get(i - 1)->text.toInt() + 1) << i;
    ASSERT_TRUE(messages->putMessage(kPeer, incoming(kPeer, total)));
    EXPECT_EQ(list->count(), MessagesProvider::kWindowRows + 100);
    EXPECT_EQ(list->get(list->count() - 1)->text, QString::number(total));

    // A closed screen gives the older pages back.
    messages->trimWindow(kPeer);
    EXPECT_EQ(list->count(), MessagesProvider::kWindowRows);
    EXPECT_EQ(list->get(list->count() - 1)->text, QString::number(total));
}

TEST_F(MessageWindowTest, ABatchOfPulledMessagesIsOneTransactionAndFailsWhole)
{
    std::atomic<int> commits { 0 };
    MyDataBase::sharedInstance();
    MyDataBase::inDatabase([&](SqliteConnection& db) {
        sqlite3_commit_hook(db.handle(), [](void* n) { return ++*static_cast<std::atomic<int>*>(n), 0; }, &commits);
    });
    QList<int> outcomes;
    MessagesProvider::StoreBatch::setDoneForTesting([&](bool stored) { outcomes << stored; });
    // Both chats open (and purge their old rows) before the pull.
    messages->getMessages(kPeer);
    groupMessages->getMessages(kGroup);
    MyDataBase::waitForWrites();
    commits = 0;

    {
        MessagesProvider::StoreBatch batch;
        for (int i = 0; i < 40; ++i) {
            messages->putMessage(kPeer, incoming(kPeer, i));
            groupMessages->putMessage(kGroup, incoming(kPeer, 1000 + i));
        }
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM chat_msg"), 0) << "nothing is stored before the batch ends";
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM chat_msg"), 40);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM groupchat_msg"), 40);
    EXPECT_EQ(commits.load(), 1);

    // A row the database refuses takes the whole batch back; the lists still
    // show what arrived.
    MyDataBase::inDatabase([](SqliteConnection& db) {
        ASSERT_TRUE(db.executeUpdate("CREATE TRIGGER refuse BEFORE INSERT ON chat_msg WHEN NEW.text = '55' "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    });
    {
        MessagesProvider::StoreBatch batch;
        for (int i = 50; i < 60; ++i)
            messages->putMessage(kPeer, incoming(kPeer, i));
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM chat_msg"), 40);
    EXPECT_EQ(messages->getMessages(kPeer)->count(), 50);
    ASSERT_TRUE(testsupport::runUntil([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(outcomes, (QList<int> { 1, 0 }));
    MyDataBase::inDatabase([](SqliteConnection& db) { sqlite3_commit_hook(db.handle(), nullptr, nullptr); });
}

TEST_F(MessageWindowTest, OldRowsArePurgedOncePerChatNotBeforeEveryPage)
{
    MyDataBase::sharedInstance();
    auto age = [](const QString& text) {
        MyDataBase::inDatabase([&](SqliteConnection& db) {
            db.executeUpdate("INSERT INTO chat_msg (_acount_uid, _uid, senderId, date, msgType, text, _update_time) "
                             "VALUES (?, ?, ?, 1, '0', ?, datetime('now', 'localtime', '-400 day'))",
                { kMe, kPeer, kPeer, text });
        });
    };
    age("old 1");
    for (int i = 0; i < 150; ++i)
        MyDataBase::inDatabase([&](SqliteConnection& db) {
            db.executeUpdate("INSERT INTO chat_msg (_acount_uid, _uid, senderId, date, msgType, text, "
                             "finger_print_of_protocal) VALUES (?, ?, ?, ?, '0', ?, ?)",
                { kMe, kPeer, kPeer, 1'700'000'000 + i, QString::number(i), QStringLiteral("p%1").arg(i) });
        });
    auto list = messages->getMessages(kPeer);
    EXPECT_EQ(list->count(), 100);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM chat_msg WHERE text = 'old 1'"), 0) << "purged when the chat opened";

    age("old 2");
    messages->loadMoreMessages(kPeer, {}, true, {});
    EXPECT_EQ(list->count(), 150);
    EXPECT_EQ(texts(list).first(), "0") << "rows past the age window are never read";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM chat_msg WHERE text = 'old 2'"), 1) << "no purge before a page";
}

TEST_F(MessageWindowTest, ANewChatListsPageComesLaterAndWhatWasPutMeanwhileStaysAfterIt)
{
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(messages->putMessage(kPeer, incoming(kPeer, i)));
    // As after a restart: the chat's list is made again, with the database
    // queue busy.
    messages->clearMessages(kPeer);
    QSemaphore gate;
    MyDataBase::write([&gate](SqliteConnection&) { return gate.tryAcquire(1, 10000); });
    const auto list = messages->openMessages(kPeer);
    EXPECT_EQ(list->count(), 0) << "nothing is read on the caller's thread";
    int told = 0;
    ASSERT_TRUE(messages->whenNewestPageIn(kPeer, [&] { ++told; }));
    // A second after the newest stored row: no time label once the page is in.
    ASSERT_TRUE(messages->putMessage(kPeer, incoming(kPeer, 150)));
    EXPECT_TRUE(list->get(0)->showTopTime) << "nothing before it yet";
    gate.release();
    ASSERT_TRUE(testsupport::runUntil([&] { return !messages->newestPageComing(kPeer); }));
    EXPECT_EQ(told, 1);
    ASSERT_EQ(list->count(), 101);
    for (int i = 0; i < list->count(); ++i)
        ASSERT_EQ(list->get(i)->text, QString::number(50 + i)) << i;
    EXPECT_FALSE(list->get(100)->showTopTime);

    // A caller that needs the list whole waits for the page; its report,
    // coming later, puts nothing twice.
    messages->clearMessages(kPeer);
    const auto again = messages->openMessages(kPeer);
    ASSERT_TRUE(messages->putMessage(kPeer, incoming(kPeer, 151)));
    EXPECT_EQ(messages->findIndexByFingerPrint(kPeer, QStringLiteral("fp-%1-51").arg(kPeer)), 0);
    EXPECT_FALSE(messages->newestPageComing(kPeer));
    bool reported = false;
    MyDataBase::write([](SqliteConnection&) { return true; }, [&](bool) { reported = true; });
    ASSERT_TRUE(testsupport::runUntil([&] { return reported; }));
    ASSERT_EQ(again->count(), 101);
    EXPECT_EQ(again->get(100)->text, "151");
}

TEST_F(MessageWindowTest, AChatOpenedWhileTheQueueIsIdleHasItsNewestPageAtOnceAndItsOldRowsPurgedAfter)
{
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(messages->putMessage(kPeer, incoming(kPeer, i)));
    MyDataBase::waitForWrites();
    MyDataBase::inDatabase([](SqliteConnection& db) {
        db.executeUpdate("INSERT INTO chat_msg (_acount_uid, _uid, senderId, date, msgType, text, _update_time) "
                         "VALUES (?, ?, ?, 1, '0', 'old', datetime('now', 'localtime', '-400 day'))",
            { kMe, kPeer, kPeer });
    });
    // As after a restart: a provider that has not purged the chat yet, and
    // nothing left on the queue.
    auto provider = std::make_shared<MessagesProvider>();
    const auto list = provider->openMessages(kPeer);
    EXPECT_FALSE(provider->newestPageComing(kPeer)) << "read on the caller's thread";
    EXPECT_FALSE(provider->whenNewestPageIn(kPeer, [] { }));
    ASSERT_EQ(list->count(), 100);
    for (int i = 0; i < list->count(); ++i)
        ASSERT_EQ(list->get(i)->text, QString::number(50 + i)) << i;
    EXPECT_TRUE(list->get(0)->showTopTime);
    EXPECT_FALSE(list->get(1)->showTopTime);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM chat_msg WHERE text = 'old'"), 0) << "purged once the page was read";

    // What comes next goes after the page, a second after its newest row.
    ASSERT_TRUE(provider->putMessage(kPeer, incoming(kPeer, 150)));
    ASSERT_EQ(list->count(), 101);
    EXPECT_EQ(list->get(100)->text, "150");
    EXPECT_FALSE(list->get(100)->showTopTime);
    EXPECT_EQ(provider->getMessages(kPeer), list);

    // A chat opened by a message's arrival reads its page on the queue, even
    // with the queue idle: a pull that opens many chats does not read each
    // of them in its turn.
    MyDataBase::waitForWrites();
    auto another = std::make_shared<MessagesProvider>();
    ASSERT_TRUE(another->putMessage(kPeer, incoming(kPeer, 151)));
    EXPECT_TRUE(another->newestPageComing(kPeer));
    ASSERT_TRUE(testsupport::runUntil([&] { return !another->newestPageComing(kPeer); }));
    const auto arrived = another->getMessages(kPeer);
    ASSERT_EQ(arrived->count(), 101);
    EXPECT_EQ(arrived->get(99)->text, "150");
    EXPECT_EQ(arrived->get(100)->text, "151");
}

TEST_F(MessageWindowTest, AnOlderPageComesLaterOnTheMainQueueWhetherTheQueueIsIdleOrBusy)
{
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(messages->putMessage(kPeer, incoming(kPeer, i)));
    messages->clearMessages(kPeer);
    const auto list = messages->getMessages(kPeer);
    ASSERT_EQ(list->count(), 100);
    const std::optional<MessagesProvider::HistoryPage> page = messages->historyPageBefore(kPeer, list->get(0));
    ASSERT_TRUE(page);
    for (const bool busy : { false, true }) {
        SCOPED_TRACE(busy ? "queue busy" : "queue idle");
        MyDataBase::waitForWrites();
        QSemaphore gate;
        if (busy)
            MyDataBase::write([&gate](SqliteConnection&) { return gate.tryAcquire(1, 10000); });
        QStringList read;
        bool came = false;
        MessagesProvider::queueHistoryPage(*page, [&](const QList<CVXMessage::Ptr>& rows) {
            for (const CVXMessage::Ptr& m : rows)
                read << m->text;
            came = true;
        });
        EXPECT_FALSE(came) << "never inside the call";
        gate.release();
        ASSERT_TRUE(testsupport::runUntil([&] { return came; }));
        ASSERT_EQ(read.size(), 50);
        EXPECT_EQ(read.first(), "49") << "newest first";
        EXPECT_EQ(read.last(), "0");
    }
}

TEST_F(MessageWindowTest, AMessageFarBackIsReadOffTheCallersThreadAndPutOnceWhateverCameMeanwhile)
{
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(messages->putMessage(kPeer, incoming(kPeer, i)));
    const auto fp = [](int n) { return QStringLiteral("fp-%1-%2").arg(kPeer).arg(n); };
    const auto inOrder = [](const MessagesProvider::ListPtr& list, int from, int to) {
        if (list->count() != to - from + 1)
            return false;
        for (int i = 0; i < list->count(); ++i) {
            if (list->get(i)->text != QString::number(from + i))
                return false;
        }
        return true;
    };
    struct Told {
        bool told = false;
        bool held = false;
    };
    const auto ask = [&](Told& t, int n) {
        messages->whenMessageLoaded(kPeer, fp(n), [&t](bool held) {
            t.told = true;
            t.held = held;
        });
    };

    // As after a restart, with the database queue busy: the caller's thread
    // reads nothing and waits for nothing.
    messages->clearMessages(kPeer);
    QSemaphore gate;
    MyDataBase::write([&gate](SqliteConnection&) { return gate.tryAcquire(1, 10000); });
    Told far;
    ask(far, 10);
    EXPECT_FALSE(far.told);
    EXPECT_EQ(messages->openMessages(kPeer)->count(), 0);
    gate.release();
    ASSERT_TRUE(testsupport::runUntil([&] { return far.told; }));
    EXPECT_TRUE(far.held);
    EXPECT_TRUE(inOrder(messages->openMessages(kPeer), 10, 999));
    Told near;
    ask(near, 500);
    EXPECT_TRUE(near.told && near.held) << "told at once when the list holds it";

    // Older rows put in front while the read runs: it is read again from the
    // new front, and each row is in the list once.
    messages->clearMessages(kPeer);
    MyDataBase::write([&gate](SqliteConnection&) { return gate.tryAcquire(1, 10000); });
    Told behind;
    ask(behind, 5);
    gate.release();
    messages->loadMoreMessages(kPeer, {}, true, {});
    ASSERT_TRUE(testsupport::runUntil([&] { return behind.told; }));
    EXPECT_TRUE(behind.held);
    EXPECT_TRUE(inOrder(messages->openMessages(kPeer), 5, 999));

    // A list cleared meanwhile gets nothing; the asker is told.
    MyDataBase::write([&gate](SqliteConnection&) { return gate.tryAcquire(1, 10000); });
    Told gone;
    ask(gone, 1);
    messages->clearMessages(kPeer);
    gate.release();
    ASSERT_TRUE(testsupport::runUntil([&] { return gone.told; }));
    EXPECT_FALSE(gone.held);
}

TEST_F(MessageWindowTest, APendingPageIsDroppedWhenItsListProviderOrLoginIsGone)
{
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(messages->putMessage(kPeer, incoming(kPeer, i)));
    struct Case {
        const char* what;
        std::function<void(std::shared_ptr<MessagesProvider>&)> leave;
    };
    const QList<Case> cases {
        { "the list removed", [](auto& provider) { provider->clearMessages(kPeer); } },
        { "the list emptied", [](auto& provider) { provider->removeMessages(kPeer, false, nullptr, true); } },
        { "the provider released", [](auto& provider) { provider.reset(); } },
        { "the owner logged out", [this](auto&) { me->setUser_uid(QString()); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        me->setUser_uid(kMe);
        auto provider = std::make_shared<MessagesProvider>();
        // With the queue busy the page is read later, on the queue.
        QSemaphore gate;
        MyDataBase::write([&gate](SqliteConnection&) { return gate.tryAcquire(1, 10000); });
        const auto list = provider->openMessages(kPeer);
        bool told = false;
        ASSERT_TRUE(provider->whenNewestPageIn(kPeer, [&] { told = true; }));
        c.leave(provider);
        gate.release();
        // Reports come in the order queued: this one comes after the page's.
        bool reported = false;
        MyDataBase::write([](SqliteConnection&) { return true; }, [&](bool) { reported = true; });
        ASSERT_TRUE(testsupport::runUntil([&] { return reported; }));
        EXPECT_FALSE(told);
        EXPECT_EQ(list->count(), 0);
    }
}

TEST_F(MessageWindowTest, TheLogNeverCarriesMessageTextsAndDebugLinesNeedTheSwitch)
{
    {
        testsupport::LogCapture log; // every level, debug included
        auto m = incoming(kPeer, 1);
        m->text = QStringLiteral("a very private line");
        messages->putMessage(kPeer, m);
        messages->clearMessages(kPeer);
        messages->loadMoreMessages(kPeer, {}, true, {});
        MyDataBase::waitForWrites();
        testsupport::drainEvents();
        ASSERT_EQ(messages->getMessages(kPeer)->get(0)->text, "a very private line");
        EXPECT_TRUE(log.contains("组织完成的SQL语句")) << "statements are logged, with placeholders";
        for (const QString& line : log.lines())
            EXPECT_FALSE(line.contains("a very private line")) << line.toStdString();
    }

    const bool before = Log::isDebugEnabled();
    QStringList seen;
    const int sink = Log::addSink([&seen](Log::Level, const QString& line) { seen << line; });
    Log::setDebugEnabled(false);
    Log::debug(QStringLiteral("routine detail"));
    Log::info(QStringLiteral("worth knowing"));
    Log::setDebugEnabled(true);
    Log::debug(QStringLiteral("asked for"));
    Log::removeSink(sink);
    Log::setDebugEnabled(before);
    EXPECT_EQ(seen, (QStringList { "worth knowing", "asked for" }));
}

} // namespace
