// What a sent message shows and keeps: an ACK that overtakes the send's own
// report, a packet over the frame limit, and the send state read back from
// the database after the store was opened again.
#include "MessagingFixture.h"
#include "im/base/BasicTool.h"
#include "im/client/ChatSendFlow.h"
#include "im/client/MessageSender.h"
#include "im/core/ClientCoreSDK.h"
#include "im/core/QoS4SendDaemon.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/MessagesProvider.h"
#include "im/store/AlarmsHistoryTable.h"
#include "im/store/ChatHistoryTable.h"
#include "im/store/DatabaseQueue.h"
#include "im/store/MyDataBase.h"
#include "im/store/SqliteConnection.h"
#include "im/store/SqliteResultSet.h"
#include "os/LibSqlite.h"

#include <QSemaphore>
#include <atomic>
#include <sqlite3.h>

namespace {
struct Sent {
    int calls = 0;
    int code = -1;
};

ChatSendFlow::Completion record(const std::shared_ptr<Sent>& sent)
{
    return [sent](const QVariant&, const QVariant& second) {
        ++sent->calls;
        sent->code = second.toInt();
    };
}

CVXMessage::Ptr lastOf(const std::shared_ptr<MessagesProvider>& p, const QString& chat)
{
    const auto list = p->getMessages(chat);
    return list->count() ? list->get(list->count() - 1) : nullptr;
}

// A number about the owner's rows with that fingerprint (-1: none).
int storedNumber(const char* what, const QString& owner, const QString& fp)
{
    int value = -1;
    MyDataBase::inDatabase([&](SqliteConnection& db) {
        auto rs = db.executeQuery(
            QStringLiteral("SELECT %1 FROM chat_msg WHERE _acount_uid = ? AND finger_print_of_protocal = ?")
                .arg(QLatin1String(what)),
            { owner, fp });
        if (rs && rs->next())
            value = int(rs->intOrDefault(0, -1));
    });
    return value;
}
// The stored send state of the row (-1: none), and how many rows it has.
int storedSendStatus(const QString& owner, const QString& fp)
{
    return storedNumber("send_status", owner, fp);
}
int storedRowsOf(const QString& owner, const QString& fp)
{
    return storedNumber("COUNT(*)", owner, fp);
}

// Counts the commits of the message database's connection while it lives.
class CommitCounter {
public:
    CommitCounter()
    {
        MyDataBase::waitForWrites();
        MyDataBase::inDatabase([this](SqliteConnection& db) {
            LIBSQLITE(sqlite3_commit_hook)(db.handle(), &CommitCounter::onCommit, &n_);
        });
    }
    ~CommitCounter()
    {
        MyDataBase::inDatabase(
            [](SqliteConnection& db) { LIBSQLITE(sqlite3_commit_hook)(db.handle(), nullptr, nullptr); });
    }
    int count() const { return n_.load(); }

private:
    static int onCommit(void* n)
    {
        ++*static_cast<std::atomic<int>*>(n);
        return 0;
    }
    std::atomic<int> n_ { 0 };
};
} // namespace

using SendStateTest = MessagingFixture;

// The message's row, its send state and its chat's recent row: one commit,
// not a row and then an update of it.
TEST_F(SendStateTest, AnAcknowledgedMessageIsStoredWithItsStateAndItsChatRowInOneCommit)
{
    loginMe();
    peer(kFriend);
    server->setAckMode(FakeImServer::AckMode::Immediate);
    ASSERT_EQ(messages()->getMessages(kFriend)->count(), 0) << "the chat is open, its stored page read";
    testsupport::drainEvents();
    for (const QString& text : { QStringLiteral("first"), QStringLiteral("second") }) {
        CommitCounter commits;
        auto sent = std::make_shared<Sent>();
        MessageSender::sendPlainTextMessageAsync(kFriend, text, std::nullopt, record(sent));
        ASSERT_TRUE(
            testsupport::runUntil([&] { return sent->calls == 1 && lastOf(messages(), kFriend)->sendStatus == 1; }));
        const QString fp = lastOf(messages(), kFriend)->fingerPrintOfProtocal;
        testsupport::drainEvents();
        MyDataBase::getDbQueue().waitForWrites(); // not the held writes: they went on their own
        EXPECT_EQ(commits.count(), 1) << text.toStdString();
        EXPECT_EQ(storedSendStatus(kMe, fp), 1);
        const auto row = alarms()->getAlarmDto(AlarmDto::FriendChat, kFriend);
        ASSERT_TRUE(row);
        int stored = 0;
        MyDataBase::inDatabase([&](SqliteConnection& db) {
            for (const auto& r : MyDataBase::sharedInstance()->alarmsHistoryTable().findHistory(db, 1))
                stored += r->dataId() == kFriend && r->alarmContent() == text;
        });
        EXPECT_EQ(stored, 1) << "the recent row as last saved";
    }
}

// A row waiting for its ACK goes before any later statement: what is done to
// the message meanwhile (its deletion here) is not undone by the row.
TEST_F(SendStateTest, AMessageDeletedWhileItsRowWaitsForItsAckStaysDeleted)
{
    loginMe();
    peer(kFriend);
    server->setAckMode(FakeImServer::AckMode::Never);
    ASSERT_EQ(messages()->getMessages(kFriend)->count(), 0) << "the chat is open, its stored page read";
    auto sent = std::make_shared<Sent>();
    MessageSender::sendPlainTextMessageAsync(kFriend, "taken back", std::nullopt, record(sent));
    ASSERT_TRUE(testsupport::runUntil([&] { return sent->calls == 1; }));
    const QString fp = lastOf(messages(), kFriend)->fingerPrintOfProtocal;
    ASSERT_TRUE(MyDataBase::hasHeldWrites()) << "the row waits for its ACK";
    messages()->removeMessage(kFriend, fp, true);
    advance(MyDataBase::kHoldMs * 2);
    MyDataBase::waitForWrites();
    EXPECT_EQ(storedRowsOf(kMe, fp), 0);

    // Without an ACK the row is stored once its wait is over, still sending.
    MessageSender::sendPlainTextMessageAsync(kFriend, "no answer", std::nullopt, record(sent));
    ASSERT_TRUE(testsupport::runUntil([&] { return sent->calls == 2; }));
    const QString waiting = lastOf(messages(), kFriend)->fingerPrintOfProtocal;
    advance(MyDataBase::kHoldMs);
    ASSERT_TRUE(testsupport::runUntil([] { return !MyDataBase::hasHeldWrites(); }));
    MyDataBase::waitForWrites();
    EXPECT_EQ(storedRowsOf(kMe, waiting), 1);
    advance(20000);
    ASSERT_EQ(lastOf(messages(), kFriend)->sendStatus, 2);
    EXPECT_EQ(storedSendStatus(kMe, waiting), 2) << "its failure is stored on the row";
}

// Rows held one after another share one deadline timer: a row held while the
// timer of an earlier one is still due waits its own full wait, neither less
// nor for ever.
TEST_F(SendStateTest, ARowHeldWhileAnEarlierDeadlineIsDueWaitsItsOwnFullWait)
{
    loginMe();
    peer(kFriend);
    server->setAckMode(FakeImServer::AckMode::Never);
    ASSERT_EQ(messages()->getMessages(kFriend)->count(), 0) << "the chat is open, its stored page read";
    auto sent = std::make_shared<Sent>();
    MessageSender::sendPlainTextMessageAsync(kFriend, "first", std::nullopt, record(sent));
    ASSERT_TRUE(testsupport::runUntil([&] { return sent->calls == 1; }));
    messages()->removeMessage(kFriend, lastOf(messages(), kFriend)->fingerPrintOfProtocal, true);
    ASSERT_FALSE(MyDataBase::hasHeldWrites()) << "the deletion took the held row first";

    advance(MyDataBase::kHoldMs / 2);
    MessageSender::sendPlainTextMessageAsync(kFriend, "second", std::nullopt, record(sent));
    ASSERT_TRUE(testsupport::runUntil([&] { return sent->calls == 2; }));
    const QString second = lastOf(messages(), kFriend)->fingerPrintOfProtocal;
    ASSERT_TRUE(MyDataBase::hasHeldWrites());
    advance(MyDataBase::kHoldMs / 2 + 1);
    testsupport::drainEvents();
    EXPECT_TRUE(MyDataBase::hasHeldWrites()) << "the first row's deadline is not the second's";
    advance(MyDataBase::kHoldMs / 2);
    ASSERT_TRUE(testsupport::runUntil([] { return !MyDataBase::hasHeldWrites(); }));
    MyDataBase::waitForWrites();
    EXPECT_EQ(storedRowsOf(kMe, second), 1);
}

TEST_F(SendStateTest, AnAckThatArrivesBeforeTheSendReportsMarksTheMessageDelivered)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    server->setAckMode(FakeImServer::AckMode::Immediate);
    // The send is held after it handed the packet over, before it reports,
    // until the server's ACK has been handled.
    QString fp;
    bool acked = false;
    ChatSendFlow::setSentHookForTesting([&] {
        const auto& waiting = messages()->getAllFriendsMessagesGhostForNoReceived();
        ASSERT_EQ(waiting.size(), 1) << "the message waits for its ACK before the packet leaves";
        fp = waiting.keys().first();
        acked = testsupport::runUntil(
            [&] { return !messages()->getAllFriendsMessagesGhostForNoReceived().contains(fp); });
    });

    auto sent = std::make_shared<Sent>();
    MessageSender::sendPlainTextMessageAsync(kFriend, "fast peer", std::nullopt, record(sent));
    ASSERT_FALSE(fp.isEmpty());
    ASSERT_TRUE(acked) << "the ACK found the waiting message";
    EXPECT_EQ(sent->calls, 0) << "the ACK came before the send reported";
    ASSERT_TRUE(testsupport::runUntil([&] { return sent->calls == 1; }));
    ChatSendFlow::setSentHookForTesting({});

    EXPECT_EQ(sent->code, 0);
    const CVXMessage::Ptr mine = lastOf(messages(), kFriend);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->fingerPrintOfProtocal, fp);
    EXPECT_EQ(mine->sendStatus, 1);
    EXPECT_FALSE(messages()->getAllFriendsMessagesGhostForNoReceived().contains(fp)) << "nothing waits any more";
    EXPECT_FALSE(QoS4SendDaemon::sharedInstance().exist(fp));
    EXPECT_EQ(fay.messagesOfTypeu(3).size(), 1);
    MyDataBase::waitForWrites();
    EXPECT_EQ(storedSendStatus(kMe, fp), 1);

    // No resend and no loss report follows.
    advance(20000);
    EXPECT_EQ(mine->sendStatus, 1);
    EXPECT_EQ(server->countOfType(2), 1);
}

TEST_F(SendStateTest, AMessageOverTheFrameLimitFailsAtOnceAndKeepsTheLink)
{
    loginMe();
    const int before = server->countOfType(2);
    auto sent = std::make_shared<Sent>();
    testsupport::LogCapture log;
    MessageSender::sendPlainTextMessageAsync(kFriend, QString(70000, u'x'), std::nullopt, record(sent));
    ASSERT_TRUE(testsupport::runUntil([&] { return sent->calls == 1; }));
    // Its own code and text: not the "no link" failure, which a retry may cure.
    EXPECT_EQ(sent->code, SendCode::PACKET_TOO_LARGE);
    EXPECT_NE(SendCode::PACKET_TOO_LARGE, SendCode::NOT_CONNECTED);
    const CVXMessage::Ptr mine = lastOf(messages(), kFriend);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->sendStatus, 2);
    EXPECT_TRUE(ui.toasts.contains("error:chat_message_too_large")) << ui.toasts.join('|').toStdString();
    EXPECT_FALSE(ui.toasts.contains("error:chat_message_send_error"));
    EXPECT_NE(BasicTool::localizedString("chat_message_too_large"), "chat_message_too_large")
        << "the text is in the app's string table";
    EXPECT_TRUE(log.contains("数据包过大"));
    EXPECT_FALSE(QoS4SendDaemon::sharedInstance().exist(mine->fingerPrintOfProtocal)) << "nothing to resend";

    settle();
    EXPECT_EQ(server->countOfType(2), before) << "nothing reached the server";
    EXPECT_TRUE(ClientCoreSDK::sharedInstance().isConnectedToServer());

    // A message within the limit still goes out on the same link.
    auto next = std::make_shared<Sent>();
    MessageSender::sendPlainTextMessageAsync(kFriend, "short again", std::nullopt, record(next));
    ASSERT_TRUE(testsupport::runUntil([&] { return next->calls == 1; }));
    EXPECT_EQ(next->code, 0);
}

// The server has the message after all: its answers come after the loss was
// reported, and the first of them marks the message delivered, in the chat
// and in its row, so that nobody resends it.
TEST_F(SendStateTest, ALateAckMarksAFailedMessageDelivered)
{
    loginMe();
    server->setAckMode(FakeImServer::AckMode::Never);
    int changes = 0;
    const auto list = messages()->getMessages(kFriend);
    auto sent = std::make_shared<Sent>();
    MessageSender::sendPlainTextMessageAsync(kFriend, "answered late", std::nullopt, record(sent));
    ASSERT_TRUE(testsupport::runUntil([&] { return sent->calls == 1; }));
    const CVXMessage::Ptr message = lastOf(messages(), kFriend);
    ASSERT_TRUE(message);
    const QString fp = message->fingerPrintOfProtocal;
    advancePastTheWatchdog(15000);
    ASSERT_EQ(message->sendStatus, 2);
    MyDataBase::waitForWrites();
    ASSERT_EQ(storedSendStatus(kMe, fp), 2);
    ASSERT_TRUE(testsupport::runUntil([&] { return server->isOnline(kMe); }));

    auto observer = makeObserver(
        [&](const QVariant& kind, const QVariant&) { changes += kind.toInt() == ChangeKind::Refreshed; });
    list->addObserver(observer);
    // The answers to two of its copies, late.
    for (int i = 0; i < 2; ++i)
        server->sendPacket(kMe, FakeImServer::packet(4, fp, QStringLiteral("0"), kMe, false, std::nullopt));
    EXPECT_TRUE(testsupport::runUntil([&] { return message->sendStatus == 1; })) << "the chat shows it delivered";
    settle();
    EXPECT_EQ(changes, 1) << "and is told to draw it again, once";
    MyDataBase::waitForWrites();
    EXPECT_EQ(storedSendStatus(kMe, fp), 1);
    EXPECT_EQ(storedRowsOf(kMe, fp), 1);
    list->removeObserver(observer);
}

TEST_F(SendStateTest, SendStatesSurviveReopeningTheDatabase)
{
    loginMe();
    server->setAckMode(FakeImServer::AckMode::Never);
    auto lost = std::make_shared<Sent>();
    MessageSender::sendPlainTextMessageAsync(kFriend, "never acknowledged", std::nullopt, record(lost));
    ASSERT_TRUE(testsupport::runUntil([&] { return lost->calls == 1; }));
    const QString lostFp = lastOf(messages(), kFriend)->fingerPrintOfProtocal;
    advance(20000);
    ASSERT_EQ(lastOf(messages(), kFriend)->sendStatus, 2);

    server->setAckMode(FakeImServer::AckMode::Immediate);
    auto delivered = std::make_shared<Sent>();
    MessageSender::sendPlainTextMessageAsync(kFriend, "acknowledged", std::nullopt, record(delivered));
    ASSERT_TRUE(
        testsupport::runUntil([&] { return delivered->calls == 1 && lastOf(messages(), kFriend)->sendStatus == 1; }));

    // A row left "sending" by an earlier run reads as failed: nothing will
    // ever settle it.
    MyDataBase::inDatabase([&](SqliteConnection& db) {
        ASSERT_TRUE(MyDataBase::sharedInstance()->chatHistoryTable().insertHistory(
            db, kMe, kFriend, CVXMessage::createChatMsgEntity_OUTGO_TEXT("left sending", "fp-left").get()));
    });

    // As after a restart: a new store object and a chat read from the table.
    MyDataBase::waitForWrites();
    MyDataBase::clean();
    messages()->clearMessages(kFriend);
    const auto list = messages()->getMessages(kFriend);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->get(0)->fingerPrintOfProtocal, lostFp);
    EXPECT_EQ(list->get(0)->sendStatus, 2);
    EXPECT_EQ(list->get(1)->sendStatus, 1);
    EXPECT_EQ(list->get(2)->text, "left sending");
    EXPECT_EQ(list->get(2)->sendStatus, 2);
}
