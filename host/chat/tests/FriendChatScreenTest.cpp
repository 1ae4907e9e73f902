// The friend chat against the loopback IM server, a real message database and
// the file servlets: what the friend sends shows on this client's screen, what
// this client sends reaches the friend, failures show, history pages in while
// the reader keeps the place, and the image browser opens the tapped image.
#include "FriendChatFixture.h"
#include "chat/ChatHistorySource.h"
#include "chat/ChatViewController.h"
#include "chat/chat_root/ChatTextInput.h"
#include "chat/messages/CVXMessagesInputArea.h"
#include "chat/messages/CVXMessagesKeyboardController.h"
#include "chat/messages/views/CVXMessagesComposerTextView.h"
#include "chat/more/kmMoreMenuView.h"
#include "harness/ImageBytes.h"
#include "harness/TestSupport.h"
#include "httpfake/FakeFileServlets.h"
#include "im/base/BasicTool.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/UserEntity.h"
#include "im/client/ChatSendFlow.h"
#include "im/client/IMClientManager.h"
#include "im/client/MessageSender.h"
#include "im/core/ClientCoreSDK.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/MessagesProvider.h"
#include "im/store/MyDataBase.h"
#include "im/store/SqliteConnection.h"
#include "im/store/SqliteResultSet.h"
#include "os/DispatchQueue.h"
#include "screens/ViewControllerFactory.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/ListModel.h"
#include "ui/NavigationController.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSemaphore>
#include <QTest>
#include <QTextEdit>
#include <QVariantAnimation>

using namespace friendchat;

TEST_F(FriendChatScreen, ShowsBothSidesAQuoteAMentionAFailureAndAnImage)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    files->putBinary(QStringLiteral("th_beach.jpg"), png(QColor(40, 140, 220)));
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    QAbstractItemModelTester tester(chat->messagesModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(chat->titleLabel()->text(), QStringLiteral("Fay"));
    EXPECT_EQ(chat->titleLabel()->textFormat(), Qt::PlainText);

    friendSays(QStringLiteral("<b>hi</b> 😀[/smile][/grin] how are you?"));
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->messagesModel()->rowCount() == 1; }));

    // Typed into the chat's composer and sent with the return key.
    auto* composer = chat->view()->findChild<QTextEdit*>(QStringLiteral("inputToolbar.composer"));
    ASSERT_TRUE(composer);
    composer->setFocus();
    QTest::keyClicks(composer, QStringLiteral("great, thanks "));
    composer->insertPlainText(QStringLiteral("👍"));
    QTest::keyClick(composer, Qt::Key_Return);
    ASSERT_TRUE(testsupport::runUntil([&] { return fay.messagesOfTypeu(3).size() == 1; }));
    EXPECT_TRUE(composer->toPlainText().isEmpty());
    bool sent = false;
    EXPECT_EQ(chat->messagesModel()->rowCount(), 2);
    const CVXMessage::Ptr mine = chat->getChattingDatasList().last();

    // The friend quotes my message and mentions me; a second quote names a
    // user who is not in this chat and is not shown as a quote.
    QJsonObject quote { { "quote_fp", mine->fingerPrintOfProtocal }, { "quote_sender_uid", kMe },
        { "quote_sender_nick", QStringLiteral("我") }, { "quote_content", mine->text }, { "quote_type", 0 } };
    friendSays(QStringLiteral("@我 agreed"), quote);
    quote.insert("quote_sender_uid", "499999");
    friendSays(QStringLiteral("forged quote"), quote);
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->messagesModel()->rowCount() == 4; }));
    const auto rows = chat->getChattingDatasList();
    EXPECT_TRUE(MessageRows::quoteRow(*rows.at(2), chat->rowContext()).shown);
    // The quoted sender is named as the quote bar names it: my own nickname.
    EXPECT_EQ(MessageRows::quoteRow(*rows.at(2), chat->rowContext()).text,
        ChatSendFlow::localNickName() + QStringLiteral(": great, thanks 👍"));
    EXPECT_FALSE(MessageRows::quoteRow(*rows.at(3), chat->rowContext()).shown);

    // An image from the friend: its thumbnail comes from the file servlet.
    fay.sendCommonData(kMe, friendBody(kFriend, kMe, QStringLiteral("beach.jpg"), 1), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->messagesModel()->rowCount() == 5; }));
    chat->scrollToBottomAnimated(false);
    ASSERT_TRUE(
        testsupport::runUntil([&] { return !chat->mediaPictureFor(*chat->getChattingDatasList().last()).isNull(); }));

    // The friend quotes the picture: the quote row shows its thumbnail; a
    // quoted text shows its faces.
    const CVXMessage::Ptr beach = chat->getChattingDatasList().last();
    QJsonObject imageQuote { { "quote_fp", beach->fingerPrintOfProtocal }, { "quote_sender_uid", kFriend },
        { "quote_sender_nick", QStringLiteral("Fay") }, { "quote_content", beach->text }, { "quote_type", 1 } };
    friendSays(QStringLiteral("look at this one"), imageQuote);
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->messagesModel()->rowCount() == 6; }));
    const CVXMessage::Ptr quotingImage = chat->getChattingDatasList().last();
    EXPECT_TRUE(
        MessageRows::quoteRow(*quotingImage, chat->rowContext()).imageUrl.contains(QStringLiteral("th_beach.jpg")));
    chat->scrollToBottomAnimated(false);
    ASSERT_TRUE(testsupport::runUntil([&] { return !chat->quoteImageFor(*quotingImage).isNull(); }));
    QJsonObject faceQuote = imageQuote;
    faceQuote.insert("quote_content", QStringLiteral("[/smile] see you [/grin]"));
    faceQuote.insert("quote_type", 0);
    friendSays(QStringLiteral("and this"), faceQuote);
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->messagesModel()->rowCount() == 7; }));

    // A system notice the friend sent names the friend: it never passes for
    // one of the server's.
    fay.sendCommonData(kMe, friendBody(kFriend, kMe, QStringLiteral("系统通知：你的账号已被冻结"), 90), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->messagesModel()->rowCount() == 8; }));
    const CVXMessage::Ptr notice = chat->getChattingDatasList().last();
    EXPECT_TRUE(MessageRows::isPeerNotice(*notice));
    EXPECT_TRUE(
        MessagesBubblesSizeCalculator::noticeText(*notice).endsWith(QStringLiteral("：系统通知：你的账号已被冻结")));

    // A send that fails while the link is down shows failed on its row.
    server->dropAll();
    server->close();
    ASSERT_TRUE(testsupport::runUntil([] { return !ClientCoreSDK::sharedInstance().isConnectedToServer(); }));
    sent = false;
    MessageSender::sendPlainTextMessageAsync(kFriend, QStringLiteral("are you there?"), std::nullopt,
        [&](const QVariant&, const QVariant&) { sent = true; });
    ASSERT_TRUE(testsupport::runUntil([&] { return sent; }));
    const CVXMessage::Ptr failed = chat->getChattingDatasList().last();
    EXPECT_EQ(failed->sendStatus, 2);
    EXPECT_EQ(MessageRows::statusLabel(*failed, chat->rowContext()).text, QStringLiteral("消息发送失败!"));
    chat->scrollToBottomAnimated(false);
    EXPECT_TRUE(chat->isLastCellVisible());
    testsupport::screenshot(window->contentView(), QStringLiteral("friend-chat"));
}

namespace {
// Where the reader stands just above the paging trigger: the row at the top
// of the view, and where that row must stand once the list was scrolled to
// 150 and a page came in above it.
struct ReaderPlace {
    QString fp;
    int topAt150 = 0;
};

ReaderPlace placeAbovePagingTrigger(ChatViewController* chat, QListView* list)
{
    list->doItemsLayout();
    const int above = int(HistoryPaging::kTriggerOffset) + 1;
    list->verticalScrollBar()->setValue(above);
    const QModelIndex top = list->indexAt(QPoint(10, 10));
    if (!top.isValid())
        return {};
    return { chat->messagesModel()->rowAt(top.row())->key.toString(), list->visualRect(top).top() + above - 150 };
}

// The model holds the chat's list row by row, nothing twice, nothing missing.
void expectModelMirrorsTheList(ChatViewController* chat)
{
    const QList<CVXMessage::Ptr> rows = chat->getChattingDatasList();
    ListModel* model = chat->messagesModel();
    ASSERT_EQ(model->rowCount(), rows.size());
    for (int i = 0; i < rows.size(); ++i)
        ASSERT_EQ(MessageCellDelegate::messageAt(model->index(i)), rows.at(i))
            << "row " << i << ": " << rows.at(i)->text.toStdString();
}
} // namespace

TEST_F(FriendChatScreen, PagingOlderHistoryKeepsTheRowsInPlace)
{
    // A long stored history: the chat opens on its newest page.
    ChatViewController* chat = openOnStoredHistory(900);
    ASSERT_TRUE(chat);
    QListView* list = listOf(chat);
    const int firstPage = chat->messagesModel()->rowCount();
    EXPECT_LE(firstPage, MessagesProvider::kWindowRows);
    EXPECT_EQ(chat->getChattingDatasList().last()->text, QStringLiteral("old message 899"));

    // Scroll near the top: one page arrives above and the row that was at the
    // top of the view stays where the scroll put it on screen.
    const ReaderPlace place = placeAbovePagingTrigger(chat, list);
    ASSERT_FALSE(place.fp.isEmpty());
    EXPECT_EQ(chat->messagesModel()->rowCount(), firstPage) << "above the trigger nothing is loaded";
    list->verticalScrollBar()->setValue(150);
    ASSERT_TRUE(
        testsupport::runUntil([&] { return chat->messagesModel()->rowCount() > firstPage && !chat->isRefreshing(); }));
    EXPECT_EQ(chat->messagesModel()->rowCount(), firstPage + 100);
    int row = -1;
    const auto rows = chat->getChattingDatasList();
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i)->fingerPrintOfProtocal == place.fp)
            row = i;
    ASSERT_GE(row, 0);
    EXPECT_EQ(chat->messagesModel()->rowOfKey(place.fp), row) << "the model mirrors the chat's list";
    EXPECT_EQ(list->visualRect(chat->messagesModel()->index(row)).top(), place.topAt150);
    EXPECT_EQ(rows.first()->text, QStringLiteral("old message %1").arg(900 - firstPage - 100));

    // Back at the bottom after the page, a new message still scrolls to it.
    chat->scrollToBottomAnimated(false);
    friendSays(QStringLiteral("and one more, a sentence long enough to take a few lines of its bubble, "
                              "whose internationalization words are never cut in two"));
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->messagesModel()->rowCount() == firstPage + 101; }));
    EXPECT_TRUE(chat->isLastCellVisible());
    EXPECT_EQ(chat->getUnreadCount(), 0);
    testsupport::screenshot(window->contentView(), QStringLiteral("friend-chat-paged-and-wrapped"));
}

TEST_F(FriendChatScreen, OlderPagesAreReadOffTheMainThreadWholeAndInOrder)
{
    ChatViewController* chat = openOnStoredHistory(900);
    ASSERT_TRUE(chat);
    QListView* list = listOf(chat);
    ListModel* model = chat->messagesModel();
    const int firstPage = model->rowCount();

    // A page read on the main thread would wait for the queue.
    QSemaphore gate;
    holdDatabaseQueue(gate);
    list->verticalScrollBar()->setValue(150);
    ASSERT_TRUE(chat->isRefreshing()) << "the main thread did not wait for the page";
    bool turned = false;
    DispatchQueue::main().async([&] { turned = true; });
    ASSERT_TRUE(testsupport::runUntil([&] { return turned; }));
    EXPECT_EQ(model->rowCount(), firstPage);
    EXPECT_TRUE(chat->isRefreshing()) << "the page waits for the queue, the screen does not";
    gate.release();
    ASSERT_TRUE(testsupport::runUntil([&] { return !chat->isRefreshing(); }));
    EXPECT_EQ(model->rowCount(), firstPage + 100);

    // Up to the oldest stored message: every one once, in the order sent.
    for (int pages = 0; pages < 10 && model->rowCount() < 900; ++pages) {
        list->verticalScrollBar()->setValue(150);
        ASSERT_TRUE(testsupport::runUntil([&] { return !chat->isRefreshing(); }));
    }
    settle();
    expectModelMirrorsTheList(chat);
    const QList<CVXMessage::Ptr> rows = chat->getChattingDatasList();
    ASSERT_EQ(rows.size(), 900);
    for (int i = 0; i < rows.size(); ++i)
        ASSERT_EQ(rows.at(i)->text, QStringLiteral("old message %1").arg(i));
}

TEST_F(FriendChatScreen, AChatOpensBeforeItsNewestPageIsReadAndShowsItAboveWhatCameMeanwhile)
{
    loginMe();
    storeHistory(150);
    QSemaphore gate;
    holdDatabaseQueue(gate);
    // Opened from a search hit on a stored message.
    ChatViewController* chat = openChat(QStringLiteral("old-60"));
    ASSERT_TRUE(chat);
    ListModel* model = chat->messagesModel();
    EXPECT_EQ(model->rowCount(), 0) << "the chat shows before its page is read";
    ASSERT_TRUE(messages()->newestPageComing(kFriend));
    EXPECT_EQ(chat->highlightOnceMsgFingerprint(), QStringLiteral("old-60")) << "kept for the page";

    // Meanwhile the friend's message arrives, and the reader at the top asks
    // for nothing older yet.
    auto arrived = CVXMessage::createChatMsgEntity_INCOME_TEXT(
        QStringLiteral("Fay"), QStringLiteral("while opening"), QDateTime::currentDateTime(), kFriend);
    arrived->fingerPrintOfProtocal = QStringLiteral("while-opening");
    ASSERT_TRUE(messages()->putMessage(kFriend, arrived));
    chat->onLoadMoreHistory();
    EXPECT_FALSE(chat->isRefreshing());
    EXPECT_EQ(model->rowCount(), 1);

    gate.release();
    ASSERT_TRUE(testsupport::runUntil([&] { return !messages()->newestPageComing(kFriend); }));
    settle();
    expectModelMirrorsTheList(chat);
    QList<CVXMessage::Ptr> rows = chat->getChattingDatasList();
    ASSERT_EQ(rows.size(), 101);
    EXPECT_EQ(rows.first()->text, QStringLiteral("old message 50"));
    EXPECT_EQ(rows.at(99)->text, QStringLiteral("old message 149"));
    EXPECT_EQ(rows.last(), arrived) << "once, after the page";
    EXPECT_TRUE(chat->highlightOnceMsgFingerprint().isEmpty());
    EXPECT_TRUE(chat->isCellVisible(10)) << "the chat shows the message searched for";
    testsupport::screenshot(window->contentView(), QStringLiteral("friend-chat-opened-before-its-page"));

    // The older rows page in above, each once.
    listOf(chat)->verticalScrollBar()->setValue(150);
    ASSERT_TRUE(testsupport::runUntil([&] { return model->rowCount() == 151 && !chat->isRefreshing(); }));
    expectModelMirrorsTheList(chat);
    rows = chat->getChattingDatasList();
    for (int i = 0; i < 150; ++i)
        ASSERT_EQ(rows.at(i)->text, QStringLiteral("old message %1").arg(i));
}

TEST_F(FriendChatScreen, WithNothingQueuedAChatOpensOnItsNewestPageAtOnce)
{
    loginMe();
    storeHistory(150);
    MyDataBase::waitForWrites();
    window = std::make_unique<ApplicationWindow>();
    nav = new NavigationController(new ViewController);
    window->setRootViewController(nav);
    window->show();
    ViewControllerFactory::goChatViewController(kFriend, QStringLiteral("Fay"), nav, false, {});
    auto* chat = qobject_cast<ChatViewController*>(nav->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_FALSE(messages()->newestPageComing(kFriend)) << "read as the chat opened";
    EXPECT_EQ(chat->messagesModel()->rowCount(), 100);
    settle();
    expectModelMirrorsTheList(chat);
    const QList<CVXMessage::Ptr> rows = chat->getChattingDatasList();
    ASSERT_EQ(rows.size(), 100);
    EXPECT_EQ(rows.first()->text, QStringLiteral("old message 50"));
    EXPECT_EQ(rows.last()->text, QStringLiteral("old message 149"));
    EXPECT_TRUE(chat->isLastCellVisible());
    testsupport::screenshot(window->contentView(), QStringLiteral("friend-chat-opened-on-its-page"));
}

TEST_F(FriendChatScreen, APageReadAfterItsChatClosedIsKeptForTheNextOpen)
{
    loginMe();
    storeHistory(150);
    QSemaphore gate;
    holdDatabaseQueue(gate);
    ASSERT_TRUE(openChat());
    nav->popViewController(false);
    settle();
    gate.release();
    ASSERT_TRUE(testsupport::runUntil([&] { return !messages()->newestPageComing(kFriend); }));
    settle();
    EXPECT_EQ(messages()->getMessages(kFriend)->count(), 100);

    ChatViewController* again = openChat();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->messagesModel()->rowCount(), 100) << "shown at once";
    EXPECT_TRUE(again->isLastCellVisible());
}

// A page asked for while no one is logged in (or with the provider gone)
// comes back empty rather than leaving the screen waiting for it.
TEST(ChatHistorySource, APageWithoutAPlaceComesBackEmpty)
{
    bool noted = false;
    ChatHistorySource::Screen screen;
    screen.beforeOlderRows = [&] { noted = true; };
    ChatHistorySource source(nullptr, QStringLiteral("400002"), screen);
    const ListPageRequest request { ListPageRequest::Direction::Before, QVariant(), MessagesProvider::kPageRows };
    EXPECT_TRUE(source.readPage(request).isEmpty());
    ListRow row;
    row.key = QStringLiteral("fp");
    QList<ListRow> rows { row };
    EXPECT_TRUE(source.finishPage(request, rows));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_TRUE(noted);
}

TEST_F(FriendChatScreen, ChangesOfTheListWhileAPageIsReadReachTheModelInTheirOrder)
{
    ChatViewController* chat = openOnStoredHistory(900);
    ASSERT_TRUE(chat);
    QListView* list = listOf(chat);
    const MessagesProvider::ListPtr shared = messages()->getMessages(kFriend);

    // Each page is read on a worker as the reader scrolls near the top; before
    // it comes back, the chat's list changes.
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const QList<Case> cases {
        { "the top row redrawn (an upload tick or an ACK)", [&] { shared->set(0, shared->get(0)); } },
        { "the newest row redrawn", [&] { shared->set(shared->count() - 1, shared->get(shared->count() - 1)); } },
        { "a message arriving from the friend",
            [&] {
                auto m = CVXMessage::createChatMsgEntity_INCOME_TEXT(
                    QStringLiteral("Fay"), QStringLiteral("while paging"), QDateTime::currentDateTime(), kFriend);
                m->fingerPrintOfProtocal = QStringLiteral("while-paging");
                EXPECT_TRUE(messages()->putMessage(kFriend, m));
            } },
    };
    ListModel* model = chat->messagesModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype before = shared->count();
        const ReaderPlace place = placeAbovePagingTrigger(chat, list);
        ASSERT_FALSE(place.fp.isEmpty());
        // A row the window drops at the top (to make room for an arrival)
        // takes its height out above the reader.
        const CVXMessage::Ptr oldest = shared->get(0);
        const int oldestExtent = list->visualRect(model->index(1)).top() - list->visualRect(model->index(0)).top();
        list->verticalScrollBar()->setValue(150);
        ASSERT_TRUE(chat->isRefreshing());
        EXPECT_EQ(shared->count(), before) << "the page is still being read";
        c.change();
        const int dropped = shared->get(0) == oldest ? 0 : oldestExtent;
        ASSERT_TRUE(testsupport::runUntil([&] { return !chat->isRefreshing(); }));
        settle();
        expectModelMirrorsTheList(chat);
        EXPECT_GE(shared->count(), before + 100) << "the page is in the chat's list";
        const int row = model->rowOfKey(place.fp);
        ASSERT_GE(row, 0);
        EXPECT_EQ(list->visualRect(model->index(row)).top(), place.topAt150 - dropped) << "the reader keeps the place";
        // Nothing twice, nothing missing: the stored rows in their order.
        for (qsizetype i = 1; i < shared->count(); ++i)
            ASSERT_NE(shared->get(i - 1), shared->get(i));
    }
    EXPECT_EQ(chat->getUnreadCount(), 1) << "the arrival only raised the balloon";
}

TEST_F(FriendChatScreen, TappingAnImageOpensTheBrowserAtItAndHighlightFindsAMessage)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    for (int i = 0; i < 3; ++i) {
        files->putBinary(QStringLiteral("th_p%1.jpg").arg(i), png(QColor(60 * i, 90, 160)));
        fay.sendCommonData(kMe, friendBody(kFriend, kMe, QStringLiteral("p%1.jpg").arg(i), 1), 3);
    }
    ASSERT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(kFriend)->count() == 3; }));
    const QString secondFp = messages()->getMessages(kFriend)->get(1)->fingerPrintOfProtocal;
    ChatViewController* chat = openChat(secondFp);
    ASSERT_TRUE(chat);
    EXPECT_TRUE(chat->highlightOnceMsgFingerprint().isEmpty()) << "the highlight is used once";
    // The row flashes once when it shows (image rows too), and the mark goes.
    ASSERT_TRUE(testsupport::runUntil([&] { return !chat->getChattingDatasList().at(1)->isHighlightOnce(); }));
    EXPECT_NE(chat->cellDelegate()->findChild<QVariantAnimation*>(QStringLiteral("highlightOnceAnimation")), nullptr);

    QListView* list = listOf(chat);
    list->doItemsLayout();
    const QModelIndex second = chat->messagesModel()->index(1);
    list->scrollTo(second);
    const QRect rect = list->visualRect(second);
    const MessageCellGeometry g = chat->cellDelegate()->geometryFor(*chat->getChattingDatasList().at(1), rect.width());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.topLeft() + g.bubble.center().toPoint());
    EXPECT_EQ(chat->lastImagesBrowser().items.size(), 3);
    EXPECT_EQ(chat->lastImagesBrowser().startIndex, 1);
    ASSERT_TRUE(chat->presentedViewController());
    EXPECT_EQ(chat->presentedViewController()->objectName(), QStringLiteral("chat.imageBrowser"));
}

TEST_F(FriendChatScreen, ScrolledUpCountsUnreadAndOpeningClearsTheChatsUnreadNumber)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    ASSERT_TRUE(friendSendsLines(40, 40));
    ASSERT_EQ(alarms()->getTotalFlagNum(), 40);
    ASSERT_TRUE(testsupport::runUntil([&] { return unreadAfterARestart(AlarmDto::FriendChat, kFriend) == 40; }));

    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    EXPECT_EQ(alarms()->getTotalFlagNum(), 0) << "opening the chat reads it";
    EXPECT_TRUE(testsupport::runUntil([&] { return unreadAfterARestart(AlarmDto::FriendChat, kFriend) == 0; }))
        << "read in the store too, not only on screen";
    EXPECT_EQ(IMClientManager::sharedInstance().currentFrontChattingUserUID(), kFriend);
    EXPECT_TRUE(chat->isLastCellVisible()) << "the chat opens on its newest row";

    // At the bottom, a new message scrolls the list to it.
    fay.sendCommonData(kMe, friendBody(kFriend, kMe, QStringLiteral("at the bottom")), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->messagesModel()->rowCount() == 41; }));
    EXPECT_TRUE(chat->isLastCellVisible());
    EXPECT_EQ(chat->getUnreadCount(), 0);

    // Scrolled up (history is not paged: the whole chat is loaded), a new
    // message raises the balloon and leaves the rows where they are.
    QListView* list = listOf(chat);
    list->verticalScrollBar()->setValue(400);
    const int offset = list->verticalScrollBar()->value();
    fay.sendCommonData(kMe, friendBody(kFriend, kMe, QStringLiteral("while you read")), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->getUnreadCount() == 1; }));
    EXPECT_EQ(list->verticalScrollBar()->value(), offset);
    EXPECT_TRUE(chat->unreadBalloon()->isVisible());
    EXPECT_EQ(chat->unreadBalloon()->text(), QStringLiteral("1 条新消息"));
    chat->unreadBalloon()->click();
    EXPECT_TRUE(chat->isLastCellVisible());

    // A drag on the list puts the more panel away; a tap does not.
    chat->inputArea()->setInputView(InputView::MorePanel);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(200, 300));
    EXPECT_EQ(chat->inputArea()->inputView(), InputView::MorePanel);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, QPoint(200, 300));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, QPoint(200, 120));
    EXPECT_EQ(chat->inputArea()->inputView(), InputView::Keyboard);
    EXPECT_EQ(chat->getUnreadCount(), 0);
    EXPECT_FALSE(chat->unreadBalloon()->isVisible());

    // The remark of another friend leaves the title; this friend's changes it.
    auto other = std::make_shared<UserEntity>();
    other->setUser_uid(kOtherFriend);
    other->setNickname(QStringLiteral("Otto"));
    NotificationCenterFactory::friendRemarkChanged_POST(other);
    auto fayEntity = std::make_shared<UserEntity>();
    fayEntity->setUser_uid(kFriend);
    fayEntity->setNickname(QStringLiteral("Fay"));
    fayEntity->setFriendRemark(QStringLiteral("Fay from work"));
    settle();
    EXPECT_EQ(chat->titleLabel()->text(), QStringLiteral("Fay"));
    NotificationCenterFactory::friendRemarkChanged_POST(fayEntity);
    settle();
    EXPECT_EQ(chat->titleLabel()->text(), fayEntity->getNickNameWithRemark());

    // Blocking someone else keeps the chat; blocking this friend closes it.
    NotificationCenterFactory::blockUserComplete_POST(kOtherFriend);
    settle();
    EXPECT_EQ(nav->topViewController(), chat);
    NotificationCenterFactory::blockUserComplete_POST(kFriend);
    settle();
    EXPECT_NE(nav->topViewController(), chat);
    EXPECT_TRUE(IMClientManager::sharedInstance().currentFrontChattingUserUID().isEmpty());
}

TEST_F(FriendChatScreen, ResendFromTheChatGoesOutOnceAndForwardReachesAnotherFriend)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    PeerClient& otto = peer(kOtherFriend);
    auto failed = CVXMessage::createChatMsgEntity_OUTGO_TEXT(QStringLiteral("lost"), QStringLiteral("fp-lost"));
    failed->sendStatus = 2;
    messages()->putMessage(kFriend, failed);
    fay.sendCommonData(kMe, friendBody(kFriend, kMe, QStringLiteral("pass it on 😀")), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(kFriend)->count() == 2; }));

    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat && chat->textInput());
    EXPECT_EQ(MessageRows::statusLabel(*failed, chat->rowContext()).text, QStringLiteral("消息发送失败!"));
    chat->textInput()->reSend(failed);
    chat->textInput()->reSend(failed);
    ASSERT_TRUE(testsupport::runUntil([&] { return fay.messagesOfTypeu(3).size() == 1; }));
    settle();
    EXPECT_EQ(fay.messagesOfTypeu(3).size(), 1) << "a resend never goes out twice";
    EXPECT_EQ(chat->messagesModel()->rowCount(), int(messages()->getMessages(kFriend)->count()));

    // The mark is kept with the message: nor does the chat opened again, nor
    // the stored row read afresh, send it once more.
    auto storedMark = [&] {
        int mark = -1;
        MyDataBase::inDatabase([&](SqliteConnection& c) {
            auto rs = c.executeQuery("SELECT resent FROM chat_msg WHERE finger_print_of_protocal = ?", { "fp-lost" });
            if (rs && rs->next())
                mark = int(rs->longForColumn(0));
        });
        return mark;
    };
    ASSERT_TRUE(testsupport::runUntil([&] { return storedMark() == 1; }));
    nav->popViewController(false);
    settle();
    chat = openChat();
    ASSERT_TRUE(chat && chat->textInput());
    chat->textInput()->reSend(failed);
    settle();
    EXPECT_EQ(fay.messagesOfTypeu(3).size(), 1);

    int code = -1;
    const CVXMessage::Ptr incoming = chat->getChattingDatasList().at(1);
    chat->textInput()->forward(incoming, 0, kOtherFriend, QStringLiteral("Otto"), [&](int c) { code = c; });
    ASSERT_TRUE(testsupport::runUntil([&] { return otto.messagesOfTypeu(3).size() == 1; }));
    EXPECT_TRUE(QJsonDocument::fromJson(otto.messagesOfTypeu(3).first().value("dataContent").toString().toUtf8())
            .object()
            .value("m")
            .toString()
            .startsWith(QStringLiteral("pass it on")));
    ASSERT_TRUE(testsupport::runUntil([&] { return code == 0; }));
}

TEST_F(FriendChatScreen, AFailedPictureShowsFailedAndLoadsAgainWhenItsRowShowsAgain)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    fay.sendCommonData(kMe, friendBody(kFriend, kMe, QStringLiteral("late.jpg"), 1), 3);
    ASSERT_TRUE(friendSendsLines(30, 31));
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    QListView* list = listOf(chat);
    const CVXMessage::Ptr picture = chat->getChattingDatasList().first();

    // The servlet has no such picture yet: the row shows the failure picture.
    list->verticalScrollBar()->setValue(0);
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return chat->mediaPictureFor(*picture) == ChatRootViewController::failedImagePicture(); }));
    testsupport::screenshot(window->contentView(), QStringLiteral("friend-chat-picture-failed"));
    files->putBinary(QStringLiteral("th_late.jpg"), png(QColor(200, 60, 60)));
    settle();
    EXPECT_EQ(chat->mediaPictureFor(*picture), ChatRootViewController::failedImagePicture())
        << "no retry while the row stays on screen";

    // Scrolled out and back in, the row tries once more.
    chat->scrollToBottomAnimated(false);
    list->verticalScrollBar()->setValue(0);
    ASSERT_TRUE(testsupport::runUntil([&] {
        const QImage shown = chat->mediaPictureFor(*picture);
        return !shown.isNull() && shown != ChatRootViewController::failedImagePicture();
    }));
}

TEST_F(FriendChatScreen, TheKeyboardRaisesTheInputAndTheListShowsItsNewestRow)
{
    loginMe();
    ASSERT_TRUE(friendSendsLines(30, 30));
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    auto* composer = chat->inputArea()->composer();
    EXPECT_EQ(composer->placeHolder(), BasicTool::localizedString(QStringLiteral("new_message")));
    EXPECT_NE(composer->placeHolder(), QStringLiteral("new_message"));

    // The screen listens while shown: without the composer's focus a keyboard
    // is ignored; with it, the input rises above the keyboard and the list
    // shows its newest row.
    CVXMessagesKeyboardController* keyboard = chat->inputArea()->keyboardController();
    EXPECT_TRUE(keyboard->isListening());
    QWidget* screen = chat->view()->window();
    const QRectF panel(screen->mapToGlobal(QPoint(0, screen->height() - 300)), QSizeF(390, 300));
    QListView* list = listOf(chat);
    list->verticalScrollBar()->setValue(0);
    keyboard->keyboardDidShow(panel);
    EXPECT_EQ(chat->inputArea()->keyboardRaise(), 0);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    testsupport::LogCapture log;
    screen->activateWindow();
    QApplication::setActiveWindow(screen);
    composer->setFocus();
    ASSERT_TRUE(testsupport::runUntil([&] { return composer->hasFocus(); }));
    EXPECT_TRUE(chat->isLastCellVisible()) << "the composer's focus shows the newest row";
    list->verticalScrollBar()->setValue(0);
    keyboard->keyboardDidShow(panel);
    EXPECT_EQ(chat->inputArea()->keyboardRaise(), 300);
    EXPECT_TRUE(log.contains(QStringLiteral("【CVX-SW】本次软键盘变为打开！！！")));
    settle();
    EXPECT_TRUE(chat->isLastCellVisible());

    // A drag on the list puts the keyboard away.
    keyboard->keyboardDidHide(QRectF(screen->mapToGlobal(QPoint(0, screen->height())), QSizeF(390, 300)));
    EXPECT_EQ(chat->inputArea()->keyboardRaise(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("【CVX-SW】本次软键盘变为隐藏！！！")));
    testsupport::screenshot(window->contentView(), QStringLiteral("friend-chat-composer"));
}

namespace {
// The friend chat that records the long presses its subclasses act on.
class PressRecordingChat : public ChatViewController {
public:
    using ChatViewController::ChatViewController;
    QList<int> bubbleRows;
    QList<CVXMessage::Ptr> avatarMessages;

protected:
    void didLongPressCell(int row, const QPointF&) override { bubbleRows << row; }
    bool handleAvatarLongPressForMessage(const CVXMessage::Ptr& message) override
    {
        avatarMessages << message;
        return ChatViewController::handleAvatarLongPressForMessage(message);
    }
};
} // namespace

TEST_F(FriendChatScreen, LongPressesOnTheBubbleAndTheAvatarReportOnceWhenTheyLast)
{
    loginMe();
    friendSays(QStringLiteral("hold me"));
    ASSERT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(kFriend)->count() == 1; }));
    ViewControllerFactory::setMaker(QStringLiteral("ChatViewController"), [](const ScreenArguments& args) {
        return new PressRecordingChat(args.values.value(0).toString(), args.values.value(1).toString());
    });
    auto* chat = static_cast<PressRecordingChat*>(openChat());
    ASSERT_TRUE(chat);
    QListView* list = listOf(chat);
    list->doItemsLayout();
    const QModelIndex row = chat->messagesModel()->index(0);
    const QRect rect = list->visualRect(row);
    const MessageCellGeometry g = chat->cellDelegate()->geometryFor(*chat->getChattingDatasList().at(0), rect.width());
    const QPoint bubble = rect.topLeft() + g.bubble.center().toPoint();
    const QPoint avatar = rect.topLeft() + g.avatarContainer.center().toPoint();

    testsupport::VirtualTime time;
    // Too short a press is a tap; 0.3 s on the bubble is a long press,
    // reported once and not followed by a tap.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, bubble);
    time.advance(200);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, bubble);
    EXPECT_TRUE(chat->bubbleRows.isEmpty());
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, bubble);
    time.advance(300);
    time.advance(500);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, bubble);
    EXPECT_EQ(chat->bubbleRows, QList<int>({ 0 }));

    // The avatar needs 0.35 s and hands its row's message on; the root does
    // nothing with it.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, avatar);
    time.advance(300);
    EXPECT_TRUE(chat->avatarMessages.isEmpty());
    time.advance(50);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, avatar);
    ASSERT_EQ(chat->avatarMessages.size(), 1);
    EXPECT_EQ(chat->avatarMessages.first()->text, QStringLiteral("hold me"));
    EXPECT_FALSE(chat->ChatRootViewController::handleAvatarLongPressForMessage(chat->avatarMessages.first()));
    EXPECT_EQ(chat->bubbleRows.size(), 1);
}

TEST_F(FriendChatScreen, TheMorePanelShowsItsIconsAndUnknownItemsOrBadPicturesAnswerWithAlerts)
{
    loginMe();
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    kmMoreMenuView* panel = chat->inputArea()->moreMenu();
    ASSERT_GE(panel->shareMenuItems().size(), 7);
    for (const kmMoreMenuItem& item : panel->shareMenuItems())
        EXPECT_FALSE(item.normalIconImage.isNull()) << item.title.toStdString();
    chat->inputArea()->setInputView(InputView::MorePanel);
    testsupport::screenshot(window->contentView(), QStringLiteral("friend-chat-more-panel"));
    chat->inputArea()->hideBottomBox();

    // The red packet (last) asks the red packets' send sheet, which the
    // router answers for while none is installed.
    const kmMoreMenuItem redPacket = panel->shareMenuItems().last();
    EXPECT_EQ(redPacket.title, QStringLiteral("红包"));
    EXPECT_EQ(redPacket.actionId, 11);
    EXPECT_EQ(
        ChatViewController::createRedPacketIcon().pixelColor(60, 10).rgb(), QColor::fromRgbF(0.9, 0.28, 0.22).rgb());
    panel->didSelecteMoreMenuItem(redPacket, panel->shareMenuItems().size() - 1);
    ASSERT_NE(nav->topViewController(), chat);
    EXPECT_EQ(nav->topViewController()->objectName(), QStringLiteral("RedPacketSendSheetView"));
    nav->popViewController(false);
    settle();
    chat->inputArea()->hideBottomBox();

    panel->didSelecteMoreMenuItem(kmMoreMenuItem { {}, {}, {}, 99 }, 0);
    auto* info = qobject_cast<AlertController*>(window->topMostViewController());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->alertTitle(), BasicTool::localizedString(QStringLiteral("general_tip")));
    EXPECT_EQ(info->message(), QStringLiteral("此功能暂未开放，敬请关注！"));
    info->dismissViewController(false);
    settle();

    // A quote whose picture name is not a plain file name opens nothing.
    auto quoting = CVXMessage::createChatMsgEntity_INCOME_TEXT(
        QStringLiteral("Fay"), QStringLiteral("see"), QDateTime::currentDateTime(), kFriend);
    quoting->quote_type = 1;
    quoting->quote_fp = QStringLiteral("not-in-this-chat");
    quoting->quote_content = QStringLiteral("../../secret.jpg");
    chat->showChatImagesBrowser(quoting, true);
    auto* warning = qobject_cast<AlertController*>(window->topMostViewController());
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->alertTitle(), BasicTool::localizedString(QStringLiteral("general_warn")));
    EXPECT_EQ(warning->message(), QStringLiteral("无效的图片消息内容！"));
}
