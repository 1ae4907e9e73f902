// The chat input: mentions, faces and the delete key in the composer, the
// input area's bottom box and growth, the quote bar, and the text send,
// resend and forward paths over the loopback IM server.
#include "chat/chat_root/AtModel.h"
#include "chat/chat_root/ChatTextInput.h"
#include "chat/chat_root/Quote4InputWrapper.h"
#include "chat/chat_root/revoke/MessageRevokingProgess.h"
#include "chat/face/EmojiUtil.h"
#include "chat/face/FaceBoardView.h"
#include "chat/messages/CVXMessagesInputArea.h"
#include "chat/messages/CVXMessagesKeyboardController.h"
#include "chat/messages/views/CVXMessagesComposerTextView.h"
#include "chat/messages/views/CVXMessagesInputToolbar.h"
#include "chat/more/ChatMoreTargets.h"
#include "chat/more/kmMoreMenuView.h"
#include "chat/tests/TargetChooserSteps.h"
#include "harness/TestSupport.h"
#include "im/client/ChatSendFlow.h"
#include "im/client/IMClientManager.h"
#include "im/client/tests/MessagingFixture.h"
#include "im/core/ClientCoreSDK.h"
#include "im/providers/GroupsMessagesProvider.h"
#include "im/providers/MessagesProvider.h"
#include "im/store/RedPacketMediaItem.h"
#include "screens/TargetChooseViewController.h"
#include "screens/TargetEntity.h"
#include "screens/TargetSourceFilterFactory.h"
#include "ui/ApplicationWindow.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kMark = QString(QChar(0x2004));

TargetPtr target(const QString& id, const QString& name, int chatType = 0)
{
    auto t = std::make_shared<TargetEntity>();
    t->targetId = id;
    t->targetName = name;
    t->targetChatType = chatType;
    return t;
}

// An IM UI that records, for the tests without a logged-in client.
struct QuietUi : IMClientUi {
    QuietUi() { IMClientUi::setCurrent(this); }
    ~QuietUi() override
    {
        // A quote looks up names through the client manager, which starts its
        // link on first use; the messaging tests start it on their own port.
        IMClientManager::sharedInstance().releaseQuorvalink();
        testsupport::drainEvents();
        IMClientUi::setCurrent(nullptr);
    }
    void showToastInfo(const QString& text) override { shown << text; }
    void showToastWarn(const QString& text) override { shown << text; }
    void showAlertWarn(const QString& text) override { shown << text; }
    void playMessageSentSound() override { }
    QStringList shown;
};

QJsonObject bodyOf(const QJsonObject& packet)
{
    return QJsonDocument::fromJson(packet.value("dataContent").toString().toUtf8()).object();
}

} // namespace

TEST(AtModel, NamesUidsAndWholeDeletion)
{
    AtModel at(QStringLiteral("700001"));
    at.addAtItem({ QStringLiteral("Ann"), QStringLiteral("1") });
    at.addAtItem({ QStringLiteral("Bob"), QStringLiteral("2") });
    at.addAtItem({ QStringLiteral("Ann"), QStringLiteral("3") });
    at.addAtItem({ QStringLiteral("abcdefghijklmnopqrst"), QStringLiteral("4") });
    const QString ann = QStringLiteral("@Ann") + kMark;
    const QString bob = QStringLiteral("@Bob") + kMark;

    EXPECT_EQ(AtModel::matchString(QStringLiteral("hi ") + ann + bob + ann), (QStringList { "Ann", "Bob", "Ann" }));
    EXPECT_EQ(at.getAtUsers(ann + QStringLiteral("x ") + bob + ann), (QStringList { "1", "2" }));
    EXPECT_EQ(at.getAtUsers(QStringLiteral("@Ann no mark @Zed") + kMark), QStringList {});

    struct Case {
        QString text;
        int cursor;
        int location;
        int length;
    };
    const Case cases[] = {
        { ann, 5, 0, 5 }, // whole mention
        { QStringLiteral("x ") + ann + QStringLiteral("y"), 7, -1, 0 }, // text does not end in the mark
        { QStringLiteral("@abcdefghijklmnopqrst") + kMark, 22, -1, 0 }, // name too long to find the "@"
        { QStringLiteral("@Zed") + kMark, 5, -1, 0 }, // never recorded
        { QString(), 0, -1, 0 },
    };
    for (const Case& c : cases) {
        const auto found = at.delRangeForAt(c.text, c.cursor, 0);
        EXPECT_EQ(found ? found->location : -1, c.location) << c.text.toStdString();
        EXPECT_EQ(found ? found->length : 0, c.length) << c.text.toStdString();
    }
    EXPECT_EQ(AtModel::rangeForPrefix(QStringLiteral("@abcdefghijklmnopqrst") + kMark, 22, 0, "@", kMark),
        std::make_pair(21, 1));
    EXPECT_EQ(at.removeName(QStringLiteral("Ann"))->uid, "1");
    EXPECT_EQ(at.item(QStringLiteral("Ann"))->uid, "3");
}

TEST(ChatInput, MentionsAreTypedAndDeletedWhole)
{
    QuietUi ui;
    CVXMessagesInputArea area;
    ChatTextInput input(&area, 2, QStringLiteral("700001"), QStringLiteral("Team"));
    QList<bool> chooserOpened;
    input.openMentionChooser = [&](bool insertAt) { chooserOpened << insertAt; };
    input.isGroupMember = [](const QString& uid) { return uid != QStringLiteral("999"); };
    auto* composer = area.composer();

    // A member chosen without the chooser open is not mentioned.
    input.processTargetChooseComplete(target("11", "Ann"), false, UserChooseCompleteDelegate::MentionMember);
    EXPECT_TRUE(composer->toPlainText().isEmpty());

    QTest::keyClicks(composer, QStringLiteral("hi @"));
    EXPECT_EQ(chooserOpened, QList<bool> { false });
    input.processTargetChooseComplete(target("999", "Eve"), false, UserChooseCompleteDelegate::MentionMember);
    EXPECT_EQ(composer->toPlainText(), "hi @") << "not a member of this group";
    input.processTargetChooseComplete(target("11", "Ann"), false, UserChooseCompleteDelegate::MentionMember);
    EXPECT_EQ(composer->toPlainText(), QStringLiteral("hi @Ann") + kMark);
    EXPECT_EQ(input.atCache().getAtUsers(composer->composedText()), QStringList { "11" });

    QTest::keyClick(composer, Qt::Key_Backspace);
    EXPECT_EQ(composer->toPlainText(), "hi ") << "one backspace takes the whole mention";
    QTest::keyClick(composer, Qt::Key_Backspace);
    EXPECT_EQ(composer->toPlainText(), "hi");

    // The face board's delete key takes a mention whole as well.
    input.insertAtTarget(QStringLiteral("12"), QStringLiteral("Bob"), true);
    EXPECT_EQ(composer->toPlainText(), QStringLiteral("hi@Bob") + kMark);
    input.clickedDelete();
    EXPECT_EQ(composer->toPlainText(), "hi");

    // In a friend chat "@" is just a character.
    CVXMessagesInputArea friendArea;
    ChatTextInput friendInput(&friendArea, 0, QStringLiteral("400002"), QStringLiteral("Fay"));
    friendInput.openMentionChooser = [&](bool insertAt) { chooserOpened << insertAt; };
    QTest::keyClicks(friendArea.composer(), QStringLiteral("a@b"));
    EXPECT_EQ(friendArea.composer()->toPlainText(), "a@b");
    EXPECT_EQ(chooserOpened.size(), 1);
}

TEST(ChatInput, FacesAndEmojiAreInsertedAndDeletedWhole)
{
    QuietUi ui;
    CVXMessagesInputArea area;
    ChatTextInput input(&area, 0, QStringLiteral("400002"), QStringLiteral("Fay"));
    auto* composer = area.composer();
    const FaceMeta smile = *FaceDataProvider::shared().getFaceWithDesc(QStringLiteral("[/smile]"));

    QTest::keyClicks(composer, QStringLiteral("ok"));
    input.clickedEmoji(smile);
    input.clickedEmoji(smile);
    EXPECT_EQ(composer->length(), 4) << "each face is one picture";
    EXPECT_EQ(composer->cursorLocation(), 4);
    EXPECT_EQ(composer->composedText(), "ok[/smile][/smile]");
    EXPECT_TRUE(composer->hasText());
    // A code typed by hand becomes a picture too; an unknown one stays text.
    QTest::keyClicks(composer, QStringLiteral("[/cat][/nope]"));
    EXPECT_EQ(composer->composedText(), "ok[/smile][/smile][/cat][/nope]");
    EXPECT_EQ(composer->length(), 5 + 7);

    struct Case {
        QString before;
        QString after;
    };
    const Case cases[] = {
        { QStringLiteral("a\U0001F468\u200D\U0001F469\u200D\U0001F467"), QStringLiteral("a") },
        { QStringLiteral("a\U0001F1E8\U0001F1F3"), QStringLiteral("a") },
        { QStringLiteral("a\U0001F44D\U0001F3FD"), QStringLiteral("a") },
        { QStringLiteral("a\u2764\uFE0F"), QStringLiteral("a") },
        { QStringLiteral("a\U0001FA70"), QStringLiteral("a") }, // outside the emoji blocks: still one character
        { QStringLiteral("ab"), QStringLiteral("a") },
    };
    for (const Case& c : cases) {
        composer->setPlainText(c.before);
        composer->select(c.before.size(), 0);
        input.clickedDelete();
        EXPECT_EQ(composer->toPlainText(), c.after) << c.before.toStdString();
    }
    composer->setPlainText(QString());
    input.clickedEmoji(smile);
    input.clickedDelete();
    EXPECT_TRUE(composer->toPlainText().isEmpty()) << "a face picture goes with one delete";
    input.clickedDelete(); // at the start: nothing

    // The face key swaps the board in and out; a tap on the composer brings the keyboard back.
    area.inputToolbar()->leftBarButton2Item()->click();
    EXPECT_EQ(area.inputView(), InputView::FaceBoard);
    EXPECT_TRUE(area.inputToolbar()->leftButton2ShowsKeyboard());
    QTest::mouseClick(composer->viewport(), Qt::LeftButton);
    EXPECT_EQ(area.inputView(), InputView::Keyboard);
    EXPECT_FALSE(area.inputToolbar()->leftButton2ShowsKeyboard());
}

TEST(ChatInput, BottomBoxGrowthAndQuoteBar)
{
    QuietUi ui;
    QWidget phone; // outlives the area that is shown in it
    CVXMessagesInputArea area;
    auto* toolbar = area.inputToolbar();
    const qreal base = toolbar->getPreferredDefaultHeight();

    toolbar->rightBarButtonItem()->click();
    EXPECT_EQ(area.inputView(), InputView::MorePanel);
    EXPECT_EQ(area.areaHeight(), int(base) + kmMoreMenuView::kHeight);
    toolbar->rightBarButtonItem()->click();
    EXPECT_EQ(area.inputView(), InputView::Keyboard);
    EXPECT_FALSE(toolbar->leftButton2ShowsKeyboard());

    struct Growth {
        qreal oldH, newH, dy;
    };
    for (const Growth g : { Growth { 20, 29, 0 }, Growth { 29, 20, 0 }, Growth { 20, 30, 10 }, Growth { 40, 20, -20 } })
        EXPECT_EQ(InputAreaRules::growth(g.oldH, g.newH), g.dy);
    EXPECT_EQ(InputAreaRules::toolbarHeight(52, -40, 52, -1), 52);
    EXPECT_EQ(InputAreaRules::toolbarHeight(52, 300, 52, 150), 150);
    EXPECT_EQ(InputAreaRules::toolbarHeight(52, 300, 52, -1), 352);

    // Typing lines grows the bar; clearing shrinks it back to the default.
    QTest::keyClicks(area.composer(), QStringLiteral("one"));
    for (int i = 0; i < 3; ++i)
        area.composer()->insertTextStr(QStringLiteral("\nline"));
    EXPECT_GT(area.toolbarHeight(), base);
    area.finishSendingMessage();
    EXPECT_EQ(area.toolbarHeight(), base);

    Quote4InputWrapper quote(toolbar, 0, QStringLiteral("400002"));
    quote.toolbarHeightChanged = [&](qreal d) { area.adjustToolbarHeightByDelta(d); };
    const auto message = CVXMessage::createChatMsgEntity_INCOME_TEXT(
        QStringLiteral("Fay"), QStringLiteral("see [/smile] <b>here</b>"), QDateTime::currentDateTime(), "400002");
    quote.belongsToChat = [&](const CVXMessage& m) { return &m == message.get(); };
    EXPECT_FALSE(quote.doQuote(CVXMessage::createChatMsgEntity_INCOME_TEXT(
        QStringLiteral("Eve"), QStringLiteral("elsewhere"), QDateTime::currentDateTime(), "400009")));
    EXPECT_FALSE(quote.isQuoting()) << "a message of another chat is not quoted";
    EXPECT_FALSE(quote.doQuote(nullptr));
    EXPECT_TRUE(ui.shown.contains(Quote4InputWrapper::kInvalidData()));

    ASSERT_TRUE(quote.doQuote(message));
    ASSERT_TRUE(quote.doQuote(message));
    EXPECT_EQ(toolbar->getPreferredDefaultHeight(), base + 33);
    EXPECT_EQ(area.toolbarHeight(), base + 33) << "a second quote does not grow the bar again";
    EXPECT_EQ(quote.line(), QStringLiteral("Fay：see [/smile] <b>here</b>"));
    EXPECT_EQ(quote.getQuoteMeta()->quote_content, message->text);

    phone.resize(390, 844);
    phone.setStyleSheet(QStringLiteral("background: rgb(237,237,237);"));
    area.setParent(&phone);
    area.heightChanged = [&](int h) { area.setGeometry(0, 844 - h, 390, h); };
    area.composer()->insertTextStr(QStringLiteral("我也看到了 [/grin]"));
    toolbar->rightBarButtonItem()->click();
    QList<kmMoreMenuItem> items;
    const QStringList titles { "相册", "拍照", "视频", "文件", "名片", "群名片", "位置", "红包", "@某人" };
    for (int i = 0; i < titles.size(); ++i)
        items << kmMoreMenuItem { QIcon(QPixmap::fromImage(FaceDataProvider::shared().faces().at(i).image)), {},
            titles.at(i), 100 + i };
    QList<int> picked;
    area.moreMenu()->didSelecteMoreMenuItem
        = [&](const kmMoreMenuItem& item, int index) { picked << item.actionId << index; };
    area.moreMenu()->setShareMenuItems(items);
    testsupport::screenshot(&phone, QStringLiteral("chat-input-quote-and-more"));
    EXPECT_EQ(area.moreMenu()->pageCount(), 2);
    area.moreMenu()->itemButton(1)->click();
    EXPECT_EQ(picked, (QList<int> { 101, 1 }));
    // A drag turns the page, also when it starts on a button (no tap then).
    QPushButton* third = area.moreMenu()->itemButton(2);
    QTest::mousePress(third, Qt::LeftButton, {}, QPoint(50, 30));
    QTest::mouseRelease(third, Qt::LeftButton, {}, QPoint(-20, 30));
    EXPECT_EQ(area.moreMenu()->currentPage(), 1);
    EXPECT_EQ(picked.size(), 2);
    QTest::mousePress(area.moreMenu(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseRelease(area.moreMenu(), Qt::LeftButton, {}, QPoint(200, 100));
    EXPECT_EQ(area.moreMenu()->currentPage(), 0);
    area.moreMenu()->showPage(1);
    QPushButton* ninth = area.moreMenu()->itemButton(8);
    EXPECT_EQ(ninth->mapTo(ninth->parentWidget()->parentWidget(), QPoint(0, 0)), QPoint(390 + 30, 13));

    toolbar->quoteCancelView()->click();
    EXPECT_EQ(toolbar->getPreferredDefaultHeight(), base);
    EXPECT_EQ(area.toolbarHeight(), base);

    EXPECT_FALSE(quote.getQuoteMeta());
}

TEST(MoreMenuLayout, PlacesItemsInPages)
{
    const MoreMenuLayout phone { false, 375 };
    EXPECT_EQ(phone.gapX(), 27);
    EXPECT_EQ(phone.itemFrame(0), QRectF(27, 13, 60, 80));
    EXPECT_EQ(phone.itemFrame(3), QRectF(288, 13, 60, 80));
    EXPECT_EQ(phone.itemFrame(4), QRectF(27, 106, 60, 80));
    EXPECT_EQ(phone.itemFrame(8), QRectF(375 + 27, 13, 60, 80));
    EXPECT_EQ(phone.pageCount(8), 1);
    EXPECT_EQ(phone.pageCount(9), 2);
    EXPECT_EQ((MoreMenuLayout { true, 1024 }).pageCount(21), 2);
}

// The English captions of the panel are whole under their buttons, as a
// person reads them; they are not cut to "ontact Car".
TEST(MoreMenuView, EnglishCaptionsAreShownWhole)
{
    QuietUi ui;
    kmMoreMenuView panel;
    QList<kmMoreMenuItem> items;
    for (const char* title :
        { "Album", "Camera", "File", "Short Video", "Location", "Contact Card", "Group Card", "Red Packet" })
        items.append(kmMoreMenuItem { {}, {}, QString::fromLatin1(title), 0 });
    panel.resize(375, kmMoreMenuView::kHeight);
    panel.setShareMenuItems(items);
    const QList<QLabel*> captions = panel.findChildren<QLabel*>();
    ASSERT_EQ(captions.size(), items.size());
    for (QLabel* caption : captions) {
        const int needed = QFontMetrics(caption->font()).horizontalAdvance(caption->text());
        EXPECT_LE(needed, caption->width()) << caption->text().toStdString();
        EXPECT_FALSE(caption->text().endsWith(QChar(0x2026))) << caption->text().toStdString();
    }
}

TEST(MessageRevokingProgess, OnlyTheAwaitedFingerprintHidesItAndTenSecondsFail)
{
    testsupport::VirtualTime time;
    QuietUi ui;
    QWidget screen;
    MessageRevokingProgess progress(&screen);
    progress.show(QStringLiteral("fp1"));
    progress.show(QStringLiteral("fp2"));
    EXPECT_FALSE(progress.hide(false, QStringLiteral("fp1")));
    EXPECT_TRUE(progress.hide(false, QStringLiteral("fp2")));
    EXPECT_FALSE(progress.isWaiting());
    progress.show(QStringLiteral("fp3"));
    time.advance(9999);
    EXPECT_TRUE(ui.shown.isEmpty());
    time.advance(1);
    EXPECT_EQ(ui.shown, QStringList { MessageRevokingProgess::kFailed() });
    EXPECT_FALSE(progress.isWaiting());
}

class ChatInputMessaging : public MessagingFixture {
protected:
    CVXMessage::Ptr lastOf(const QString& chat) const
    {
        const auto list = messages()->getMessages(chat);
        return list->count() ? list->get(list->count() - 1) : nullptr;
    }
};

TEST_F(ChatInputMessaging, TypedTextWithAQuoteReachesThePeerAndEmptiesTheInput)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    fay.sendCommonData(kMe, friendBody(kFriend, kMe, "lunch?"), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(kFriend)->count() == 1; }));
    const CVXMessage::Ptr theirs = lastOf(kFriend);

    CVXMessagesInputArea area;
    ChatTextInput input(&area, 0, kFriend, QStringLiteral("Fay"));
    QList<int> sent;
    input.didSendText = [&](int code) { sent << code; };
    ASSERT_TRUE(input.quote4InputWrapper().doQuote(theirs));
    QTest::keyClicks(area.composer(), QStringLiteral("yes [/smile]"));
    QTest::keyClick(area.composer(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::runUntil([&] { return sent.size() == 1 && fay.messagesOfTypeu(3).size() == 1; }));
    EXPECT_EQ(sent, QList<int> { 0 });
    const QJsonObject body = bodyOf(fay.messagesOfTypeu(3).first());
    EXPECT_EQ(body.value("m").toString(), "yes [/smile]");
    EXPECT_EQ(body.value("quote_fp").toString(), theirs->fingerPrintOfProtocal);
    EXPECT_EQ(body.value("quote_content").toString(), "lunch?");
    EXPECT_TRUE(area.composer()->toPlainText().isEmpty());
    EXPECT_FALSE(input.quote4InputWrapper().isQuoting());

    // The return key on an empty composer sends nothing.
    QTest::keyClick(area.composer(), Qt::Key_Return);
    EXPECT_TRUE(ui.toasts.contains(QStringLiteral("info:") + ChatTextInput::kEmptyText()));
}

// A text the send flow refused (no longer a friend) was never sent: it stays
// in the input, and only the refusal is said.
TEST_F(ChatInputMessaging, ARefusedTextStaysInTheInput)
{
    loginMe();
    CVXMessagesInputArea area;
    ChatTextInput input(&area, 0, kStranger, QStringLiteral("Stan"));
    QList<int> sent;
    input.didSendText = [&](int code) { sent << code; };
    QTest::keyClicks(area.composer(), QStringLiteral("still there?"));
    QTest::keyClick(area.composer(), Qt::Key_Return);
    ASSERT_TRUE(
        testsupport::runUntil([&] { return ui.toasts.contains("提示:ID:400003 is not exists, please check it!"); }));
    settle();
    EXPECT_EQ(area.composer()->toPlainText(), "still there?");
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(
        ui.toasts.contains(QStringLiteral("warn:") + ChatTextInput::kSendFailed().arg(ChatSendFlow::kRefused)));
}

TEST_F(ChatInputMessaging, OnlyAFailedMessageIsResentAndOnlyOnce)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    CVXMessagesInputArea area;
    ChatTextInput input(&area, 0, kFriend, QStringLiteral("Fay"));

    auto failed = CVXMessage::createChatMsgEntity_OUTGO_TEXT(QStringLiteral("lost"), QStringLiteral("fp-lost"));
    failed->sendStatus = 2;
    auto delivered = CVXMessage::createChatMsgEntity_OUTGO_TEXT(QStringLiteral("arrived"), QStringLiteral("fp-ok"));
    delivered->sendStatus = 1;
    messages()->putMessage(kFriend, failed);
    messages()->putMessage(kFriend, delivered);

    input.reSend(delivered);
    input.reSend(failed);
    input.reSend(failed); // a second tap while the first resend is out
    ASSERT_TRUE(testsupport::runUntil([&] { return fay.messagesOfTypeu(3).size() == 1; }));
    settle();
    EXPECT_EQ(fay.messagesOfTypeu(3).size(), 1);
    EXPECT_EQ(bodyOf(fay.messagesOfTypeu(3).first()).value("m").toString(), "lost");
    EXPECT_NE(fay.messagesOfTypeu(3).first().value("fp").toString(), "fp-lost") << "a new fingerprint";

    // An incoming message cannot be resent, only forwarded.
    fay.sendCommonData(kMe, friendBody(kFriend, kMe, "pass it on"), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return lastOf(kFriend)->text == "pass it on"; }));
    input.reSend(lastOf(kFriend));
    EXPECT_TRUE(ui.alerts.contains(ChatTextInput::kIncomplete().arg(ChatTextInput::kWordResend())));
}

TEST_F(ChatInputMessaging, AFailedRedPacketGoesOutAgainButIsNeverForwarded)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    CVXMessagesInputArea area;
    ChatTextInput input(&area, 0, kFriend, QStringLiteral("Fay"));
    const QString packet = QStringLiteral(R"({"packet_id":"rp-paid","amount":"5","currency":"USDT","message":"hi"})");
    auto failed = CVXMessage::createChatMsgEntity_OUTGO_REDPACKET(packet, QStringLiteral("fp-packet"));
    failed->sendStatus = 2;
    messages()->putMessage(kFriend, failed);

    input.forward(failed, 0, kOtherFriend, QStringLiteral("Otto"), {});
    EXPECT_TRUE(ui.alerts.contains(ChatTextInput::kUnsupportedKind().arg(ChatTextInput::kWordForward()).arg(10)));

    // The paid packet is not lost with its message: the same packet goes out under a new fingerprint.
    input.reSend(failed);
    ASSERT_TRUE(testsupport::runUntil([&] { return fay.messagesOfTypeu(3).size() == 1; }));
    const QJsonObject body = bodyOf(fay.messagesOfTypeu(3).first());
    EXPECT_EQ(body.value("ty").toInt(), 10);
    EXPECT_EQ(body.value("m").toString(), packet);
    EXPECT_NE(fay.messagesOfTypeu(3).first().value("fp").toString(), "fp-packet");
    EXPECT_TRUE(std::dynamic_pointer_cast<RedPacketMediaItem>(lastOf(kFriend)->media)) << "shown as a red packet";
}

TEST_F(ChatInputMessaging, ForwardThroughTheTargetChooserGoesToTheOtherChatWithoutTheQuote)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    PeerClient& otto = peer(kOtherFriend);
    fay.sendCommonData(kMe, friendBody(kFriend, kMe, "news [/cat]"), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(kFriend)->count() == 1; }));
    const CVXMessage::Ptr news = lastOf(kFriend);

    CVXMessagesInputArea area;
    ChatTextInput input(&area, 0, kFriend, QStringLiteral("Fay"));
    ASSERT_TRUE(input.quote4InputWrapper().doQuote(news)); // pending here, not carried by the forward

    // The router's target chooser offers the other chats; the open one is left out.
    ApplicationWindow window;
    auto* nav = new NavigationController(new ViewController);
    window.setRootViewController(nav);
    window.show();
    input.chooseForwardTarget(nav, news);
    chooseOnlyTarget(qobject_cast<TargetChooseViewController*>(nav->topViewController()), TargetSource::Friend,
        QStringLiteral("Otto"));
    ASSERT_TRUE(testsupport::runUntil([&] { return otto.messagesOfTypeu(3).size() == 1; }));
    const QJsonObject body = bodyOf(otto.messagesOfTypeu(3).first());
    EXPECT_EQ(body.value("m").toString(), "news [/cat]");
    EXPECT_TRUE(body.value("quote_fp").toString().isEmpty());
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return ui.toasts.contains(QStringLiteral("info:") + ChatTextInput::kForwardDone()); }));
    EXPECT_EQ(messages()->getMessages(kOtherFriend)->count(), 1);
    EXPECT_EQ(fay.messagesOfTypeu(3).size(), 0);
    EXPECT_TRUE(input.quote4InputWrapper().isQuoting());

    input.processTargetChooseComplete(target(kOtherFriend, "Otto"), {}, 7);
    EXPECT_TRUE(ui.alerts.contains(ChatTextInput::kUnsupportedTarget().arg(7)));
}

TEST_F(ChatInputMessaging, GroupTextCarriesTheChosenMentionsOnly)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    const QString parent = FakeImServer::newFingerPrint();
    fay.sendCommonData("0", groupBody(kFriend, kGroup, "who's in?", parent), 44, true, parent);
    ASSERT_TRUE(testsupport::runUntil([&] { return groupMessages()->getMessages(kGroup)->count() == 1; }));
    const auto list = groupMessages()->getMessages(kGroup);
    const CVXMessage::Ptr question = list->get(0);

    CVXMessagesInputArea area;
    ChatTextInput input(&area, 2, kGroup, QStringLiteral("Team"));
    input.openMentionChooser = [](bool) { };
    ASSERT_TRUE(input.quote4InputWrapper().doQuote(question));
    QTest::keyClicks(area.composer(), QStringLiteral("@"));
    input.processTargetChooseComplete(target(kFriend, "Fay"), false, UserChooseCompleteDelegate::MentionMember);
    area.composer()->insertTextStr(QStringLiteral(" and @Otto") + kMark + QStringLiteral(" look")); // typed by hand
    QTest::keyClick(area.composer(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::runUntil([&] { return fay.messagesOfTypeu(45).size() == 1; }));
    const QJsonObject body = bodyOf(fay.messagesOfTypeu(45).first());
    EXPECT_EQ(
        body.value("m").toString(), QStringLiteral("@Fay") + kMark + QStringLiteral(" and @Otto") + kMark + " look");
    EXPECT_EQ(body.value("at").toArray(), QJsonArray { kFriend }) << "a hand-typed mention mentions nobody";
    EXPECT_EQ(body.value("quote_fp").toString(), parent) << "a group quote names the parent fingerprint";
    ASSERT_TRUE(testsupport::runUntil([&] { return input.atCache().items().isEmpty(); }));
}

TEST_F(ChatInputMessaging, MorePanelOpensTheRoutersChoosersAndACardReachesThePeer)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    ApplicationWindow window;
    auto* root = new ViewController;
    auto* nav = new NavigationController(root);
    window.setRootViewController(nav);
    window.show();
    CVXMessagesInputArea area;
    ChatTextInput input(&area, 0, kFriend, QStringLiteral("Fay"));
    ChatMoreTargets targets(root, &input);

    for (const int own : { ChatMoreTargets::RedPacket, ChatMoreTargets::Location })
        EXPECT_FALSE(targets.open(own, nav)) << own << ": the screen's own item";

    ASSERT_TRUE(targets.open(ChatMoreTargets::UserCard, nav));
    auto* chooser = qobject_cast<TargetChooseViewController*>(nav->topViewController());
    ASSERT_NE(chooser, nullptr);
    auto* list = chooser->view()->findChild<QListView*>(QStringLiteral("targetChoose.list"));
    ASSERT_TRUE(testsupport::runUntil([&] { return list->model()->rowCount() == 1; }));
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center() + QPoint(80, 0));
    chooser->doSave();
    ASSERT_TRUE(testsupport::runUntil([&] { return fay.messagesOfTypeu(3).size() == 1; }));
    const QJsonObject body = bodyOf(fay.messagesOfTypeu(3).first());
    EXPECT_EQ(body.value("ty").toInt(), 7);
    EXPECT_TRUE(body.value("m").toString().contains(kOtherFriend));
}

TEST(ChatInput, TheToolbarFollowsTheKeyboardAndADragClosesTheBottomBox)
{
    struct Case {
        qreal keyboardTop;
        qreal raise;
        bool hidden;
    };
    for (const Case c :
        { Case { 844, 0, true }, Case { 843.2, 0.8, true }, Case { 544, 300, false }, Case { 900, 0, true } }) {
        const qreal h = KeyboardFollowing::overlap(844, 0, c.keyboardTop);
        EXPECT_NEAR(KeyboardFollowing::toolbarRaise(h, 0), c.raise, 1e-9) << c.keyboardTop;
        EXPECT_EQ(KeyboardFollowing::isHidden(h), c.hidden) << c.keyboardTop;
    }
    EXPECT_EQ(KeyboardFollowing::toolbarRaise(KeyboardFollowing::overlap(810, 34, 544), 34), 266);

    QWidget phone;
    phone.resize(390, 844);
    auto* area = new CVXMessagesInputArea(&phone);
    int reported = 0;
    area->heightChanged = [&](int h) {
        reported = h;
        area->setGeometry(0, 844 - h, 390, h);
    };
    phone.show();
    auto* keyboard = area->keyboardController();
    const QRectF panel(phone.mapToGlobal(QPoint(0, 544)), QSizeF(390, 300));

    keyboard->keyboardDidShow(panel);
    EXPECT_EQ(area->keyboardRaise(), 0) << "not listening";
    keyboard->beginListeningForKeyboard();
    keyboard->keyboardDidShow(panel);
    EXPECT_EQ(area->keyboardRaise(), 0) << "the composer has no focus";

    phone.activateWindow();
    area->composer()->setFocus();
    ASSERT_TRUE(testsupport::runUntil([&] { return area->composer()->hasFocus(); }));
    keyboard->keyboardDidShow(panel);
    EXPECT_TRUE(keyboard->keyboardIsVisible());
    EXPECT_EQ(area->keyboardRaise(), 300);
    EXPECT_EQ(reported, int(area->toolbarHeight()) + 300);
    keyboard->keyboardDidHide(QRectF(phone.mapToGlobal(QPoint(0, 844)), QSizeF(390, 300)));
    EXPECT_FALSE(keyboard->keyboardIsVisible());
    EXPECT_EQ(area->keyboardRaise(), 0);
    keyboard->keyboardDidHide(QRectF()); // no usable frame: ignored

    area->inputToolbar()->rightBarButtonItem()->click();
    EXPECT_EQ(area->inputView(), InputView::MorePanel);
    keyboard->panEnded();
    EXPECT_EQ(area->inputView(), InputView::Keyboard);
    keyboard->endListeningForKeyboard();
    EXPECT_FALSE(keyboard->isListening());
}

TEST(ChatInput, ComposerEditsAndPlaceholder)
{
    CVXMessagesComposerTextView composer;
    struct Case {
        int location, length;
        QString after;
        int cursor;
    };
    const Case cases[] = {
        { 1, 2, "aed", 1 },
        { 1, 0, "abced", 5 },
        { -1, 1, "abced", 5 },
        { 3, 3, "abced", 5 },
        { 0, 5, "", 0 },
    };
    for (const Case& c : cases) {
        composer.setPlainText(QStringLiteral("abced"));
        composer.select(5, 0);
        composer.deleteTextStr(c.location, c.length);
        EXPECT_EQ(composer.toPlainText(), c.after) << c.location << "," << c.length;
        EXPECT_EQ(composer.cursorLocation(), c.cursor) << c.location << "," << c.length;
    }
    composer.setPlainText(QStringLiteral("hello world"));
    composer.select(6, 5);
    composer.insertTextStr(QStringLiteral("you"));
    EXPECT_EQ(composer.toPlainText(), "hello you");
    EXPECT_EQ(composer.cursorLocation(), 9);
    EXPECT_EQ(composer.selectionLength(), 0);

    composer.setPlainText(QStringLiteral(" \n "));
    EXPECT_FALSE(composer.hasText());
    composer.setPlaceHolder(QStringLiteral("说点什么"));
    composer.setPlaceHolder(QStringLiteral("说点什么"));
    composer.setPlaceHolderTextColor(QColor(191, 193, 196));
    EXPECT_EQ(composer.redrawCount(), 1) << "the same placeholder and colour again redraw nothing";

    // A refused paste leaves the composer as it was.
    composer.clear();
    composer.shouldPaste = [] { return false; };
    QMimeData data;
    data.setText(QStringLiteral("pasted"));
    composer.insertFromMimeDataForTesting(&data);
    EXPECT_TRUE(composer.toPlainText().isEmpty());
    composer.shouldPaste = nullptr;
    composer.insertFromMimeDataForTesting(&data);
    EXPECT_EQ(composer.toPlainText(), "pasted");
}

TEST_F(ChatInputMessaging, AFailedSendShowsItsCodeAndStillEmptiesTheInputAndDropsTheQuote)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    fay.sendCommonData(kMe, friendBody(kFriend, kMe, "there?"), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(kFriend)->count() == 1; }));
    CVXMessagesInputArea area;
    ChatTextInput input(&area, 0, kFriend, QStringLiteral("Fay"));
    ASSERT_TRUE(input.quote4InputWrapper().doQuote(lastOf(kFriend)));

    server->dropAll();
    server->close();
    ASSERT_TRUE(testsupport::runUntil([] { return !ClientCoreSDK::sharedInstance().isConnectedToServer(); }));
    QList<int> sent;
    input.didSendText = [&](int code) { sent << code; };
    area.inputToolbar()->leftBarButton2Item()->click();
    input.clickedEmoji(*FaceDataProvider::shared().getFaceWithDesc(QStringLiteral("[/cat]")));
    area.faceBoard()->findChild<QPushButton*>(QStringLiteral("faceBoard.send"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return sent.size() == 1; }));
    EXPECT_EQ(sent, QList<int> { 2 });
    EXPECT_TRUE(ui.toasts.contains(QStringLiteral("warn:") + ChatTextInput::kSendFailed().arg(2)));
    EXPECT_TRUE(area.composer()->toPlainText().isEmpty());
    EXPECT_FALSE(input.quote4InputWrapper().isQuoting());
    const CVXMessage::Ptr failed = lastOf(kFriend);
    EXPECT_EQ(failed->text, "[/cat]");
    EXPECT_EQ(failed->sendStatus, 2);
}
