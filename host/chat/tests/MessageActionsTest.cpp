// The message menu of a chat and what its items do, against the loopback IM
// server and a real message database: which items a message gets, copy,
// revoke within and after the two minutes, delete for me and for everyone,
// and multi-select with its forward in tick order.
#include "FriendChatFixture.h"
#include "TargetChooserSteps.h"
#include "app/LanguageManager.h"
#include "chat/chat_root/ChatMessageActions.h"
#include "chat/chat_root/ChatMessageRemoval.h"
#include "chat/chat_root/ChatTextInput.h"
#include "chat/chat_root/MessageMenuRules.h"
#include "chat/messages/CVXMessagesInputArea.h"
#include "chat/messages/views/CVXMessagesComposerTextView.h"
#include "harness/TestSupport.h"
#include "im/base/AlarmDto.h"
#include "im/client/ChatSendFlow.h"
#include "im/client/MessageSender.h"
#include "im/core/ClientCoreSDK.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/MessagesProvider.h"
#include "im/store/RedPacketMediaItem.h"
#include "im/store/RevokedMeta.h"
#include "os/Clock.h"
#include "screens/TargetChooseViewController.h"
#include "ui/Screenshot.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVariantAnimation>

using namespace friendchat;
using Action = MessageMenuRules::Action;

namespace {
QJsonObject bodyOf(const QJsonObject& packet)
{
    return QJsonDocument::fromJson(packet.value("dataContent").toString().toUtf8()).object();
}

QStringList menuNames(ChatViewController* chat)
{
    QStringList names;
    if (QMenu* menu = chat->messageActions()->menu())
        for (QAction* a : menu->actions())
            names << a->text();
    return names;
}
} // namespace

TEST(MessageMenuRules, ItemsFollowTheKindTheSenderTheStateAndTheTwoMinutes)
{
    const QString me = QStringLiteral("500001");
    CVXMessage::setLoginUserIdSource([me] { return me; });
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000);
    auto message = [&](const QString& from, int type, int state, qint64 age) {
        auto m = std::make_shared<CVXMessage>(from, QStringLiteral("x"), now.addSecs(-age), QStringLiteral("t"), type);
        m->sendStatus = state;
        m->fingerPrintOfProtocal = QStringLiteral("fp");
        return m;
    };
    const QList<Action> all { Action::Copy, Action::Revoke, Action::Delete, Action::Forward, Action::Quote,
        Action::MultiSelect };
    struct Case {
        const char* what;
        CVXMessage::Ptr m;
        QList<Action> items;
    } cases[] = {
        { "own text delivered 119 s ago", message(me, 0, 1, 119), all },
        { "own text delivered 120 s ago", message(me, 0, 1, 120),
            { Action::Copy, Action::Delete, Action::Forward, Action::Quote, Action::MultiSelect } },
        { "own text that failed", message(me, 0, 2, 5), { Action::Copy, Action::Delete, Action::MultiSelect } },
        { "own text in flight", message(me, 0, 0, 5), { Action::Copy, Action::Delete, Action::MultiSelect } },
        { "someone else's text", message("500002", 0, 0, 5),
            { Action::Copy, Action::Delete, Action::Forward, Action::Quote, Action::MultiSelect } },
        { "someone else's red packet", message("500002", 10, 0, 5), { Action::Delete, Action::MultiSelect } },
        { "someone else's call record", message("500002", 9, 0, 5), { Action::Delete, Action::MultiSelect } },
        { "a system notice", message("500002", 90, 0, 5), {} },
        { "a revoke notice", message(me, 91, 1, 5), {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageMenuRules::menuFor(*c.m, MessageMenuRules::canRevoke(c.m.get(), now)), c.items) << c.what;

    // A message without a fingerprint or a date is never revoked.
    auto noFp = message(me, 0, 1, 5);
    noFp->fingerPrintOfProtocal.clear();
    EXPECT_FALSE(MessageMenuRules::canRevoke(noFp.get(), now));
    auto noDate = message(me, 0, 1, 5);
    noDate->date = QDateTime();
    EXPECT_FALSE(MessageMenuRules::canRevoke(noDate.get(), now));
    EXPECT_FALSE(MessageMenuRules::canRevoke(nullptr, now));

    // Groups: the owner revokes anything but notices, at any age; others
    // their own messages within two minutes.
    EXPECT_TRUE(MessageMenuRules::canRevokeInGroup(message("500002", 0, 0, 99999).get(), true, now));
    EXPECT_FALSE(MessageMenuRules::canRevokeInGroup(message("500002", 90, 0, 1).get(), true, now));
    EXPECT_FALSE(MessageMenuRules::canRevokeInGroup(message("500002", 91, 0, 1).get(), true, now));
    EXPECT_FALSE(MessageMenuRules::canRevokeInGroup(message("500002", 0, 0, 1).get(), false, now));
    EXPECT_TRUE(MessageMenuRules::canRevokeInGroup(message(me, 0, 1, 119).get(), false, now));
    EXPECT_FALSE(MessageMenuRules::canRevokeInGroup(message(me, 0, 1, 120).get(), false, now));

    // Ticking: only what can be forwarded, in the order ticked.
    MultiSelection selection;
    const auto packet = message("500002", 10, 0, 5);
    selection.enter(packet);
    EXPECT_TRUE(selection.isActive());
    EXPECT_EQ(selection.title(), QStringLiteral("未选择"));
    EXPECT_EQ(selection.markFor(*packet), MultiSelection::Mark::Disabled);
    EXPECT_FALSE(selection.toggle(packet));
    const auto a = message("500002", 0, 0, 5), b = message(me, 0, 1, 5), c = message("500002", 1, 0, 5);
    for (const auto& m : { c, a, b })
        EXPECT_TRUE(selection.toggle(m));
    EXPECT_EQ(selection.title(), QStringLiteral("已选 3 条"));
    EXPECT_EQ(selection.messages(), QList<CVXMessage::Ptr>({ c, a, b }));
    EXPECT_EQ(selection.markFor(*a), MultiSelection::Mark::Ticked);
    selection.toggle(a);
    EXPECT_EQ(selection.markFor(*a), MultiSelection::Mark::Unticked);
    EXPECT_EQ(selection.markFor(*message("500002", 90, 0, 5)), MultiSelection::Mark::None);
    selection.exit();
    EXPECT_EQ(selection.markFor(*b), MultiSelection::Mark::None);
    CVXMessage::setLoginUserIdSource({});
}

class MessageActions : public FriendChatScreen {
protected:
    // Sends my text to Fay through the chat and waits for its delivery.
    CVXMessage::Ptr sendMine(ChatViewController* chat, const QString& text)
    {
        const qsizetype before = messages()->getMessages(kFriend)->count();
        chat->textInput()->sendPlainTextMessage(text, {});
        EXPECT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(kFriend)->count() == before + 1; }));
        const CVXMessage::Ptr mine = chat->getChattingDatasList().last();
        EXPECT_TRUE(testsupport::runUntil([&] { return mine->sendStatus == 1; }));
        return mine;
    }
    int rowOf(ChatViewController* chat, const CVXMessage::Ptr& m)
    {
        return int(chat->getChattingDatasList().indexOf(m));
    }
    // The chat, opened once Fay's one text is in.
    ChatViewController* openChatAfterFaySays(const QString& text)
    {
        friendSays(text);
        EXPECT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(kFriend)->count() == 1; }));
        return openChat();
    }
};

TEST_F(MessageActions, CopyAndRevokeWithinAndAfterTheLimit)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    ChatViewController* chat = openChatAfterFaySays(QStringLiteral("copy me"));
    ASSERT_TRUE(chat);

    // Someone else's text: copy, delete, forward, quote, multi-select.
    chat->messageActions()->didLongPressRow(0);
    EXPECT_EQ(menuNames(chat), QStringList({ "复制", "删除", "转发", "引用", "多选" }));
    EXPECT_TRUE(chat->messageActions()->canPerformAction(Action::Copy));
    // The menu points at the bubble, not at the whole row.
    QListView* list = listOf(chat);
    const QRect rowRect = list->visualRect(chat->messagesModel()->index(0));
    const MessageCellGeometry g
        = chat->cellDelegate()->geometryFor(*chat->getChattingDatasList().at(0), rowRect.width());
    EXPECT_EQ(chat->messageActions()->menuTargetRect(),
        g.messageBubbleContainer.toAlignedRect().translated(rowRect.topLeft()));
    EXPECT_LT(chat->messageActions()->menuTargetRect().width(), rowRect.width() / 2);
    triggerMenuItem(chat, "chat.menu.copy");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("copy me"));
    settle();
    EXPECT_EQ(chat->messageActions()->selectedIndexPathForMenu(), -1);
    // With no row selected a long press beside the rows opens the screen's
    // menu with paste alone, which goes into the input field.
    EXPECT_TRUE(chat->messageActions()->canPaste());
    EXPECT_FALSE(chat->messageActions()->canPerformAction(Action::Copy));
    const int x = list->viewport()->width() / 2;
    const QPoint beside = rowRect.top() > 40 ? QPoint(x, 10) : QPoint(x, list->viewport()->height() - 10);
    ASSERT_FALSE(rowRect.contains(beside));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, beside);
    advance(300);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, beside);
    EXPECT_EQ(menuNames(chat), QStringList({ "粘贴" }));
    triggerMenuItem(chat, "chat.menu.paste");
    EXPECT_EQ(chat->inputArea()->composer()->toPlainText(), QStringLiteral("copy me"));
    settle();

    // My own delivered text, 119 s old: all six; the revoke shows its
    // progress until the command is acknowledged, then the notice replaces it.
    const CVXMessage::Ptr mine = sendMine(chat, QStringLiteral("oops"));
    advancePastTheWatchdog(119000);
    chat->messageActions()->didLongPressRow(rowOf(chat, mine));
    EXPECT_EQ(menuNames(chat), QStringList({ "复制", "撤回", "删除", "转发", "引用", "多选" }));
    triggerMenuItem(chat, "chat.menu.revoke");
    ASSERT_TRUE(chat->messageRemoval()->messageRevokingDialogProgess());
    EXPECT_EQ(chat->messageRemoval()->messageRevokingDialogProgess()->fpForMessage(), mine->fingerPrintOfProtocal);
    EXPECT_EQ(mine->msgType, 0) << "unchanged until acknowledged";
    ASSERT_TRUE(testsupport::runUntil([&] { return fay.messagesOfTypeu(3).size() == 2; }));
    EXPECT_EQ(bodyOf(fay.messagesOfTypeu(3).last()).value("ty").toInt(), 91);
    ASSERT_TRUE(testsupport::runUntil([&] { return mine->msgType == 91; }));
    EXPECT_FALSE(chat->messageRemoval()->messageRevokingDialogProgess());

    // After the limit the menu offers no revoke, and a revoke asked anyway
    // is refused with the alert and sends nothing.
    const CVXMessage::Ptr late = sendMine(chat, QStringLiteral("too late"));
    advancePastTheWatchdog(120000);
    chat->messageActions()->didLongPressRow(rowOf(chat, late));
    EXPECT_FALSE(menuNames(chat).contains(QStringLiteral("撤回")));
    chat->messageActions()->menu()->hide();
    const qsizetype sent = fay.messagesOfTypeu(3).size();
    chat->messageRemoval()->processMessageRevoke(0, late, kFriend, QString());
    EXPECT_TRUE(ui.alerts.contains(QStringLiteral("只能撤回\"2\"分钟内的消息！")));
    EXPECT_FALSE(chat->messageRemoval()->messageRevokingDialogProgess());
    settle();
    EXPECT_EQ(fay.messagesOfTypeu(3).size(), sent);
    EXPECT_EQ(late->msgType, 0);
}

// The server holds its acknowledgement of the revoke back past the screen's
// ten seconds, while the command has already gone on to Fay: the sender is
// told it failed, and when the acknowledgement comes after all the message
// turns into the revoke notice, as Fay sees it, and the sender is told so.
// A revoke the server never acknowledges stays told failed and unchanged.
TEST_F(MessageActions, ARevokeToldFailedThatTheServerStillAcknowledgesIsToldDone)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    ChatViewController* chat = openChatAfterFaySays(QStringLiteral("hello"));
    ASSERT_TRUE(chat);
    const QString failed = LanguageManager::sharedManager().localizedString(QStringLiteral("chat_revoke_failed"));
    const QString wentThrough = QStringLiteral("info:")
        + LanguageManager::sharedManager().localizedString(QStringLiteral("im_revoke_went_through"));
    const auto revokeCommandsToFay = [&] {
        int n = 0;
        for (const QJsonObject& p : fay.messagesOfTypeu(3))
            n += bodyOf(p).value("ty").toInt() == 91;
        return n;
    };
    const auto revoke = [&](const CVXMessage::Ptr& m) {
        chat->messageActions()->didLongPressRow(rowOf(chat, m));
        triggerMenuItem(chat, "chat.menu.revoke");
        ASSERT_TRUE(chat->messageRemoval()->messageRevokingDialogProgess());
    };

    const CVXMessage::Ptr late = sendMine(chat, QStringLiteral("acknowledged late"));
    server->setAckMode(FakeImServer::AckMode::Delayed, 12000);
    revoke(late);
    ASSERT_TRUE(testsupport::runUntil([&] { return revokeCommandsToFay() >= 1; }));
    advance(10000);
    EXPECT_TRUE(ui.alerts.contains(failed));
    EXPECT_EQ(late->msgType, 0) << "nothing is acknowledged yet";
    EXPECT_FALSE(ui.toasts.contains(wentThrough));
    advance(3000);
    ASSERT_TRUE(testsupport::runUntil([&] { return late->msgType == 91; }));
    EXPECT_EQ(ui.toasts.filter(wentThrough).size(), 1) << ui.toasts.join('\n').toStdString();
    EXPECT_EQ(RevokedMeta::fromJSON(late->text)->fpForMessage, late->fingerPrintOfProtocal);
    EXPECT_EQ(RevokedMeta::fromJSON(bodyOf(fay.messagesOfTypeu(3).last()).value("m").toString())->fpForMessage,
        late->fingerPrintOfProtocal)
        << "Fay was told of the same message";

    // Never acknowledged: told failed once, and nothing changes afterwards.
    server->setAckMode(FakeImServer::AckMode::Immediate);
    const CVXMessage::Ptr lost = sendMine(chat, QStringLiteral("never acknowledged"));
    server->setAckMode(FakeImServer::AckMode::Never);
    ui.alerts.clear();
    ui.toasts.clear();
    revoke(lost);
    advance(30000);
    EXPECT_EQ(ui.alerts.filter(failed).size(), 1);
    EXPECT_EQ(lost->msgType, 0);
    EXPECT_FALSE(ui.toasts.contains(wentThrough));
}

TEST_F(MessageActions, DeleteForMeAndForEveryoneKeepTheRecentRowAndTheTimeLabels)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    ASSERT_TRUE(friendSendsLines(2, 2));
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    const CVXMessage::Ptr first = chat->getChattingDatasList().at(0);
    const CVXMessage::Ptr second = chat->getChattingDatasList().at(1);
    const CVXMessage::Ptr mine = sendMine(chat, QStringLiteral("mine"));
    ASSERT_TRUE(testsupport::runUntil([&] { return storedCount(kFriend) == 3 && fay.messagesOfTypeu(3).size() == 1; }));
    first->showTopTime = true;
    second->showTopTime = false;

    // A received message: no "for everyone", the shorter card; the backdrop
    // closes the sheet without deleting.
    chat->messageActions()->didLongPressRow(0);
    triggerMenuItem(chat, "chat.menu.delete");
    QWidget* sheet = chat->messageRemoval()->deleteSheet();
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_FALSE(sheet->findChild<QPushButton*>(QStringLiteral("chat.deleteSheet.all")));
    EXPECT_EQ(sheet->findChild<QWidget*>(QStringLiteral("chat.deleteSheet.card"))->height(), 98);
    // It starts below the bottom edge and slides up until its bottom meets
    // the window's in 0.3 s, easing out.
    QWidget* container = sheet->findChild<QWidget*>(QStringLiteral("chat.deleteSheet.container"));
    auto* move = sheet->findChild<QVariantAnimation*>(QStringLiteral("chat.deleteSheet.animation"));
    ASSERT_TRUE(container && move);
    EXPECT_EQ(container->y(), sheet->height());
    EXPECT_EQ(move->duration(), 300);
    EXPECT_GT(move->easingCurve().valueForProgress(0.5), 0.5);
    testsupport::screenshot(window->contentView(), QStringLiteral("chat-delete-sheet-received"));
    EXPECT_EQ(container->geometry().bottom(), sheet->height() - 1);
    // The backdrop closes it: 0.25 s back down, easing in; only then it goes.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(20, 20));
    move = sheet->findChild<QVariantAnimation*>(QStringLiteral("chat.deleteSheet.animation"));
    ASSERT_TRUE(move);
    EXPECT_EQ(move->duration(), 250);
    EXPECT_LT(move->easingCurve().valueForProgress(0.5), 0.5);
    EXPECT_EQ(chat->messageRemoval()->deleteSheet(), sheet);
    EXPECT_TRUE(sheet->isVisible());
    QPointer<QWidget> closing = sheet;
    move->setCurrentTime(move->duration());
    EXPECT_EQ(container->y(), sheet->height());
    EXPECT_FALSE(sheet->isVisible());
    settle();
    EXPECT_FALSE(closing);
    EXPECT_FALSE(chat->messageRemoval()->deleteSheet());
    EXPECT_EQ(chat->getChattingDatasList().size(), 3);

    // Delete for me: gone here and from the store, nothing sent; the row
    // behind it takes its time label.
    chat->messageActions()->didLongPressRow(0);
    triggerMenuItem(chat, "chat.menu.delete");
    const qsizetype sentBefore = fay.messagesOfTypeu(3).size();
    chat->messageRemoval()->deleteSheet()->findChild<QPushButton*>(QStringLiteral("chat.deleteSheet.me"))->click();
    EXPECT_EQ(chat->getChattingDatasList(), QList<CVXMessage::Ptr>({ second, mine }));
    EXPECT_TRUE(second->showTopTime);
    ASSERT_TRUE(testsupport::runUntil([&] { return storedCount(kFriend) == 2; }));
    settle();
    EXPECT_EQ(fay.messagesOfTypeu(3).size(), sentBefore);

    // Delete for everyone of my last message: the command reaches Fay, the
    // message goes here once it has left and the recent row previews the one before.
    chat->messageActions()->didLongPressRow(1);
    triggerMenuItem(chat, "chat.menu.delete");
    sheet = chat->messageRemoval()->deleteSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->findChild<QWidget*>(QStringLiteral("chat.deleteSheet.card"))->height(), 155);
    testsupport::screenshot(window->contentView(), QStringLiteral("chat-delete-sheet-own"));
    sheet->findChild<QPushButton*>(QStringLiteral("chat.deleteSheet.all"))->click();
    ASSERT_TRUE(
        testsupport::runUntil([&] { return chat->getChattingDatasList() == QList<CVXMessage::Ptr>({ second }); }));
    ASSERT_TRUE(testsupport::runUntil([&] { return fay.messagesOfTypeu(3).size() == sentBefore + 1; }));
    const QJsonObject command = bodyOf(fay.messagesOfTypeu(3).last());
    EXPECT_EQ(command.value("ty").toInt(), 92);
    EXPECT_EQ(QJsonDocument::fromJson(command.value("m").toString().toUtf8()).object().value("fpForMessage").toString(),
        mine->fingerPrintOfProtocal);
    const auto alarm = alarms()->getAlarmDto(AlarmDto::FriendChat, kFriend);
    ASSERT_TRUE(alarm);
    EXPECT_EQ(alarm->alarmContent(), CVXMessage::parseMessageContentPreview(second->text, second->msgType));

    // Deleting the only message empties the preview.
    chat->messageRemoval()->processMessageDeleteImpl(0, second->fingerPrintOfProtocal, kFriend);
    EXPECT_TRUE(chat->getChattingDatasList().isEmpty());
    EXPECT_TRUE(alarms()->getAlarmDto(AlarmDto::FriendChat, kFriend)->alarmContent().isEmpty());
    ASSERT_TRUE(testsupport::runUntil([&] { return storedCount(kFriend) == 0; }));
}

TEST_F(MessageActions, ADeleteForEveryoneThatCannotBeSentKeepsTheMessage)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    ASSERT_TRUE(friendSendsLines(1, 1));
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    const CVXMessage::Ptr mine = sendMine(chat, QStringLiteral("mine"));
    ASSERT_TRUE(testsupport::runUntil([&] { return storedCount(kFriend) == 2 && fay.messagesOfTypeu(3).size() == 1; }));

    // The link goes down: the command cannot leave, and the sender says so.
    server->dropAll();
    server->close();
    ASSERT_TRUE(testsupport::runUntil([] { return !ClientCoreSDK::sharedInstance().isConnectedToServer(); }));
    ui.toasts.clear();
    chat->messageActions()->didLongPressRow(1);
    triggerMenuItem(chat, "chat.menu.delete");
    QWidget* sheet = chat->messageRemoval()->deleteSheet();
    ASSERT_TRUE(sheet);
    sheet->findChild<QPushButton*>(QStringLiteral("chat.deleteSheet.all"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !ui.toasts.isEmpty(); }));
    settle();
    EXPECT_TRUE(ui.toasts.first().startsWith(QStringLiteral("error:"))) << ui.toasts.first().toStdString();
    // Not deleted here while it stays with Fay: it can be deleted again.
    EXPECT_TRUE(chat->getChattingDatasList().contains(mine));
    EXPECT_EQ(storedCount(kFriend), 2);
}

TEST_F(MessageActions, ForwardFromTheMenuSendsTheMessageToTheChosenChat)
{
    loginMe();
    PeerClient& otto = peer(kOtherFriend);
    ChatViewController* chat = openChatAfterFaySays(QStringLiteral("pass it on"));
    ASSERT_TRUE(chat);
    chat->messageActions()->didLongPressRow(0);
    ASSERT_TRUE(chat->messageActions()->menu());
    {
        // The menu is a window of its own: drawn over the chat where it stands.
        QMenu* menu = chat->messageActions()->menu();
        QImage shot = Screenshot::grab(window->contentView());
        QPainter painter(&shot);
        painter.drawPixmap(window->contentView()->mapFromGlobal(menu->pos()), menu->grab());
        painter.end();
        QLabel picture;
        picture.setPixmap(QPixmap::fromImage(shot));
        picture.resize(shot.size());
        testsupport::screenshot(&picture, QStringLiteral("chat-message-menu"));
    }
    // Showing the picture closed the menu: it opens again.
    chat->messageActions()->didLongPressRow(0);
    triggerMenuItem(chat, "chat.menu.forward");
    chooseOnlyTarget(qobject_cast<TargetChooseViewController*>(nav->topViewController()), TargetSource::Friend,
        QStringLiteral("Otto"));
    ASSERT_TRUE(testsupport::runUntil([&] { return otto.messagesOfTypeu(3).size() == 1; }));
    EXPECT_EQ(bodyOf(otto.messagesOfTypeu(3).last()).value("m").toString(), QStringLiteral("pass it on"));
    ASSERT_TRUE(testsupport::runUntil([&] { return nav->topViewController() == chat; }));
    // It goes to Otto's chat; this one keeps only Fay's message.
    EXPECT_EQ(messages()->getMessages(kOtherFriend)->count(), 1);
    EXPECT_EQ(chat->getChattingDatasList().size(), 1);
}

TEST_F(MessageActions, MultiSelectTicksWhatCanBeForwardedAndForwardsInTickOrder)
{
    loginMe();
    PeerClient& otto = peer(kOtherFriend);
    peer(kFriend).sendCommonData(kMe, friendBody(kFriend, kMe, QStringLiteral("{\"packet_id\":\"rp9\"}"), 10), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(kFriend)->count() == 1; }));
    ASSERT_TRUE(friendSendsLines(3, 4, QStringLiteral("pick %1")));
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    ChatMessageActions* actions = chat->messageActions();

    // A red packet offers only delete and multi-select; the mode starts with
    // nothing ticked, its check box grey.
    actions->didLongPressRow(0);
    EXPECT_EQ(menuNames(chat), QStringList({ "删除", "多选" }));
    triggerMenuItem(chat, "chat.menu.multiSelect");
    ASSERT_TRUE(actions->multiSelectMode());
    EXPECT_EQ(chat->checkBoxMark(*chat->getChattingDatasList().at(0)), int(MultiSelection::Mark::Disabled));
    auto* title = chat->view()->findChild<QLabel*>(QStringLiteral("chat.title"));
    EXPECT_EQ(title->text(), QStringLiteral("未选择"));
    QWidget* bar = actions->multiSelectToolbar();
    ASSERT_TRUE(bar);
    auto* forward = bar->findChild<QPushButton*>(QStringLiteral("chat.multiSelect.forward"));
    EXPECT_FALSE(forward->isEnabled());

    // Taps anywhere on a row tick it, in this order: 3, 1, 2.
    QListView* list = listOf(chat);
    list->doItemsLayout();
    auto tapRow = [&](int row) {
        const QRect rect = list->visualRect(chat->messagesModel()->index(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    };
    tapRow(0);
    EXPECT_EQ(actions->selection().count(), 0) << "a red packet cannot be ticked";
    // A tap on the bubble itself ticks its row once as well.
    const auto tapBubble = [&](int row) {
        const QRect rect = list->visualRect(chat->messagesModel()->index(row));
        const CVXMessage& message = *chat->getChattingDatasList().at(row);
        const MessageCellGeometry g = chat->cellDelegate()->geometryFor(message, rect.width());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.topLeft() + g.bubble.center().toPoint());
    };
    tapBubble(3);
    EXPECT_EQ(actions->selection().count(), 1);
    EXPECT_EQ(chat->checkBoxMark(*chat->getChattingDatasList().at(3)), int(MultiSelection::Mark::Ticked));
    tapBubble(3);
    EXPECT_EQ(actions->selection().count(), 0);
    for (int row : { 3, 1, 2 })
        tapRow(row);
    EXPECT_EQ(title->text(), QStringLiteral("已选 3 条"));
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("chat.multiSelect.count"))->text(), QStringLiteral("已选 3 条"));
    EXPECT_TRUE(forward->isEnabled());
    // The rows make room for the check boxes on their left.
    EXPECT_EQ(chat->rowInsetLeft(), ChatMessageActions::kMultiSelectInset);
    EXPECT_EQ(chat->checkBoxMark(*chat->getChattingDatasList().at(3)), int(MultiSelection::Mark::Ticked));
    const CVXMessage& picked = *chat->getChattingDatasList().at(1);
    EXPECT_GE(chat->cellDelegate()->geometryFor(picked, list->viewport()->width()).avatarContainer.left(),
        ChatMessageActions::kMultiSelectInset);
    testsupport::screenshot(window->contentView(), QStringLiteral("chat-multi-select"));
    // The bar stays at the bottom, full width, when the screen changes size.
    chat->view()->resize(chat->view()->width() - 40, chat->view()->height() - 100);
    EXPECT_EQ(bar->geometry().bottom(), chat->view()->height() - 1);
    EXPECT_EQ(bar->width(), chat->view()->width());
    EXPECT_EQ(forward->geometry().right(), chat->view()->width() - 12 - 1);
    for (int row : { 3, 1, 2 })
        actions->didLongPressRow(row);
    EXPECT_FALSE(forward->isEnabled());
    EXPECT_EQ(title->text(), QStringLiteral("未选择"));
    for (int row : { 3, 1, 2 })
        tapRow(row);

    forward->click();
    chooseOnlyTarget(qobject_cast<TargetChooseViewController*>(nav->topViewController()), TargetSource::Friend,
        QStringLiteral("Otto"));
    ASSERT_TRUE(testsupport::runUntil([&] { return otto.messagesOfTypeu(3).size() == 3; }));
    QStringList texts;
    for (const QJsonObject& p : otto.messagesOfTypeu(3))
        texts << bodyOf(p).value("m").toString();
    EXPECT_EQ(texts, QStringList({ "pick 2", "pick 0", "pick 1" }));
    ASSERT_TRUE(testsupport::runUntil([&] { return nav->topViewController() == chat && !actions->multiSelectMode(); }));
    EXPECT_FALSE(actions->multiSelectToolbar());
    EXPECT_EQ(title->text(), QStringLiteral("Fay"));
    EXPECT_EQ(chat->rowInsetLeft(), 0);
}
