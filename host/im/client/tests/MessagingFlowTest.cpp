// The messaging road end to end over loopback: sending and delivery states,
// receiving into the stores and the recent chats, groups, strangers, repeat
// deliveries, losses, revokes, notifications, kick-outs, offline pulls and
// link recovery.
#include "MessagingFixture.h"
#include "im/base/BasicTool.h"
#include "im/base/LoginInfoToSave.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/client/ChatMessageEventImpl.h"
#include "im/client/GMessageSender.h"
#include "im/client/IMClientManager.h"
#include "im/client/MessageRevokingManager.h"
#include "im/client/MessageSender.h"
#include "im/client/QueryOfflineChatMsgAsync.h"
#include "im/client/TMessageSender.h"
#include "im/core/AutoReLoginDaemon.h"
#include "im/core/ClientCoreSDK.h"
#include "im/core/QoS4SendDaemon.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/GroupsMessagesProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/store/ChatHistoryTable.h"
#include "im/store/MsgBody4Group.h"
#include "im/store/MsgBody4Guest.h"
#include "im/store/MsgBodyRoot.h"
#include "im/store/MyDataBase.h"
#include "im/store/RevokedMeta.h"
#include "os/Reachability.h"

#include <QJsonDocument>

namespace {
struct SendResult {
    int calls = 0;
    QVariant second;
};

ChatSendFlow::Completion record(std::shared_ptr<SendResult> r)
{
    return [r](const QVariant&, const QVariant& second) {
        ++r->calls;
        r->second = second;
    };
}

QJsonObject bodyOf(const QJsonObject& packet)
{
    return QJsonDocument::fromJson(packet.value("dataContent").toString().toUtf8()).object();
}

CVXMessage::Ptr lastOf(const std::shared_ptr<MessagesProvider>& p, const QString& chat)
{
    const auto list = p->getMessages(chat);
    return list->count() ? list->get(list->count() - 1) : nullptr;
}
}

TEST_F(MessagingFixture, FriendTextRoundTripMovesFromSendingToDeliveredAndCountsUnread)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    server->setAckMode(FakeImServer::AckMode::Delayed, 2000);

    auto sent = std::make_shared<SendResult>();
    MessageSender::sendPlainTextMessageAsync(kFriend, "hello Fay", std::nullopt, record(sent));
    ASSERT_TRUE(testsupport::runUntil([&] { return sent->calls == 1; }));
    EXPECT_EQ(sent->second.toInt(), 0);
    const CVXMessage::Ptr mine = lastOf(messages(), kFriend);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->text, "hello Fay");
    EXPECT_EQ(mine->sendStatus, 0) << "sending until the server acknowledges";
    ASSERT_TRUE(testsupport::runUntil([&] { return fay.messagesOfTypeu(3).size() == 1; }));
    EXPECT_EQ(mine->sendStatus, 0);

    advance(2000);
    ASSERT_TRUE(testsupport::runUntil([&] { return mine->sendStatus == 1; }));
    ASSERT_TRUE(testsupport::runUntil([&] { return fay.messagesOfTypeu(3).size() == 1; }));
    const QJsonObject wire = fay.messagesOfTypeu(3).first();
    EXPECT_EQ(wire.value("fp").toString(), mine->fingerPrintOfProtocal);
    EXPECT_EQ(bodyOf(wire).value("m").toString(), "hello Fay");

    // The outgoing message leaves a preview but no unread count.
    auto row = alarms()->getAlarmDto(AlarmDto::FriendChat, kFriend);
    ASSERT_TRUE(row);
    EXPECT_EQ(alarms()->getTotalFlagNum(), 0);

    fay.sendCommonData(kMe, friendBody(kFriend, kMe, "hi back"), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(kFriend)->count() == 2; }));
    EXPECT_EQ(lastOf(messages(), kFriend)->text, "hi back");
    EXPECT_EQ(storedCount(kFriend), 2) << "both directions are stored";
    row = alarms()->getAlarmDto(AlarmDto::FriendChat, kFriend);
    EXPECT_EQ(row->alarmContent(), "hi back");
    EXPECT_EQ(row->flagNum(), "1");
    EXPECT_EQ(alarms()->getTotalFlagNum(), 1);
    EXPECT_EQ(alarms()->getAlarmsData().count(), 1) << "one row per chat";
}

TEST_F(MessagingFixture, ATextSentWhileDisconnectedCompletesWithTwoAndShowsFailed)
{
    // Logged in data (roster) but no link: the server is gone.
    loginMe();
    server->dropAll();
    server->close();
    ASSERT_TRUE(testsupport::runUntil([] { return !ClientCoreSDK::sharedInstance().isConnectedToServer(); }));

    auto sent = std::make_shared<SendResult>();
    MessageSender::sendPlainTextMessageAsync(kFriend, "into the void", std::nullopt, record(sent));
    ASSERT_TRUE(testsupport::runUntil([&] { return sent->calls == 1; }));
    EXPECT_EQ(sent->second.toInt(), 2);
    const CVXMessage::Ptr mine = lastOf(messages(), kFriend);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->sendStatus, 2) << "a send that failed at once shows failed, not sending";
    EXPECT_FALSE(messages()->getAllFriendsMessagesGhostForNoReceived().contains(mine->fingerPrintOfProtocal));
    EXPECT_TRUE(ui.toasts.contains("error:chat_message_send_error"));
    EXPECT_NE(BasicTool::localizedString("chat_message_send_error"), "chat_message_send_error")
        << "the failure toast shows a text, not its key";
    EXPECT_FALSE(alarms()->getAlarmDto(AlarmDto::FriendChat, kFriend)) << "a failed send leaves the recent chats alone";
}

TEST_F(MessagingFixture, RefusedSendsShowTheirToastSendNothingAndTellTheirCaller)
{
    loginMe();
    struct Case {
        const char* name;
        std::function<void(ChatSendFlow::Completion)> send;
        QString toast;
    };
    const QList<Case> cases {
        { "friend not in roster",
            [](auto d) { MessageSender::sendPlainTextMessageAsync(kStranger, "x", std::nullopt, d); },
            "提示:ID:400003 is not exists, please check it!" },
        { "stranger who is a friend",
            [](auto d) { TMessageSender::sendPlainTextMessageAsync(kFriend, "", "x", std::nullopt, d); },
            "info:He/She 已是你的好友了, 请关闭此陌生人聊天界面后前往\"好友\"界面继续聊天。" },
        { "group left", [](auto d) { GMessageSender::sendPlainTextMessageAsync("799999", "x", {}, std::nullopt, d); },
            "warn:您已不在该群组中，无法发送消息哦！" },
    };
    const int before = server->countOfType(2);
    for (const Case& c : cases) {
        auto sent = std::make_shared<SendResult>();
        c.send(record(sent));
        settle();
        // Told, so that what waits for it (the next forward) goes on.
        EXPECT_EQ(sent->calls, 1) << c.name;
        EXPECT_EQ(sent->second, QVariant(ChatSendFlow::kRefused)) << c.name;
        EXPECT_TRUE(ui.toasts.contains(c.toast)) << c.name << ": " << ui.toasts.join(" / ").toStdString();
    }
    // An empty text is refused without a word.
    const qsizetype toasts = ui.toasts.size();
    auto sent = std::make_shared<SendResult>();
    MessageSender::sendPlainTextMessageAsync(kFriend, "", std::nullopt, record(sent));
    settle();
    EXPECT_EQ(sent->calls, 1);
    EXPECT_EQ(sent->second, QVariant(ChatSendFlow::kRefused));
    EXPECT_EQ(ui.toasts.size(), toasts);
    EXPECT_EQ(server->countOfType(2), before);
}

TEST_F(MessagingFixture, AGroupMessageReachesEveryOtherMemberOnceWithItsParentFingerPrint)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    PeerClient& otto = peer(kOtherFriend);

    auto sent = std::make_shared<SendResult>();
    GMessageSender::sendPlainTextMessageAsync(kGroup, "hello team", {}, std::nullopt, record(sent));
    ASSERT_TRUE(testsupport::runUntil([&] {
        return sent->calls == 1 && fay.messagesOfTypeu(45).size() == 1 && otto.messagesOfTypeu(45).size() == 1;
    }));
    const CVXMessage::Ptr mine = lastOf(groupMessages(), kGroup);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->fingerPrintOfParent, mine->fingerPrintOfProtocal);
    const QJsonObject toFay = fay.messagesOfTypeu(45).first();
    const QJsonObject toOtto = otto.messagesOfTypeu(45).first();
    EXPECT_EQ(bodyOf(toFay).value("parentFp").toString(), mine->fingerPrintOfProtocal);
    EXPECT_EQ(bodyOf(toOtto).value("parentFp").toString(), mine->fingerPrintOfProtocal);
    EXPECT_NE(toFay.value("fp").toString(), toOtto.value("fp").toString()) << "each copy is a packet of its own";

    // A member's message comes in once, keeps the sender's parent fingerprint.
    const QString parent = FakeImServer::newFingerPrint();
    fay.sendCommonData("0", groupBody(kFriend, kGroup, "from Fay", parent), 44, true, parent);
    ASSERT_TRUE(testsupport::runUntil([&] { return groupMessages()->getMessages(kGroup)->count() == 2; }));
    const CVXMessage::Ptr theirs = lastOf(groupMessages(), kGroup);
    EXPECT_EQ(theirs->fingerPrintOfParent, parent);
    EXPECT_EQ(theirs->senderDisplayName, "Fay") << "an empty nickname is filled from the roster";
    EXPECT_EQ(otto.messagesOfTypeu(45).size(), 2);
    EXPECT_EQ(storedGroupCount(kGroup), 2);
    EXPECT_EQ(alarms()->getGroupChatMessageFlagNum(kGroup), 1);

    // World-channel chat is hidden; messages of groups I am not in are dropped.
    server->sendPacket(kMe, FakeImServer::commonData(kFriend, kMe, groupBody(kFriend, "-1", "world", "w1"), 45));
    server->sendPacket(
        kMe, FakeImServer::commonData(kFriend, kMe, groupBody(kFriend, "799999", "elsewhere", "e1"), 45));
    fay.sendCommonData("0", groupBody(kFriend, kGroup, "barrier", "b1"), 44, true, "b1");
    ASSERT_TRUE(testsupport::runUntil([&] { return groupMessages()->getMessages(kGroup)->count() == 3; }));
    EXPECT_EQ(groupMessages()->getMessages("-1")->count(), 0);
    EXPECT_FALSE(alarms()->getAlarmDto(AlarmDto::GroupChat, "799999"));
}

TEST_F(MessagingFixture, StrangersAreHandledAsStrangersEvenWhenTheyWriteAsFriends)
{
    loginMe();
    PeerClient& stan = peer(kStranger);

    // A stranger chat message relayed by the server.
    auto guest = MsgBody4Guest::constructGuestChatMsgBody(0, kStranger, "Stan", kMe, "hello stranger");
    stan.sendCommonData("0", guest.toJSON(), 42);
    ASSERT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(kStranger)->count() == 1; }));
    auto row = alarms()->getAlarmDto(AlarmDto::StrangerChat, kStranger);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->title(), "Stan");

    // A "friend" message from someone the server's roster does not list is
    // shown as the stranger's; it never makes the sender a friend.
    stan.sendCommonData(kMe, friendBody(kStranger, kMe, "let me in"), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(kStranger)->count() == 2; }));
    EXPECT_FALSE(roster()->isUserInRoster(kStranger));
    EXPECT_FALSE(alarms()->getAlarmDto(AlarmDto::FriendChat, kStranger));
    EXPECT_EQ(lastOf(messages(), kStranger)->senderDisplayName, "Stan");

    // Someone the server cannot tell about is still shown, as "用户" and the uid.
    const QString unknown = QStringLiteral("400099");
    peer(unknown).sendCommonData(kMe, friendBody(unknown, kMe, "who am I"), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(unknown)->count() == 1; }));
    EXPECT_EQ(lastOf(messages(), unknown)->senderDisplayName, "用户400099");
    EXPECT_TRUE(alarms()->getAlarmDto(AlarmDto::StrangerChat, unknown));
    EXPECT_FALSE(roster()->isUserInRoster(unknown));

    // Replying as a stranger goes out through the server's stranger route.
    auto sent = std::make_shared<SendResult>();
    TMessageSender::sendPlainTextMessageAsync(kStranger, "Stan", "who are you", std::nullopt, record(sent));
    ASSERT_TRUE(testsupport::runUntil([&] { return stan.messagesOfTypeu(43).size() == 1; }));
    EXPECT_EQ(sent->second.toInt(), 0);
    EXPECT_EQ(bodyOf(stan.messagesOfTypeu(43).first()).value("m").toString(), "who are you");
}

// A chat body with nothing in it is no message: acknowledged (there is
// nothing to keep) and dropped, never an empty row in the chat.
TEST_F(MessagingFixture, AChatWithNothingInItIsDroppedAndAcknowledged)
{
    loginMe();
    testsupport::LogCapture log;
    const QString bodies[]
        = { QStringLiteral(R"({"f":null,"t":null,"m":null,"ty":null,"cy":null})"), QStringLiteral(R"({"m":""})") };
    for (const QString& body : bodies) {
        const QString fp = FakeImServer::newFingerPrint();
        server->sendPacket(kMe, FakeImServer::commonData(kFriend, kMe, body, 3, fp));
        ASSERT_TRUE(testsupport::runUntil([&] {
            for (const QJsonObject& p : server->unacknowledged(kMe))
                if (p.value(QStringLiteral("fp")).toString() == fp)
                    return false;
            return true;
        })) << body.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("没有内容，已丢弃"))) << body.toStdString();
    }
    settle();
    EXPECT_EQ(messages()->getMessages(kFriend)->count(), 0);
    EXPECT_EQ(storedCount(kFriend), 0);
    // What has something in it still comes through.
    server->sendPacket(kMe, FakeImServer::commonData(kFriend, kMe, friendBody(kFriend, kMe, "hi"), 3));
    ASSERT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(kFriend)->count() == 1; }));
}

TEST_F(MessagingFixture, LostMessagesAreMarkedFailedInTheirOwnChats)
{
    loginMe();
    server->setAckMode(FakeImServer::AckMode::Never);
    auto a = std::make_shared<SendResult>();
    auto b = std::make_shared<SendResult>();
    MessageSender::sendPlainTextMessageAsync(kFriend, "lost 1:1", std::nullopt, record(a));
    GMessageSender::sendPlainTextMessageAsync(kGroup, "lost group", {}, std::nullopt, record(b));
    ASSERT_TRUE(testsupport::runUntil([&] { return a->calls == 1 && b->calls == 1; }));
    const CVXMessage::Ptr single = lastOf(messages(), kFriend);
    const CVXMessage::Ptr group = lastOf(groupMessages(), kGroup);
    int refreshes = 0;
    auto observer = makeObserver([&](const QVariant& kind, const QVariant&) { refreshes += kind.toInt() == 4; });
    groupMessages()->getMessages(kGroup)->addObserver(observer);

    advance(20000);
    EXPECT_EQ(single->sendStatus, 2);
    EXPECT_EQ(group->sendStatus, 2);
    EXPECT_GE(refreshes, 1) << "the group chat screen is told";
    EXPECT_GE(ui.sentSounds, 1);
    EXPECT_TRUE(messages()->getAllFriendsMessagesGhostForNoReceived().isEmpty());
    EXPECT_TRUE(groupMessages()->getAllFriendsMessagesGhostForNoReceived().isEmpty());
}

TEST_F(MessagingFixture, OwnRevokeWithinTwoMinutesCompletesOnTheAckAndIsRefusedAfterwards)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    auto sent = std::make_shared<SendResult>();
    MessageSender::sendPlainTextMessageAsync(kFriend, "oops", std::nullopt, record(sent));
    ASSERT_TRUE(testsupport::runUntil([&] { return sent->calls == 1; }));
    const CVXMessage::Ptr mine = lastOf(messages(), kFriend);
    ASSERT_TRUE(testsupport::runUntil([&] { return mine->sendStatus == 1; }));
    // The recent chats' row the chat screen's send makes.
    AlarmsProvider::addSingleChatMsgAlarmForLocal(kFriend, "Fay", "oops", 0, AlarmDto::FriendChat);

    const auto revokes = IMClientManager::sharedInstance().getMessageRevokingManager();
    advancePastTheWatchdog(119000);
    ASSERT_TRUE(revokes->startRevoke(0, mine, kFriend, "Fay"));
    ASSERT_TRUE(testsupport::runUntil([&] { return mine->msgType == 91; }));
    const auto meta = RevokedMeta::fromJSON(mine->text);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->fpForMessage, mine->fingerPrintOfProtocal);
    EXPECT_EQ(meta->originalContent, "oops");
    ASSERT_TRUE(testsupport::runUntil([&] { return fay.messagesOfTypeu(3).size() == 2; }));
    EXPECT_EQ(bodyOf(fay.messagesOfTypeu(3).last()).value("ty").toInt(), 91);
    EXPECT_EQ(revokes->pendingCount(), 0);
    // The recent chats no longer show the words taken back, here and after the
    // rows are read again from the store.
    const auto alarms = IMClientManager::sharedInstance().getAlarmsProvider();
    const auto shown = alarms->getAlarmDto(AlarmDto::FriendChat, kFriend);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->alarmContent(), "你撤回了一条消息");
    AlarmsProvider::List stored;
    alarms->loadAlarmHistory(&stored);
    QString storedContent = "(no row)";
    for (const AlarmsProvider::Row& row : stored.getDataList())
        storedContent = row->dataId() == kFriend ? row->alarmContent() : storedContent;
    EXPECT_EQ(storedContent, "你撤回了一条消息");

    // Another message, two minutes old: refused with the alert, nothing sent.
    MessageSender::sendPlainTextMessageAsync(kFriend, "too late", std::nullopt, record(sent));
    ASSERT_TRUE(testsupport::runUntil([&] { return sent->calls == 2; }));
    const CVXMessage::Ptr late = lastOf(messages(), kFriend);
    advancePastTheWatchdog(120000);
    const int packets = server->countOfType(2);
    EXPECT_FALSE(revokes->startRevoke(0, late, kFriend, "Fay"));
    EXPECT_TRUE(ui.alerts.contains("只能撤回\"2\"分钟内的消息！"));
    settle();
    EXPECT_EQ(server->countOfType(2), packets);
    EXPECT_EQ(late->msgType, 0);

    // A revoke that cannot name its message is refused with its own alert.
    EXPECT_FALSE(revokes->startRevoke(0, nullptr, kFriend, "Fay"));
    EXPECT_TRUE(ui.alerts.contains("无法撤回，请重启应用后再试！"));
    settle();
    EXPECT_EQ(server->countOfType(2), packets);
}

TEST_F(MessagingFixture, AReceivedRevokeIsAppliedOnlyWhenItsSenderMayDoIt)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    PeerClient& otto = peer(kOtherFriend);

    // Fay's message to me, and my own message to Fay.
    const QString fayFp = fay.sendCommonData(kMe, friendBody(kFriend, kMe, "Fay's words"), 3);
    auto sent = std::make_shared<SendResult>();
    MessageSender::sendPlainTextMessageAsync(kFriend, "my words", std::nullopt, record(sent));
    ASSERT_TRUE(
        testsupport::runUntil([&] { return sent->calls == 1 && messages()->getMessages(kFriend)->count() == 2; }));
    const CVXMessage::Ptr fays = messages()->findMessageByFingerPrint(kFriend, fayFp);
    CVXMessage::Ptr mine;
    for (const CVXMessage::Ptr& m : messages()->getMessages(kFriend)->getDataList())
        mine = m->isOutgoing() ? m : mine;
    ASSERT_TRUE(fays);
    ASSERT_TRUE(mine);

    struct Forgery {
        const char* name;
        PeerClient* from;
        QString revoker;
        QString target;
    };
    const QList<Forgery> forgeries {
        { "another user revokes Fay's message", &otto, kOtherFriend, fayFp },
        { "a record naming someone else", &fay, kOtherFriend, fayFp },
        { "Fay revokes my message", &fay, kFriend, mine->fingerPrintOfProtocal },
    };
    int barrier = 0;
    for (const Forgery& f : forgeries) {
        f.from->sendCommonData(kMe, friendBody(f.from->uid(), kMe, revokeMeta(f.revoker, f.target), 91), 3);
        f.from->sendCommonData(kMe, friendBody(f.from->uid(), kMe, QStringLiteral("barrier %1").arg(++barrier)), 3);
        const QString chat = f.from->uid();
        ASSERT_TRUE(testsupport::runUntil([&] {
            const auto last = lastOf(messages(), chat);
            return last && last->text == QStringLiteral("barrier %1").arg(barrier);
        })) << f.name;
        EXPECT_EQ(fays->msgType, 0) << f.name;
        EXPECT_EQ(mine->msgType, 0) << f.name;
    }

    // Fay revoking her own message is applied.
    fay.sendCommonData(kMe, friendBody(kFriend, kMe, revokeMeta(kFriend, fayFp), 91), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return fays->msgType == 91; }));
    EXPECT_EQ(mine->msgType, 0);
}

TEST_F(MessagingFixture, GroupRevokesNeedTheSenderOrTheOwner)
{
    loginMe();
    PeerClient& fay = peer(kFriend); // the group's owner
    PeerClient& otto = peer(kOtherFriend);
    const QString ottoFp = FakeImServer::newFingerPrint();
    otto.sendCommonData("0", groupBody(kOtherFriend, kGroup, "Otto speaks", ottoFp), 44, true, ottoFp);
    ASSERT_TRUE(testsupport::runUntil([&] { return groupMessages()->getMessages(kGroup)->count() == 1; }));
    const CVXMessage::Ptr ottos = lastOf(groupMessages(), kGroup);

    // A body from Otto whose record claims the owner as revoker is refused:
    // the record must name the command's own sender.
    otto.sendCommonData("0", groupBody(kOtherFriend, kGroup, revokeMeta(kFriend, ottoFp), "", 91), 44);
    otto.sendCommonData("0", groupBody(kOtherFriend, kGroup, "barrier", "gb1"), 44, true, "gb1");
    ASSERT_TRUE(testsupport::runUntil([&] { return groupMessages()->getMessages(kGroup)->count() == 2; }));
    EXPECT_EQ(ottos->msgType, 0);

    // Nor can Otto speak in the owner's name: the server vouches for the sender.
    const QString faysFp = FakeImServer::newFingerPrint();
    fay.sendCommonData("0", groupBody(kFriend, kGroup, "Fay speaks", faysFp), 44, true, faysFp);
    ASSERT_TRUE(testsupport::runUntil([&] { return groupMessages()->getMessages(kGroup)->count() == 3; }));
    const CVXMessage::Ptr fays = lastOf(groupMessages(), kGroup);
    otto.sendCommonData("0", groupBody(kFriend, kGroup, revokeMeta(kFriend, faysFp), "", 91), 44);
    otto.sendCommonData("0", groupBody(kOtherFriend, kGroup, "barrier", "gb2"), 44, true, "gb2");
    ASSERT_TRUE(testsupport::runUntil([&] { return groupMessages()->getMessages(kGroup)->count() == 4; }));
    EXPECT_EQ(fays->msgType, 0);

    // The owner may revoke a member's message.
    fay.sendCommonData("0", groupBody(kFriend, kGroup, revokeMeta(kFriend, ottoFp), "", 91), 44);
    ASSERT_TRUE(testsupport::runUntil([&] { return ottos->msgType == 91; }));
}

TEST_F(MessagingFixture, DeleteForEveryoneNeedsTheSenderOrTheGroupOwner)
{
    loginMe();
    PeerClient& fay = peer(kFriend); // the group's owner
    PeerClient& otto = peer(kOtherFriend);
    PeerClient& stan = peer(kStranger);

    const QString faysFp = FakeImServer::newFingerPrint();
    const QString ottosFp = FakeImServer::newFingerPrint();
    fay.sendCommonData("0", groupBody(kFriend, kGroup, "Fay's", faysFp), 44, true, faysFp);
    otto.sendCommonData("0", groupBody(kOtherFriend, kGroup, "Otto's", ottosFp), 44, true, ottosFp);
    const QString stansFp = stan.sendCommonData(
        "0", MsgBody4Guest::constructGuestChatMsgBody(0, kStranger, "Stan", kMe, "Stan's").toJSON(), 42);
    auto sent = std::make_shared<SendResult>();
    TMessageSender::sendPlainTextMessageAsync(kStranger, "Stan", "mine", std::nullopt, record(sent));
    ASSERT_TRUE(testsupport::runUntil([&] {
        return sent->calls == 1 && groupMessages()->getMessages(kGroup)->count() == 2
            && messages()->getMessages(kStranger)->count() == 2;
    }));
    QString minesFp;
    for (const CVXMessage::Ptr& m : messages()->getMessages(kStranger)->getDataList())
        minesFp = m->isOutgoing() ? m->fingerPrintOfProtocal : minesFp;

    auto groupDelete = [&](PeerClient& from, const QString& fp) {
        from.sendCommonData("0", groupBody(from.uid(), kGroup, revokeMeta(from.uid(), fp), "", 92), 44);
    };
    auto strangerDelete = [&](const QString& fp) {
        stan.sendCommonData("0",
            MsgBody4Guest::constructGuestChatMsgBody(92, kStranger, "Stan", kMe, revokeMeta(kStranger, fp)).toJSON(),
            42);
    };
    auto has = [&](const std::shared_ptr<MessagesProvider>& p, const QString& chat, const QString& fp, bool parent) {
        for (const CVXMessage::Ptr& m : p->getMessages(chat)->getDataList()) {
            if ((parent ? m->fingerPrintOfParent : m->fingerPrintOfProtocal) == fp)
                return true;
        }
        return false;
    };
    struct Case {
        const char* name;
        std::function<void()> send;
        std::function<bool()> present;
        bool removed;
    };
    const QList<Case> cases {
        { "a member deletes another member's message", [&] { groupDelete(otto, faysFp); },
            [&] { return has(groupMessages(), kGroup, faysFp, true); }, false },
        { "a stranger deletes my message", [&] { strangerDelete(minesFp); },
            [&] { return has(messages(), kStranger, minesFp, false); }, false },
        { "the owner deletes a member's message", [&] { groupDelete(fay, ottosFp); },
            [&] { return has(groupMessages(), kGroup, ottosFp, true); }, true },
        { "a stranger deletes his own message", [&] { strangerDelete(stansFp); },
            [&] { return has(messages(), kStranger, stansFp, false); }, true },
    };
    for (const Case& c : cases) {
        c.send();
        // Each peer's packets arrive in order: a text after the command is the barrier.
        const QString barrier = FakeImServer::newFingerPrint();
        fay.sendCommonData("0", groupBody(kFriend, kGroup, barrier, barrier), 44, true, barrier);
        stan.sendCommonData(
            "0", MsgBody4Guest::constructGuestChatMsgBody(0, kStranger, "Stan", kMe, barrier).toJSON(), 42);
        otto.sendCommonData(
            "0", groupBody(kOtherFriend, kGroup, barrier + "o", barrier + "o"), 44, true, barrier + "o");
        ASSERT_TRUE(testsupport::runUntil([&] {
            return lastOf(messages(), kStranger)->text == barrier && has(groupMessages(), kGroup, barrier, true)
                && has(groupMessages(), kGroup, barrier + "o", true);
        })) << c.name;
        EXPECT_EQ(c.present(), !c.removed) << c.name;
    }
    EXPECT_EQ(storedGroupCount(kGroup), 9) << "Fay's and two barriers a case; Otto's is gone";
}

TEST_F(MessagingFixture, NotificationsOnlyForChatsNotOnScreenWithTheirToneOn)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    PeerClient& stan = peer(kStranger);
    IMClientManager& manager = IMClientManager::sharedInstance();
    struct Chat {
        const char* name;
        QString uid;
        std::function<void(const QString&)> send;
        std::function<void(const QString&)> putOnScreen;
        int alarmType;
        QString lastPush;
    };
    const QList<Chat> chats {
        { "friend", kFriend, [&](const QString& text) { fay.sendCommonData(kMe, friendBody(kFriend, kMe, text), 3); },
            [&](const QString& uid) { manager.setCurrentFrontChattingUserUID(uid); }, AlarmDto::FriendChat,
            "__LOCAL_PUSH__7|Fay 说:last." },
        { "stranger", kStranger,
            [&](const QString& text) {
                stan.sendCommonData(
                    "0", MsgBody4Guest::constructGuestChatMsgBody(0, kStranger, "Stan", kMe, text).toJSON(), 42);
            },
            [&](const QString& uid) { manager.setCurrentFrontTempChattingUserUID(uid); }, AlarmDto::StrangerChat,
            "__LOCAL_PUSH__10|[陌生人]Stan 说:last." },
    };
    struct Case {
        const char* name;
        bool onScreen;
        bool toneOn;
        bool expectPush;
        int expectUnreadAdded;
    };
    const QList<Case> cases {
        { "in the background", false, true, true, 1 },
        { "chat on screen", true, true, false, 0 },
        { "chat muted", false, false, false, 1 },
    };
    for (const Chat& chat : chats) {
        auto unread = [&] {
            const auto row = alarms()->getAlarmDto(chat.alarmType, chat.uid);
            return row ? row->flagNum().toInt() : 0;
        };
        int n = 0;
        for (const Case& c : cases) {
            chat.putOnScreen(c.onScreen ? chat.uid : QString());
            UserDefaultsToolKits::setChatMsgToneOpen(c.toneOn, chat.uid);
            ui.pushes.clear();
            const int before = unread();
            chat.send(QStringLiteral("note %1").arg(++n));
            ASSERT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(chat.uid)->count() == n; }))
                << chat.name << ": " << c.name;
            EXPECT_EQ(!ui.pushes.isEmpty(), c.expectPush) << chat.name << ": " << c.name;
            EXPECT_EQ(unread() - before, c.expectUnreadAdded) << chat.name << ": " << c.name;
        }
        chat.putOnScreen({});
        UserDefaultsToolKits::setChatMsgToneOpen(true, chat.uid);
        ui.pushes.clear();
        chat.send("last");
        ASSERT_TRUE(testsupport::runUntil([&] { return !ui.pushes.isEmpty(); })) << chat.name;
        EXPECT_EQ(ui.pushes.first(), chat.lastPush);
    }
}

TEST_F(MessagingFixture, KickOutsShowTheirTextAndTurnAutomaticLoginOff)
{
    struct Case {
        int code;
        QString reason;
        QString text;
    };
    const QList<Case> cases {
        { 1, {}, "账号已在其它设备登陆，当前会话已断开，请退出后重新登陆！" },
        { 2, {}, "已被管理员强行踢出聊天，当前会话已断开！" },
        { 7, "x", "你已被踢出聊天，当前会话已断开（kickoutReason=x）！" },
    };
    for (const Case& c : cases) {
        loginMe();
        UserDefaultsToolKits::saveDefaultLoginName(LoginInfoToSave::initWith("me@example.org", "", ""));
        ui.alerts.clear();
        ASSERT_TRUE(server->kickout(kMe, c.code, c.reason));
        ASSERT_TRUE(testsupport::runUntil([&] { return !ui.alerts.isEmpty(); })) << c.code;
        EXPECT_EQ(ui.alerts.first(), "你被踢了|" + c.text);
        ASSERT_TRUE(UserDefaultsToolKits::getDefaultLoginName());
        EXPECT_FALSE(UserDefaultsToolKits::getDefaultLoginName()->autoLogin());
        EXPECT_FALSE(ClientCoreSDK::sharedInstance().isInitialed());
    }
}

TEST_F(MessagingFixture, ARejectedTokenAsksForANewLoginAndStopsRetrying)
{
    server->setForcedLoginCode(1025);
    PLoginInfo info;
    info.loginUserId = kMe;
    info.loginToken = "stale";
    IMClientManager::sharedInstance().loginIMServer(info);
    ASSERT_TRUE(testsupport::runUntil([&] { return !ui.alerts.isEmpty(); }));
    EXPECT_TRUE(ui.alerts.first().startsWith("请重新登录|"));
    EXPECT_TRUE(ui.toasts.contains("error:与服务器连接失败，error code:1025"));
    advance(10000);
    EXPECT_FALSE(AutoReLoginDaemon::sharedInstance().isAutoReLoginRunning());
    EXPECT_EQ(server->countOfType(0), 1) << "no further login attempt";
}

// The store is opened while the login is on its way, on another thread: the
// answer's handlers on the main thread find it ready instead of opening it.
TEST_F(MessagingFixture, TheStoreIsOpenedOffTheMainThreadWhileTheLoginIsAnswered)
{
    server->setLoginSilent(true);
    PLoginInfo info;
    info.loginUserId = kMe;
    info.loginToken = "tok-" + kMe;
    ASSERT_EQ(IMClientManager::sharedInstance().loginIMServer(info), 0);
    ASSERT_TRUE(testsupport::runUntil([] { return MyDataBase::isOpenedOffMain(); }));
    ASSERT_TRUE(testsupport::runUntil([&] { return server->countOfType(0) == 1; }));
}

TEST_F(MessagingFixture, OfflineMessagesArePulledOnceAfterLogin)
{
    const QString fp = FakeImServer::newFingerPrint();
    rest->addOfflineMessage(kMe,
        QJsonObject { { "user_uid", kFriend }, { "nickName", "Fay" }, { "friend_user_uid", kMe }, { "msg_type", 0 },
            { "msg_content", "while you were away" }, { "history_time2", "1699999990000" }, { "msg_content2", fp } });
    loginMe();
    ASSERT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(kFriend)->count() == 1; }));
    EXPECT_EQ(rest->callCount(1008, 4, 8), 1);
    EXPECT_EQ(lastOf(messages(), kFriend)->text, "while you were away");
    EXPECT_TRUE(ui.pushes.isEmpty()) << "offline messages raise no notification";
    EXPECT_EQ(alarms()->getChatMessageFlagNum(kFriend), 1);

    // The friend coming online pulls again; the same message offered twice stays single.
    rest->addOfflineMessage(kMe,
        QJsonObject { { "user_uid", kFriend }, { "nickName", "Fay" }, { "msg_type", 0 },
            { "msg_content", "while you were away" }, { "history_time2", "1699999990000" }, { "msg_content2", fp } });
    testsupport::LogCapture log;
    server->sendPresence(kMe, kFriend, true);
    // Waits for the answer to be handled, not only asked for: an answer still
    // on its way would land in whatever runs next.
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return log.lines().filter("请求返回了").filter("while you were away").size() == 1; }));
    settle();
    EXPECT_EQ(rest->callCount(1008, 4, 8), 2);
    EXPECT_EQ(messages()->getMessages(kFriend)->count(), 1);
    EXPECT_EQ(storedCount(kFriend), 1);
    EXPECT_TRUE(roster()->getFriendInfoByUid(kFriend)->isOnline());
}

// A long pull is stored over several turns, every row once and in order, and
// its reply is logged by its length only.
TEST_F(MessagingFixture, ALongOfflinePullIsStoredInTurnsAndLoggedAsASummary)
{
    const int total = int(QueryOfflineChatMsgAsync::kRowsPerTurn) * 2 + 50;
    for (int i = 0; i < total; ++i)
        rest->addOfflineMessage(kMe,
            QJsonObject { { "user_uid", kFriend }, { "nickName", "Fay" }, { "friend_user_uid", kMe }, { "msg_type", 0 },
                { "msg_content", QStringLiteral("offline number %1").arg(i) },
                { "history_time2", QString::number(1699999000000LL + i * 1000LL) },
                { "msg_content2", FakeImServer::newFingerPrint() } });
    testsupport::LogCapture log;
    QueryOfflineChatMsgAsync::doIt(QString(), nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return storedCount(kFriend) == total; }));
    settle();
    EXPECT_EQ(storedCount(kFriend), total);
    const auto list = messages()->getMessages(kFriend);
    ASSERT_EQ(list->count(), total);
    for (int i = 0; i < total; ++i)
        ASSERT_EQ(list->get(i)->text, QStringLiteral("offline number %1").arg(i)) << i;
    EXPECT_FALSE(log.contains("offline number"));
    EXPECT_TRUE(log.lines().filter("请求返回了, retValue=(").filter("characters, not logged)").size() == 1);
}

// Messages that arrive together are stored in one transaction per read of
// the socket, each acknowledged once stored: nothing lost or kept twice.
TEST_F(MessagingFixture, MessagesArrivingTogetherAreStoredTogetherAndAcknowledgedOnceStored)
{
    loginMe();
    settle();
    int batches = 0;
    MessagesProvider::StoreBatch::setDoneForTesting([&](bool stored) {
        EXPECT_TRUE(stored);
        ++batches;
    });
    const int total = 200;
    for (int i = 0; i < total; ++i)
        server->sendPacket(kMe,
            FakeImServer::commonData(kFriend, kMe, friendBody(kFriend, kMe, QStringLiteral("together %1").arg(i)), 3));
    ASSERT_TRUE(
        testsupport::runUntil([&] { return storedCount(kFriend) == total && server->unacknowledged(kMe).isEmpty(); }));
    MessagesProvider::StoreBatch::setDoneForTesting({});
    // How many reads the 200 take depends on the machine's load (21 seen under the
    // sanitizer); one transaction per message would be 200.
    EXPECT_LE(batches, total / 4) << "one transaction per message";
    settle();
    EXPECT_EQ(storedCount(kFriend), total);
}

// Bursts both ways through the loopback server: each message reaches the
// other side once, is acknowledged and stored once, and received ones keep
// their order; the packets waiting for an ACK leave no table behind.
TEST_F(MessagingFixture, BurstsBothWaysLoseAndRepeatNothing)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    const int total = 5000;
    for (int i = 0; i < total; ++i)
        server->sendPacket(
            kMe, FakeImServer::commonData(kFriend, kMe, friendBody(kFriend, kMe, QStringLiteral("in %1").arg(i)), 3));
    for (int i = 0; i < total; ++i)
        MessageSender::sendPlainTextMessageAsync(kFriend, QStringLiteral("out %1").arg(i), std::nullopt, {});
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            return server->unacknowledged(kMe).isEmpty() && fay.messagesOfTypeu(3).size() >= total
                && QoS4SendDaemon::sharedInstance().size() == 0;
        },
        120000));
    settle();
    MyDataBase::waitForWrites();

    QSet<QString> atFay;
    for (const QJsonObject& p : fay.messagesOfTypeu(3))
        atFay.insert(p.value("fp").toString());
    EXPECT_EQ(fay.messagesOfTypeu(3).size(), total);
    EXPECT_EQ(atFay.size(), total) << "no message went twice";
    EXPECT_LE(QoS4SendDaemon::sharedInstance().capacity(), 2 * 128);

    QStringList in;
    QSet<QString> fps;
    qsizetype out = 0;
    MyDataBase::inDatabase([&](SqliteConnection& c) {
        const auto rows
            = MyDataBase::sharedInstance()->chatHistoryTable().findHistory(c, kMe, kFriend, {}, {}, 0, false);
        for (const auto& row : rows) {
            fps.insert(row->fingerPrintOfProtocal);
            if (row->text.startsWith("in "))
                in.prepend(row->text);
            else
                ++out;
        }
    });
    EXPECT_EQ(fps.size(), 2 * total) << "every message stored once";
    EXPECT_EQ(out, total);
    ASSERT_EQ(in.size(), total);
    for (int i = 0; i < total; ++i)
        ASSERT_EQ(in.at(i), QStringLiteral("in %1").arg(i));
}

TEST_F(MessagingFixture, AnOfflinePullAnsweredAfterALogoutIsDropped)
{
    rest->addOfflineMessage(kMe,
        QJsonObject { { "user_uid", kFriend }, { "nickName", "Fay" }, { "friend_user_uid", kMe }, { "msg_type", 0 },
            { "msg_content", "for the session that ended" }, { "history_time2", "1699999990000" },
            { "msg_content2", FakeImServer::newFingerPrint() } });
    testsupport::LogCapture log;
    QueryOfflineChatMsgAsync::doIt(QString(), nullptr);
    // Logged out and in again (the same account) before the answer is in.
    IMClientManager& manager = IMClientManager::sharedInstance();
    const auto me = manager.localUserInfo();
    manager.releaseQuorvalink();
    manager.initQuorvalink();
    manager.setLocalUserInfo(me);

    ASSERT_TRUE(testsupport::runUntil(
        [&] { return log.contains("本次结果丢弃") || messages()->getMessages(kFriend)->count() > 0; }));
    settle();
    EXPECT_EQ(messages()->getMessages(kFriend)->count(), 0);
    EXPECT_EQ(storedCount(kFriend), 0);
    EXPECT_FALSE(alarms()->getAlarmDto(AlarmDto::FriendChat, kFriend));
}

TEST_F(MessagingFixture, ALinkThatNeverCameUpIsRetriedUntilTheServerAnswers)
{
    const quint16 port = server->port();
    server.reset(); // nothing listens: the first connect fails
    PLoginInfo info;
    info.loginUserId = kMe;
    info.loginToken = "tok-" + kMe;
    IMClientManager::sharedInstance().loginIMServer(info);
    advance(6000);
    EXPECT_TRUE(AutoReLoginDaemon::sharedInstance().isAutoReLoginRunning()) << "the failed first connect is retried";

    server = std::make_unique<FakeImServer>();
    ASSERT_TRUE(server->listen(port));
    server->setToken(kMe, "tok-" + kMe);
    for (int i = 0; i < 10 && !ClientCoreSDK::sharedInstance().isLoginHasInit(); ++i) {
        advance(2000);
        testsupport::runUntil([] { return ClientCoreSDK::sharedInstance().isLoginHasInit(); }, 300);
    }
    EXPECT_TRUE(ClientCoreSDK::sharedInstance().isLoginHasInit());
}

TEST_F(MessagingFixture, ANetworkThatComesBackRetriesALinkThatIsDown)
{
    const quint16 port = server->port();
    server.reset();
    PLoginInfo info;
    info.loginUserId = kMe;
    info.loginToken = "tok-" + kMe;
    Reachability::instance().setStatusForTesting(Reachability::NotReachable);
    IMClientManager::sharedInstance().loginIMServer(info);
    settle();
    EXPECT_FALSE(AutoReLoginDaemon::sharedInstance().isAutoReLoginRunning());

    server = std::make_unique<FakeImServer>();
    ASSERT_TRUE(server->listen(port));
    server->setToken(kMe, "tok-" + kMe);
    Reachability::instance().setStatusForTesting(Reachability::ReachableViaWiFi);
    ASSERT_TRUE(testsupport::runUntil([] { return ClientCoreSDK::sharedInstance().isLoginHasInit(); }))
        << "the regained network retried at once, before the link check";
}

TEST_F(MessagingFixture, RepeatedRefusalsBackOffAndAreToldOnce)
{
    server->setForcedLoginCode(1024);
    PLoginInfo info;
    info.loginUserId = kMe;
    info.loginToken = "tok-" + kMe;
    IMClientManager::sharedInstance().loginIMServer(info);
    for (int s = 0; s < 60; ++s) {
        advance(1000);
        testsupport::runUntil([] { return false; }, 5);
    }
    const int logins = server->countOfType(0);
    EXPECT_GE(logins, 4) << "a refused login is still retried";
    EXPECT_LE(logins, 8) << "but not every 2 s: " << logins;
    EXPECT_EQ(ui.toasts.count("error:与服务器连接失败，error code:1024"), 1);

    // A success ends the run and restores the normal pace.
    server->setForcedLoginCode(std::nullopt);
    for (int i = 0; i < 70 && !ClientCoreSDK::sharedInstance().isLoginHasInit(); ++i) {
        advance(1000);
        testsupport::runUntil([] { return ClientCoreSDK::sharedInstance().isLoginHasInit(); }, 20);
    }
    EXPECT_TRUE(ClientCoreSDK::sharedInstance().isLoginHasInit());
    EXPECT_EQ(AutoReLoginDaemon::getAUTO_RE_LOGIN_INTERVAL(), 2000);
}

TEST_F(MessagingFixture, AGroupMentionMarksTheRowOnlyWhileTheGroupIsNotOnScreen)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    IMClientManager& manager = IMClientManager::sharedInstance();
    struct Case {
        const char* name;
        bool onScreen;
        QStringList at;
        bool atMe;
        int unread;
    };
    const QList<Case> cases {
        { "on screen", true, { "0" }, false, 0 },
        { "not mentioned", false, { "400777" }, false, 1 },
        { "everyone mentioned", false, { "0" }, true, 2 },
    };
    int n = 0;
    for (const Case& c : cases) {
        manager.setCurrentFrontGroupChattingGroupID(c.onScreen ? kGroup : QString());
        const QString fp = FakeImServer::newFingerPrint();
        const auto body = MsgBody4Group::constructGroupChatMsgBody(0, kFriend, "Fay", kGroup, "ping", fp, c.at);
        fay.sendCommonData("0", body.toJSON(), 44, true, fp);
        ++n;
        ASSERT_TRUE(testsupport::runUntil([&] { return groupMessages()->getMessages(kGroup)->count() == n; }))
            << c.name;
        const auto row = alarms()->getAlarmDto(AlarmDto::GroupChat, kGroup);
        EXPECT_EQ(row->isAtMe(), c.atMe) << c.name;
        EXPECT_EQ(row->flagNum().toInt(), c.unread) << c.name;
        EXPECT_EQ(row->alarmContent(), "Fay说: ping") << c.name;
    }
    manager.setCurrentFrontGroupChattingGroupID({});
}
