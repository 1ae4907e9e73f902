// Pictures in the friend chat: a photo picked from the more panel shows at
// once with its upload state, goes to the image servlet and then to the
// friend, whose copy comes back as a thumbnail from the servlet; a failed
// upload stays failed until one resend delivers it; a forward sends the
// picture already on the server; the browser swipes through the chat's
// pictures and forwards the one shown. Also the list's load-earlier header and
// typing footer.
#include "FriendChatFixture.h"
#include "chat/chat_root/ChatTextInput.h"
#include "chat/messages/CVXMessagesInputArea.h"
#include "chat/messages/views/CVXMessagesLoadEarlierHeaderView.h"
#include "chat/messages/views/CVXMessagesTypingIndicatorFooterView.h"
#include "chat/more/ChatMoreTargets.h"
#include "chat/more/kmMoreMenuView.h"
#include "chat/tests/TargetChooserSteps.h"
#include "companions/CompanionScreens.h"
#include "im/client/ChatDataHelper.h"
#include "im/core/Protocal.h"
#include "im/files/FileDownloadHelper.h"
#include "im/files/SendImageHelper.h"
#include "im/providers/MessagesProvider.h"
#include "screens/SWImagePickerPlatform.h"
#include "screens/photobrowser/PhotoBrowserViewController.h"

#include <QDir>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTest>

using namespace friendchat;

namespace {

// The camera and the album hand over the pictures the test gives them.
class PickerPlatform : public SWImagePickerPlatform {
public:
    QList<QImage> pictures;
    Access cameraAccess() override { return Access::Authorized; }
    void requestCameraAccess(std::function<void(bool)> answer) override { answer(true); }
    Access photoAccess() override { return Access::Authorized; }
    void requestPhotoAccess(std::function<void(Access)> answer) override { answer(Access::Authorized); }
    bool hasCamera() override { return true; }
    void presentCamera(ViewController*, std::function<void(std::optional<QImage>)> done) override
    {
        done(pictures.value(0));
    }
    void presentAlbum(ViewController*, const AlbumOptions&, std::function<void(const AlbumResult&)> done) override
    {
        done(AlbumResult { false, pictures, {} });
    }
    void saveToLibrary(const QImage&, std::function<void(const QString&)> done) override { done({}); }
    void presentCrop(ViewController*, const QImage& image, std::function<void(const QImage&)> done) override
    {
        done(image);
    }
    void exportVideo(const QString&, std::function<void(const VideoExport&)> done) override { done({}); }
    void openAppSettings() override { }
};

QImage photo(const QColor& from, const QColor& to)
{
    QImage image(1200, 900, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1200, 900);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPoint(850, 300), 120, 120);
    return image;
}

QJsonObject bodyOf(const QJsonObject& packet)
{
    return QJsonDocument::fromJson(packet.value("dataContent").toString().toUtf8()).object();
}

class ChatImages : public FriendChatScreen {
protected:
    void SetUp() override
    {
        FriendChatScreen::SetUp();
        // The hosted screens the app installs beside the native ones, so that
        // an opener reaching one of them is seen doing so.
        CompanionScreens::install();
        SWImagePickerPlatform::setCurrent(&picker);
    }
    void TearDown() override
    {
        SWImagePickerPlatform::setCurrent(nullptr);
        FriendChatScreen::TearDown();
    }

    void tapMoreItem(ChatViewController* chat, int actionId)
    {
        kmMoreMenuView* panel = chat->inputArea()->moreMenu();
        panel->didSelecteMoreMenuItem(kmMoreMenuItem { {}, {}, {}, actionId }, 0);
    }

    // Upload states seen on the chat's row changes, in order.
    QList<int> followUploadStates(const QString& uid)
    {
        auto states = std::make_shared<QList<int>>();
        watcher = makeObserver(IndexedObserverCallback([states](const QVariant&, const QVariant& extra, qsizetype) {
            if (const auto m = extra.value<CVXMessage::Ptr>(); m && m->msgType == 1 && m->isOutgoing()
                && (states->isEmpty() || states->last() != m->sendStatusSecondary))
                states->append(m->sendStatusSecondary);
        }));
        messages()->getMessages(uid)->addObserver(watcher);
        seen = states;
        return {};
    }

    PickerPlatform picker;
    ObserverHandle watcher;
    std::shared_ptr<QList<int>> seen;
};

} // namespace

TEST_F(ChatImages, APickedPhotoShowsUploadsAndReachesTheFriendWhoseCopyComesFromTheServlet)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    picker.pictures = { photo(QColor(30, 120, 200), QColor(250, 170, 60)) };
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    followUploadStates(kFriend);

    tapMoreItem(chat, ChatMoreTargets::Camera);
    ASSERT_TRUE(testsupport::runUntil([&] { return fay.messagesOfTypeu(3).size() == 1; }));
    const CVXMessage::Ptr sent = chat->getChattingDatasList().last();
    EXPECT_EQ(sent->msgType, 1);
    EXPECT_TRUE(sent->text.endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(*seen, (QList<int> { 1, 2, 3 })) << "made with 1, uploading, uploaded";
    EXPECT_EQ(ui.sentSounds, 1);
    ASSERT_EQ(files->uploads(QStringLiteral("MsgImageUploader")).size(), 1);
    EXPECT_EQ(files->uploads(QStringLiteral("MsgImageUploader")).first().fields.value("file_name"), sent->text);
    const QJsonObject body = bodyOf(fay.messagesOfTypeu(3).first());
    EXPECT_EQ(body.value("ty").toInt(), 1);
    EXPECT_EQ(body.value("m").toString(), sent->text);
    ASSERT_TRUE(testsupport::runUntil([&] { return sent->sendStatus == 1; })) << "acknowledged";
    EXPECT_TRUE(MessageRows::statusLabel(*sent, chat->rowContext()).isEmpty());
    ASSERT_TRUE(testsupport::runUntil([&] { return !chat->mediaPictureFor(*sent).isNull(); }));
    EXPECT_EQ(chat->mediaPictureFor(*sent).size(), QSize(1000, 750)) << "the sender shows its own file";

    // The friend shows the picture from the servlet: its thumbnail, at most 200 wide.
    bool loaded = false;
    QImage thumbnail;
    FileDownloadHelper::loadChattingImgWithURL(
        SendImageHelper::getImageDownloadURL(QStringLiteral("th_") + sent->text, false), QStringLiteral("test"),
        [&](bool ok, const QImage& image) {
            loaded = ok;
            thumbnail = image;
        });
    ASSERT_TRUE(testsupport::runUntil([&] { return loaded; }));
    EXPECT_EQ(thumbnail.width(), 200);

    // And sends it back: this side shows the same picture.
    fay.sendCommonData(kMe, friendBody(kFriend, kMe, sent->text, 1), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->messagesModel()->rowCount() == 2; }));
    const CVXMessage::Ptr back = chat->getChattingDatasList().last();
    EXPECT_FALSE(back->isOutgoing());
    ASSERT_TRUE(testsupport::runUntil([&] { return !chat->mediaPictureFor(*back).isNull(); }));
    // A tap on the friend's picture opens it in the image browser.
    chat->didTapMessageBubble(back, false);
    auto* browser = qobject_cast<PhotoBrowserViewController*>(chat->presentedViewController());
    ASSERT_TRUE(browser);
    ASSERT_TRUE(testsupport::runUntil([&] { return !browser->image().isNull(); }));
    EXPECT_EQ(browser->image().size(), QSize(1000, 750)) << "the whole picture, not the thumbnail";
    browser->dismissViewController(false);

    // Two photos from the album: two messages, two uploads, one sound.
    picker.pictures
        = { photo(QColor(20, 160, 90), QColor(240, 240, 120)), photo(QColor(160, 40, 120), QColor(90, 200, 250)) };
    tapMoreItem(chat, ChatMoreTargets::Album);
    ASSERT_TRUE(testsupport::runUntil([&] { return fay.messagesOfTypeu(3).size() == 3; }));
    EXPECT_EQ(ui.sentSounds, 2);
    EXPECT_EQ(files->uploads(QStringLiteral("MsgImageUploader")).size(), 3);
    const auto rows = chat->getChattingDatasList();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_NE(rows.at(2)->fingerPrintOfProtocal, rows.at(3)->fingerPrintOfProtocal);
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return !chat->mediaPictureFor(*rows.at(2)).isNull() && !chat->mediaPictureFor(*rows.at(3)).isNull(); }));
    chat->scrollToBottomAnimated(false);
    chat->collectionView()->scrollToTop();
    testsupport::screenshot(window->contentView(), QStringLiteral("friend-chat-images"));
}

TEST_F(ChatImages, AFailedUploadShowsFailedAndOneResendDeliversItOnce)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat && chat->textInput());
    files->failUploads(QStringLiteral("MsgImageUploader"), fakehttp::Failure::Http500);

    chat->processImagePickerComplete(photo(QColor(200, 60, 60), QColor(40, 40, 40)), QStringLiteral("test"));
    ASSERT_TRUE(testsupport::runUntil([&] {
        return chat->messagesModel()->rowCount() == 1 && chat->getChattingDatasList().last()->sendStatusSecondary == 4;
    }));
    const CVXMessage::Ptr failed = chat->getChattingDatasList().last();
    EXPECT_EQ(failed->sendStatus, 2) << "never sent, so failed rather than sending";
    EXPECT_EQ(MessageRows::statusLabel(*failed, chat->rowContext()).text, QStringLiteral("文件上传失败!"));
    settle();
    EXPECT_TRUE(fay.messagesOfTypeu(3).isEmpty());
    chat->scrollToBottomAnimated(false);
    testsupport::screenshot(window->contentView(), QStringLiteral("friend-chat-image-failed"));

    chat->textInput()->reSend(failed);
    chat->textInput()->reSend(failed);
    ASSERT_TRUE(testsupport::runUntil([&] { return fay.messagesOfTypeu(3).size() == 1; }));
    advance(3000);
    EXPECT_EQ(fay.messagesOfTypeu(3).size(), 1) << "a resend never goes out twice";
    EXPECT_EQ(bodyOf(fay.messagesOfTypeu(3).first()).value("m").toString(), failed->text);
    EXPECT_EQ(files->uploads(QStringLiteral("MsgImageUploader")).size(), 1);
    const CVXMessage::Ptr resent = chat->getChattingDatasList().last();
    EXPECT_NE(resent->fingerPrintOfProtocal, failed->fingerPrintOfProtocal);
    EXPECT_EQ(resent->sendStatusSecondary, 3);
    EXPECT_EQ(failed->sendStatusSecondary, 4) << "the failed message stays as it was";
}

// A picture the user sent is read from the file it was sent from: its row
// and the browser show that file, and nothing is downloaded for it, though the
// server holds another picture under its name.
TEST_F(ChatImages, AnOwnPictureIsShownFromItsOwnFileNotDownloaded)
{
    loginMe();
    const QColor own(220, 80, 60);
    const QColor served(50, 110, 220);
    const QString name = QStringLiteral("mine.jpg");
    QDir().mkpath(SendImageHelper::getSendPicSavedDir());
    ASSERT_TRUE(
        testsupport::writeFile(SendImageHelper::getSendPicSavedDirHasSlash() + name, testsupport::pngBytes(own, 300)));
    files->putBinary(QStringLiteral("th_") + name, png(served));
    files->putBinary(name, testsupport::pngBytes(served, 300));
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    const CVXMessage::Ptr sent = CVXMessage::createChatMsgEntity_OUTGO_IMAGE(name, Protocal::genFingerPrint());
    sent->sendStatus = 1;
    ChatDataHelper::addChatMessageData_outgoing(kFriend, sent);
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->messagesModel()->rowCount() == 1; }));
    const auto downloads = [&] {
        int n = 0;
        for (const fakehttp::Request& r : http->requests())
            n += QString::fromLatin1(r.target).contains(name) ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(testsupport::runUntil([&] { return !chat->mediaPictureFor(*sent).isNull(); }));
    const QImage row = chat->mediaPictureFor(*sent);
    EXPECT_EQ(row.pixelColor(row.width() / 2, row.height() / 2), own) << "the row shows another picture";

    chat->showChatImagesBrowser(sent, false);
    auto* browser = qobject_cast<PhotoBrowserViewController*>(chat->presentedViewController());
    ASSERT_TRUE(browser);
    ASSERT_TRUE(testsupport::runUntil([&] { return !browser->image().isNull(); }));
    EXPECT_EQ(browser->image().pixelColor(5, 5), own) << "the browser shows another picture";
    testsupport::drainEvents();
    EXPECT_EQ(downloads(), 0) << "the own picture was downloaded";
    browser->dismissViewController(false);
    settle();
}

TEST_F(ChatImages, TheBrowserSwipesThroughTheChatsPicturesAndForwardsOneWithoutUploading)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    PeerClient& otto = peer(kOtherFriend);
    const QColor colours[] = { QColor(220, 80, 60), QColor(60, 170, 90), QColor(50, 110, 220) };
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("p%1.jpg").arg(i);
        files->putBinary(QStringLiteral("th_") + name, png(colours[i]));
        files->putBinary(name, testsupport::pngBytes(colours[i], 300));
        fay.sendCommonData(kMe, friendBody(kFriend, kMe, name, 1), 3);
    }
    ASSERT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(kFriend)->count() == 3; }));
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat && chat->textInput());

    chat->showChatImagesBrowser(chat->getChattingDatasList().at(0), false);
    auto* browser = qobject_cast<PhotoBrowserViewController*>(chat->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->count(), 3);
    EXPECT_EQ(browser->currentIndex(), 0);
    ASSERT_TRUE(testsupport::runUntil([&] { return !browser->image().isNull(); })) << "loaded from the servlet";
    auto* picture = browser->view()->findChild<QLabel*>(QStringLiteral("photoBrowser.image"));
    auto swipe = [&](int dx) {
        const QPoint from = picture->rect().center();
        QTest::mousePress(picture, Qt::LeftButton, {}, from);
        QTest::mouseRelease(picture, Qt::LeftButton, {}, from + QPoint(dx, 0));
    };
    swipe(-150);
    EXPECT_EQ(browser->currentIndex(), 1);
    swipe(-150);
    swipe(-150);
    EXPECT_EQ(browser->currentIndex(), 2) << "the last picture stays";
    swipe(150);
    EXPECT_EQ(browser->currentIndex(), 1);
    ASSERT_TRUE(testsupport::runUntil([&] { return browser->image().pixelColor(5, 5) == colours[1]; }));
    EXPECT_EQ(
        browser->view()->findChild<QLabel*>(QStringLiteral("photoBrowser.index"))->text(), QStringLiteral("2 / 3"));
    testsupport::screenshot(window->contentView(), QStringLiteral("image-browser"));

    // Forward the shown picture: the browser closes, the list keeps its place
    // and the target chooser sends it to Otto with the file already on the server.
    const int uploadsBefore = int(files->uploads().size());
    browser->view()->findChild<QPushButton*>(QStringLiteral("chat.imageBrowser.forward"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !chat->presentedViewController(); }));
    EXPECT_TRUE(chat->automaticallyScrollsToMostRecentMessage_ignoreOnce);
    chooseOnlyTarget(qobject_cast<TargetChooseViewController*>(nav->topViewController()), TargetSource::Friend,
        QStringLiteral("Otto"));
    ASSERT_TRUE(testsupport::runUntil([&] { return otto.messagesOfTypeu(3).size() == 1; }));
    const QJsonObject body = bodyOf(otto.messagesOfTypeu(3).first());
    EXPECT_EQ(body.value("ty").toInt(), 1);
    EXPECT_EQ(body.value("m").toString(), QStringLiteral("p1.jpg"));
    EXPECT_EQ(int(files->uploads().size()), uploadsBefore) << "a forward uploads nothing";
    ASSERT_TRUE(testsupport::runUntil([&] { return ui.toasts.contains(QStringLiteral("info:转发完成")); }));
    const CVXMessage::Ptr forwarded = messages()->getMessages(kOtherFriend)->getDataList().last();
    EXPECT_EQ(forwarded->sendStatusSecondary, 3);
    EXPECT_EQ(forwarded->text, QStringLiteral("p1.jpg"));
}

TEST_F(ChatImages, TheLoadEarlierHeaderAndTypingFooterShowOutsideTheRows)
{
    loginMe();
    ASSERT_TRUE(friendSendsLines(3, 3, QStringLiteral("line %1 😀")));
    PeerClient& fay = peer(kFriend);
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    EXPECT_FALSE(chat->loadEarlierHeader()->isVisible());
    EXPECT_FALSE(chat->typingIndicatorFooter()->isVisible());
    chat->collectionView()->doItemsLayout();
    const int measured = chat->flowLayout().bubbleSizeCalculator().measureCount();

    chat->setShowLoadEarlierMessagesHeader(true);
    chat->setShowTypingIndicator(true);
    settle();
    EXPECT_TRUE(chat->loadEarlierHeader()->isVisible());
    EXPECT_EQ(chat->loadEarlierHeader()->height(), 32);
    EXPECT_EQ(chat->loadEarlierHeader()->loadButton()->text(), CVXMessagesLoadEarlierHeaderView::kTitle());
    EXPECT_TRUE(chat->typingIndicatorFooter()->isVisible());
    EXPECT_EQ(chat->typingIndicatorFooter()->height(), 46);
    EXPECT_TRUE(chat->typingIndicatorFooter()->displaysOnLeft());
    EXPECT_EQ(chat->typingIndicatorFooter()->bubbleRect().left(), 6);
    chat->collectionView()->doItemsLayout();
    EXPECT_EQ(chat->flowLayout().bubbleSizeCalculator().measureCount(), measured) << "no row measured again";
    // The header's tap loads nothing: paging follows the scrolling alone.
    chat->loadEarlierHeader()->loadButton()->click();
    EXPECT_FALSE(chat->isRefreshing());
    testsupport::screenshot(window->contentView(), QStringLiteral("friend-chat-header-footer"));

    // A message that arrives ends the typing.
    fay.sendCommonData(kMe, friendBody(kFriend, kMe, QStringLiteral("done typing")), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->messagesModel()->rowCount() == 4; }));
    EXPECT_FALSE(chat->showTypingIndicator());
    EXPECT_FALSE(chat->typingIndicatorFooter()->isVisible());
    EXPECT_TRUE(chat->showLoadEarlierMessagesHeader());
}
