#include "chat/ChatRootViewController.h"

#include "app/LanguageManager.h"
#include "chat/ChatHistorySource.h"
#include "chat/chat_root/ChatMediaItems.h"
#include "chat/chat_root/ChatMessageActions.h"
#include "chat/chat_root/ChatMessageRemoval.h"
#include "chat/chat_root/ChatRedPackets.h"
#include "chat/chat_root/ChatTextInput.h"
#include "chat/chat_root/Quote4InputWrapper.h"
#include "chat/face/FaceData.h"
#include "chat/media/RedPacketBubble.h"
#include "chat/messages/CVXMessagesInputArea.h"
#include "chat/messages/CVXMessagesKeyboardController.h"
#include "chat/messages/model/media/CVXMediaViewItem.h"
#include "chat/messages/model/media/CVXMessagesMediaPlaceholderView.h"
#include "chat/messages/views/CVXMessagesComposerTextView.h"
#include "chat/shortvideo/ShortVideoPlayViewController.h"
#include "chat/shortvideo/ShortVideoRecordedDTO.h"
#include "chat/voice/CVXAudioMediaItem.h"
#include "chat/voice/HoldToTalkController.h"
#include "im/base/BasicTool.h"
#include "im/base/FileTool.h"
#include "im/base/FileWork.h"
#include "im/client/QueryFriendInfoAsync.h"
#include "im/files/BigFileUploadManager.h"
#include "im/files/FileDownloadHelper.h"
#include "im/files/ReceivedShortVideoHelper.h"
#include "im/files/SafeFileName.h"
#include "im/files/SendImageHelper.h"
#include "im/providers/GroupsMessagesProvider.h"
#include "im/store/ContactMeta.h"
#include "im/store/FileMeta.h"
#include "im/store/LocationMeta.h"
#include "im/store/RedPacketMediaItem.h"
#include "media/MediaAccess.h"
#include "os/Clock.h"
#include "os/DispatchQueue.h"
#include "os/NotificationCenter.h"
#include "os/Timer.h"
#include "screens/LocationUtils.h"
#include "screens/ViewControllerFactory.h"
#include "screens/photobrowser/PhotoBrowserViewController.h"
#include "ui/HostPalette.h"
#include "ui/ListModel.h"
#include "ui/NavigationController.h"

#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>

Q_LOGGING_CATEGORY(lcChatRoot, "tolvana.chat.root")

namespace {
constexpr int kImage = 1;
const QSizeF kImageBubble(140, 140);

} // namespace

ChatRootViewController::ChatRootViewController(QObject* parent)
    : MessagesViewController(parent)
{
    chat_.chatType = -1;
}

ChatRootViewController::~ChatRootViewController()
{
    NotificationCenter::defaultCenter().removeObservers(this);
    unbindMessages();
}

bool ChatRootViewController::messageCanBeRevoke(const CVXMessage::Ptr& message) const
{
    return MessageMenuRules::canRevoke(message.get(), Clock::current().now());
}

bool ChatRootViewController::messageIsNotTimeoutForRevoke(const CVXMessage::Ptr& message)
{
    return message && MessageMenuRules::isNotTimeoutForRevoke(*message, Clock::current().now());
}

void ChatRootViewController::refreshNavTitle()
{
    setTitle(toName_);
    if (auto* label = view()->findChild<QLabel*>(QStringLiteral("chat.title")))
        label->setText(toName_);
}

double ChatRootViewController::rowInsetLeft() const
{
    return actions_ && actions_->multiSelectMode() ? ChatMessageActions::kMultiSelectInset : 0;
}

int ChatRootViewController::checkBoxMark(const CVXMessage& message) const
{
    return actions_ ? int(actions_->setupMultiSelectCheckboxOnCell(message)) : 0;
}

void ChatRootViewController::didLongPressCell(int row, const QPointF& point)
{
    sw_collectionViewDidLongPressCellAtIndexPath(row, point);
}

void ChatRootViewController::sw_collectionViewDidLongPressCellAtIndexPath(int row, const QPointF& touchLocation)
{
    Q_UNUSED(touchLocation);
    if (actions_)
        actions_->didLongPressRow(row);
}

void ChatRootViewController::didLongPressBackground(const QPointF& point)
{
    if (actions_)
        actions_->showEditMenu(point);
}

bool ChatRootViewController::rowTapIntercepted(int row, const QPointF& pointInRow)
{
    if (!actions_ || !actions_->multiSelectMode())
        return false;
    // The check boxes stand in the room kept free left of the rows.
    if (pointInRow.x() < rowInsetLeft()) {
        actions_->onCheckboxTap(messageAtRow(row));
        return true;
    }
    return actions_->onMultiSelectCellTap(row);
}

void ChatRootViewController::viewDidLoad()
{
    MessagesViewController::viewDidLoad();
    connect(messagesModel(), &ListModel::pageLoaded, this, [this](ListPageRequest::Direction direction, int count) {
        if (direction == ListPageRequest::Direction::Before)
            completeOlderPage(count);
    });
    setSenderId(BasicTool::getLocalUserUid());
    setSenderDisplayName(LanguageManager::sharedManager().localizedString(QStringLiteral("general_me")));
    // The quote rows name the quoted sender as the quote bar does. The rule
    // lives in this screen's own row context, so it goes with the screen.
    chat_.quoteNick = [this](const QString& uid, const QString& nick) {
        return Quote4InputWrapper::getQuoteNick(chat_.chatType, chat_.toId, uid, nick);
    };
    layout_.setMinimumLineSpacing(15);
    layout_.setIncomingAvatarViewSize(QSizeF(kChatAvatarSize, kChatAvatarSize));
    layout_.setOutgoingAvatarViewSize(QSizeF(kChatAvatarSize, kChatAvatarSize));
    layout_.bubbleSizeCalculator().setMediaSize([](const CVXMessage& m) {
        if (m.msgType == 2)
            return CVXAudioMediaItem::kDisplaySize;
        if (m.msgType == 10) // a red packet
            return RedPacketBubble::kDisplaySize;
        const CVXMediaViewItem* item = ChatMediaItems::itemOf(m);
        return item ? item->mediaViewDisplaySize() : kImageBubble;
    });
    layout_.bubbleSizeCalculator().setFaceLookup(
        [](const QString& code) { return FaceDataProvider::shared().getFaceWithDesc(code) != nullptr; });
    inputArea_ = new CVXMessagesInputArea(inputAreaContainer());
    inputArea_->setObjectName(QStringLiteral("chat.input"));
    inputArea_->setFixedHeight(inputArea_->areaHeight());
    inputAreaContainer()->layout()->addWidget(inputArea_);
    QPointer<ChatRootViewController> weak(this);
    // The area's first report, when it is shown, only repeats the height set
    // above: a chat opened at a message (a search hit) is laid out there and
    // stays there until the area really grows.
    inputArea_->heightChanged = [weak, last = inputArea_->areaHeight()](int height) mutable {
        if (!weak)
            return;
        weak->inputArea_->setFixedHeight(height);
        const bool grew = height != last;
        last = height;
        if (!grew)
            weak->layOutInPlace();
        else if (weak->automaticallyScrollsToMostRecentMessage)
            weak->scrollToBottomAnimated(false);
    };
    // The input area follows the on-screen keyboard (listening while the
    // screen is shown); the list shows its newest row when the keyboard opens
    // and when the composer takes the focus.
    inputArea_->keyboardDidShow = [weak] {
        if (weak)
            weak->scrollToBottomAnimated(true);
    };
    inputArea_->composerDidBeginEditing = [weak] {
        if (weak && weak->automaticallyScrollsToMostRecentMessage)
            weak->scrollToBottomAnimated(true);
    };
    holdToTalk_ = new HoldToTalkController(inputArea_, view());
    holdToTalk_->processVoiceMessageSend = [weak](const QString& fileName) {
        if (weak)
            weak->processVoiceMessageSend(fileName);
    };
    inputArea_->didPressVoiceButton = [weak] {
        if (weak)
            weak->holdToTalk_->didPressLeftButton();
    };
    inputArea_->willShowFaceBoard = [weak] {
        if (weak)
            weak->holdToTalk_->leaveVoiceMode();
    };
    openers_.playVoice = [weak](const CVXMessage::Ptr& message) {
        if (CVXAudioMediaItem* voice = message ? CVXAudioMediaItem::itemFor(*message) : nullptr; weak && voice)
            voice->onPlayButton(weak);
    };
    // A short video recorded from this chat comes back by notification.
    NotificationCenter::defaultCenter().addObserver(
        ShortVideoRecordedDTO::kNotificationRecordCompleteShortVideo, nullptr,
        [weak](const Notification& note) {
            if (weak)
                weak->shortVideoRecordComplete(note.userInfo);
        },
        this);
    const QString placeholder = BasicTool::localizedString(QStringLiteral("new_message"));
    inputArea_->composer()->setPlaceHolder(placeholder);
    inputArea_->composer()->setAccessibleName(placeholder);
    actions_ = std::make_unique<ChatMessageActions>(*this);
    removal_ = std::make_unique<ChatMessageRemoval>(*this);
    redPackets_ = std::make_unique<ChatRedPackets>(*this);
    QPointer<ChatRootViewController> self(this);
    openers_.openRedPacket = [self](const CVXMessage::Ptr& message) {
        if (self)
            self->redPackets_->handleRedPacketTapped(message);
    };
    setListBackground(hostpalette::grey96);
    QPalette grey = view()->palette();
    grey.setColor(QPalette::Window, hostpalette::grey96);
    view()->setPalette(grey);
}

ListRow ChatRootViewController::toRow(const CVXMessage::Ptr& message)
{
    CVXAudioMediaItem::itemFor(*message);
    return ChatHistorySource::rowOf(message);
}

void ChatRootViewController::startTextInput()
{
    textInput_ = std::make_unique<ChatTextInput>(inputArea_, chat_.chatType, chat_.toId, toName_);
    QPointer<ChatRootViewController> weak(this);
    textInput_->didSendText = [weak](int) {
        if (weak)
            weak->finishSendingMessage();
    };
    textInput_->sendImageFile = [weak](const QString& fileName, int chatType, const QString& toId,
                                    const QString& toName, bool forward, const QString& tag, ChatTextInput::Done done) {
        if (weak)
            weak->processImagePickerCompleteImpl(fileName, chatType, toId, toName, forward, tag, std::move(done));
    };
}

void ChatRootViewController::bindMessages(
    const MessagesProvider::ListPtr& list, const std::shared_ptr<MessagesProvider>& provider)
{
    unbindMessages();
    list_ = list;
    provider_ = provider;
    if (!list_)
        return;
    for (const CVXMessage::Ptr& m : list_->getDataList())
        MessageRows::prepare(*m);
    QPointer<ChatRootViewController> weak(this);
    follower_
        = makeObserver(IndexedObserverCallback([weak](const QVariant& kind, const QVariant& extra, qsizetype index) {
              if (weak)
                  weak->onListChanged(kind.toInt(), extra, index);
          }));
    rebind();
    if (!provider_)
        return;
    ChatHistorySource::Screen screen;
    screen.prepare = [](const CVXMessage::Ptr& message) {
        MessageRows::prepare(*message);
        // A voice message's row plays through its player item.
        CVXAudioMediaItem::itemFor(*message);
    };
    screen.beforeOlderRows = [weak] {
        if (weak)
            weak->notePlaceBeforeOlderRows();
    };
    screen.pageDropped = [weak] {
        // Rows left the top while the page was read: asked again from the new top.
        DispatchQueue::main().async([weak] {
            if (!weak)
                return;
            weak->refreshing_ = false;
            weak->scrollViewDidScroll();
        });
    };
    messagesModel()->setSource(std::make_shared<ChatHistorySource>(provider_, chat_.toId, std::move(screen)));
    provider_->whenNewestPageIn(chat_.toId, [weak, bound = std::weak_ptr<MessagesProvider::List>(list_)] {
        if (weak && weak->binding_ && weak->list_ == bound.lock())
            weak->showNewestPage();
    });
}

void ChatRootViewController::showNewestPage()
{
    // As the rows present when the list was bound.
    for (const CVXMessage::Ptr& m : list_->getDataList())
        MessageRows::prepare(*m);
    rebind();
    if (!doHighlightOnceMessage() && automaticallyScrollsToMostRecentMessage)
        scrollToBottomAnimated(false);
}

void ChatRootViewController::rebind()
{
    // The list calls its observers in the order they were added: the model
    // takes a change first, so the follower scrolls over rows that are there.
    list_->removeObserver(follower_);
    binding_.reset();
    binding_ = std::make_unique<ObservableListBinding<CVXMessage::Ptr>>(*list_, messagesModel(), toRow);
    list_->addObserver(follower_);
}

void ChatRootViewController::unbindMessages()
{
    binding_.reset();
    if (list_ && follower_)
        list_->removeObserver(follower_);
    follower_ = {};
}

QList<CVXMessage::Ptr> ChatRootViewController::getChattingDatasList() const
{
    return list_ ? list_->getDataList() : QList<CVXMessage::Ptr>();
}

void ChatRootViewController::onListChanged(int kind, const QVariant& extra, qsizetype index)
{
    const CVXMessage::Ptr message = extra.value<CVXMessage::Ptr>();
    if (message)
        MessageRows::prepare(*message);
    const bool added = kind == ChangeKind::Added;
    if (message && added && message->msgType == 90)
        systemNoticeArrived();
    // A member's claim notice: that packet is asked again (an own claim
    // asked already).
    if (message && added && redPackets_ && !message->isOutgoing())
        if (const QString packetId = ChatListFollow::claimedRedPacketId(*message); !packetId.isEmpty())
            redPackets_->refreshRedPacketStatusById(packetId);
    const int rows = messagesModel()->rowCount();
    collectionView()->doItemsLayout();
    // The model holds a new last row already, below the view: whether the
    // reader was at the bottom is told by the row that was last before it.
    const int newestBefore = added && index == rows - 1 ? rows - 2 : rows - 1;
    switch (ChatListFollow::decide(message.get(), added, rows, isCellVisible(newestBefore))) {
    case ChatListFollow::Action::ReloadKeepPlace:
        finishReceivingMessageAnimated(true, true);
        return;
    case ChatListFollow::Action::ReloadAndScroll:
        finishReceivingMessageAnimated(true);
        break;
    case ChatListFollow::Action::CountUnread:
        addUnreadCount(1);
        refreshCollectionView();
        break;
    case ChatListFollow::Action::Nothing:
        return;
    }
}

MessageRowMetrics ChatRootViewController::metricsFor(const CVXMessage& m) const
{
    MessageRowMetrics metrics;
    metrics.cellTopLabelHeight = MessageRows::timeLabelHeight(m);
    if (m.isControl())
        return metrics;
    metrics.cellNicknameLabelHeight = MessageRows::nicknameHeight(m, chat_);
    metrics.cellBottomLabelHeight = MessageRows::statusHeight(m, chat_);
    metrics.quoteContainerTopGap = MessageRows::quoteTopGap(m, chat_);
    metrics.quoteContainerHeight = MessageRows::quoteHeight(m, chat_);
    metrics.quoteIconContainerWidth = MessageRows::quoteIconWidth(m, chat_);
    return metrics;
}

QImage ChatRootViewController::avatarFor(const CVXMessage& message) const
{
    return avatarImageFor(message);
}

QString ChatRootViewController::localImagePath(const QString& fileName)
{
    if (!ChatImagesBrowser::isPlainFileName(fileName))
        return {};
    const QString path = SendImageHelper::getSendPicSavedDirHasSlash() + fileName;
    return QFileInfo::exists(path) ? path : QString();
}

QString ChatRootViewController::getImageMessageDownloadURL(const QString& fileName) const
{
    return SendImageHelper::getImageDownloadURL(fileName, false);
}

QImage ChatRootViewController::mediaImageFor(const CVXMessage& message) const
{
    if (redPackets_)
        redPackets_->rowShown(message);
    if (auto packet = std::dynamic_pointer_cast<RedPacketMediaItem>(message.media))
        return RedPacketBubble::draw(*packet);
    const CVXMediaViewItem* found = ChatMediaItems::itemOf(message);
    if (!found)
        return {};
    auto* item = const_cast<CVXMediaViewItem*>(found);
    if (const MediaPicture source = mediaPictureOf(message); !source.key.isEmpty())
        setItemPicture(*item, loadMediaPicture(source, message.msgType == kImage));
    const QImage view = item->mediaView();
    if (!view.isNull())
        return view;
    keepPlaceholdersTurning();
    return item->mediaPlaceholderView();
}

void ChatRootViewController::keepPlaceholdersTurning() const
{
    placeholderPainted_ = true;
    if (!placeholderTimer_) {
        placeholderTimer_ = std::make_unique<Timer>([this] {
            if (!placeholderPainted_) {
                placeholderTimer_->stop();
                return;
            }
            placeholderPainted_ = false;
            if (QListView* list = collectionView())
                list->viewport()->update();
        });
    }
    if (!placeholderTimer_->isActive())
        placeholderTimer_->start(CVXMessagesMediaPlaceholderView::kActivityStepMs);
}

QImage ChatRootViewController::mediaPictureFor(const CVXMessage& message) const
{
    const MediaPicture source = mediaPictureOf(message);
    return source.key.isEmpty() ? QImage() : loadMediaPicture(source, message.msgType == kImage);
}

ChatRootViewController::MediaPicture ChatRootViewController::mediaPictureOf(const CVXMessage& message) const
{
    // The local file is not looked for here: a missing one loads as a null
    // image, and the download is used instead.
    MediaPicture picture;
    switch (message.msgType) {
    case kImage:
        // Names come from peers: only a plain file name is asked for.
        if (!ChatImagesBrowser::isPlainFileName(message.text))
            break;
        picture.key = message.text;
        if (isOutgoingMessage(message))
            picture.localPath = SendImageHelper::getSendPicSavedDirHasSlash() + message.text;
        picture.url = SendImageHelper::getImageDownloadURL(QStringLiteral("th_") + message.text, false);
        break;
    case 6: {
        const auto video = FileMeta::fromJSON(message.text);
        if (!video || !ChatImagesBrowser::isPlainFileName(video->fileName))
            break;
        const QString thumb = ReceivedShortVideoHelper::constructShortVideoThumbName_localSaved(video->fileName);
        picture.key = thumb;
        picture.localPath = SafeFileName::pathIn(ReceivedShortVideoHelper::getReceivedFileSavedDir(), thumb);
        picture.url = ReceivedShortVideoHelper::getShortVideoThumbDownloadURL(thumb, video->fileMd5);
        break;
    }
    case 7: {
        const auto card = ContactMeta::fromJSON(message.text);
        if (!card || card->uid.isEmpty())
            break;
        picture.url = card->type != 0 ? FileDownloadHelper::getGroupAvatarDownloadURL(card->uid)
                                      : FileDownloadHelper::getUserAvatarDownloadURLExt(false, QString(), card->uid);
        picture.key = picture.url;
        break;
    }
    case 8: {
        const auto place = LocationMeta::fromJSON(message.text);
        if (!place || !ChatImagesBrowser::isPlainFileName(place->prewviewImgFileName))
            break;
        picture.key = place->prewviewImgFileName;
        picture.localPath = LocationUtils::getLocationPreviewFilePath(place->prewviewImgFileName);
        picture.url = LocationUtils::getPreviewImageDownloadURL(place->prewviewImgFileName, false);
        break;
    }
    default:
        break;
    }
    return picture;
}

QImage ChatRootViewController::loadMediaPicture(const MediaPicture& source, bool showsFailure) const
{
    const QString& key = source.key;
    if (const auto it = pictures_.constFind(key); it != pictures_.constEnd())
        return *it;
    // A failed picture shows as failed while its row stays on screen; once
    // the row has left the view, showing it again tries once more.
    if (failed_.contains(key))
        return showsFailure ? failedImagePicture() : QImage();
    if (loading_.contains(key))
        return {};
    if (!source.localPath.isEmpty()) {
        const QImage image(source.localPath);
        if (!image.isNull()) {
            pictures_.insert(key, image);
            return image;
        }
    }
    if (source.url.isEmpty())
        return {};
    // One load at a time per picture; a failed one is tried again the next
    // time the row shows.
    loading_.insert(key);
    QPointer<const ChatRootViewController> weak(this);
    FileDownloadHelper::loadChattingImgWithURL(
        source.url, QStringLiteral("chat-media"), [weak, key](bool ok, const QImage& image) {
            if (!weak)
                return;
            auto* self = const_cast<ChatRootViewController*>(weak.data());
            self->loading_.remove(key);
            if (ok && !image.isNull())
                self->pictures_.insert(key, image);
            else
                self->failed_.insert(key);
            self->refreshCollectionView();
        });
    return {};
}

void ChatRootViewController::setItemPicture(CVXMediaViewItem& item, const QImage& picture)
{
    auto* shown = dynamic_cast<CVXImageMediaItem*>(&item);
    if (shown && shown->image().cacheKey() != picture.cacheKey())
        shown->setImage(picture);
}

QImage ChatRootViewController::quoteImageFor(const CVXMessage& message) const
{
    const QString url = MessageRows::quoteRow(message, chat_).imageUrl;
    if (url.isEmpty())
        return {};
    if (const auto it = quotePictures_.constFind(url); it != quotePictures_.constEnd())
        return *it;
    quotePictures_.insert(url, QImage()); // one load per address
    QPointer<const ChatRootViewController> weak(this);
    FileDownloadHelper::loadChattingImgWithURL(
        url, QStringLiteral("chat-quote"), [weak, url](bool ok, const QImage& image) {
            if (!weak || !ok || image.isNull())
                return;
            auto* self = const_cast<ChatRootViewController*>(weak.data());
            self->quotePictures_.insert(url, image);
            self->refreshCollectionView();
        });
    return {};
}

QImage ChatRootViewController::failedImagePicture()
{
    static const QImage picture = [] {
        QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(hostpalette::coolGrey90);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(hostpalette::slate66, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(30, 34, 60, 48), 6, 6);
        p.drawPolyline(
            QPolygonF({ QPointF(36, 76), QPointF(52, 58), QPointF(64, 70), QPointF(72, 62), QPointF(84, 76) }));
        p.drawLine(QPointF(40, 94), QPointF(80, 24));
        return image;
    }();
    return picture;
}

void ChatRootViewController::forgetFailedPicturesOutOfView()
{
    if (failed_.isEmpty())
        return;
    QSet<QString> onScreen;
    const QListView* list = collectionView();
    const QRect area = list->viewport()->rect();
    const int first = list->indexAt(area.topLeft()).row();
    int last = list->indexAt(QPoint(area.left(), area.bottom())).row();
    if (last < 0)
        last = messagesModel()->rowCount() - 1;
    for (int row = std::max(first, 0); row <= last; ++row)
        if (const CVXMessage::Ptr m = MessageCellDelegate::messageAt(messagesModel()->index(row)))
            onScreen.insert(mediaPictureOf(*m).key);
    failed_.intersect(onScreen);
}

void ChatRootViewController::scrollViewDidScroll()
{
    MessagesViewController::scrollViewDidScroll();
    forgetFailedPicturesOutOfView();
    if (HistoryPaging::shouldLoad(
            contentOffset(), contentHeight(), collectionView()->viewport()->height(), refreshing_))
        onLoadMoreHistory();
}

void ChatRootViewController::onLoadMoreHistory()
{
    if (refreshing_) {
        qCInfo(lcChatRoot) << "a page of history is loading; request dropped";
        return;
    }
    // Older pages wait for the newest one.
    if (!provider_ || !list_ || provider_->newestPageComing(chat_.toId))
        return;
    refreshing_ = true;
    // The page is read through the database queue; the screen asks whenever the
    // reader reaches the top, as an empty page says nothing of what a later
    // one may find.
    messagesModel()->setHasOlder(true);
    messagesModel()->fetchOlder();
}

void ChatRootViewController::notePlaceBeforeOlderRows()
{
    // Asking for a row's place lays the list out only when a layout is still
    // pending, so the height before the page is the one the reader sees.
    ListModel* model = messagesModel();
    if (model->rowCount() > 0)
        collectionView()->visualRect(model->index(0));
    placeBeforeOlderRows_ = { contentOffset(), contentHeight() };
}

void ChatRootViewController::completeOlderPage(int added)
{
    QListView* view = collectionView();
    const auto [y0, h0] = placeBeforeOlderRows_;
    if (added > 0) {
        // The rows that will be in sight above the reader are measured first,
        // so the one layout below is final; measuring at the old offset would
        // measure rows the reader never sees there.
        if (auto* messages = qobject_cast<MessageListView*>(view))
            messages->measureRowsPutAbove(added, int(y0));
        view->QListView::doItemsLayout();
        setContentOffset(HistoryPaging::keptOffset(y0, h0, contentHeight()));
    }
    refreshing_ = false;
}

void ChatRootViewController::autoScrollsToMostRecentMessageForInit()
{
    if (doHighlightOnceMessage())
        return;
    MessagesViewController::autoScrollsToMostRecentMessageForInit();
}

bool ChatRootViewController::doHighlightOnceMessage()
{
    // No message asked for is the usual case: every page shown asks, with no line for it.
    const QString fp = highlightFp_;
    if (fp.isEmpty())
        return false;
    if (chat_.toId.isEmpty() || !provider_) {
        qCDebug(lcChatRoot) << "no chat to highlight a message in";
        return false;
    }
    // Kept until the newest page is in (the lookup would wait for it).
    if (chat_.chatType < 0 || chat_.chatType > 2 || provider_->newestPageComing(chat_.toId))
        return false;
    const auto found = provider_->findMessageByFingerPrintX(chat_.toId, fp);
    if (!found || !found->message)
        return false;
    found->message->highlightOnce = true;
    scrollToIndex(found->index, false);
    refreshCollectionView();
    highlightFp_.clear();
    return true;
}

int ChatRootViewController::rowOf(const CVXMessage& message) const
{
    const auto rows = getChattingDatasList();
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).get() == &message)
            return i;
    return -1;
}

CVXMessage::Ptr ChatRootViewController::messageAtRow(int row) const
{
    const auto rows = getChattingDatasList();
    return row >= 0 && row < rows.size() ? rows.at(row) : nullptr;
}

void ChatRootViewController::onAvatarLongPress(int row)
{
    // Ticking messages: an avatar's long press mentions nobody.
    if (actions_ && actions_->multiSelectMode())
        return;
    if (const CVXMessage::Ptr m = messageAtRow(row))
        handleAvatarLongPressForMessage(m);
}

void ChatRootViewController::showChatImagesBrowser(const CVXMessage::Ptr& message, bool clickedTheQuote)
{
    if (!message)
        return;
    CVXMessage::Ptr chosen = message;
    QString fileName = message->text;
    if (clickedTheQuote) {
        fileName = message->quote_content;
        // Only a message of this chat: the quote names it by fingerprint (a
        // group message by the fingerprint of the message it was sent as).
        const CVXMessage::Ptr quoted = quotedMessageOf(*message);
        chosen = quoted ? quoted : message;
        if (quoted && !quoted->text.isEmpty())
            fileName = quoted->text;
        else if (!quoted)
            chosen = nullptr;
    }
    if (fileName.isEmpty() || !ChatImagesBrowser::isPlainFileName(fileName)) {
        BasicTool::showAlertWarn(
            LanguageManager::sharedManager().localizedString(QStringLiteral("chat_image_invalid")), this);
        return;
    }
    browser_
        = ChatImagesBrowser::make(getChattingDatasList(), chosen, fileName, &ChatRootViewController::localImagePath,
            [this](const QString& name) { return getImageMessageDownloadURL(name); });
    PhotoBrowserViewController* viewer = nullptr;
    if (!browser_.items.isEmpty()) {
        QList<PhotoBrowserViewController::Item> items;
        for (const ChatImagesBrowser::Item& item : std::as_const(browser_.items))
            items.append({ item.localPath.isEmpty() ? QUrl(item.url) : QUrl::fromLocalFile(item.localPath),
                pictures_.value(item.fileName) });
        viewer = PhotoBrowserViewController::withItems(
            items, browser_.startIndex, [](const QUrl& url, std::function<void(const QImage&)> done) {
                // text-check: allow (log tag)
                FileDownloadHelper::loadChattingImgWithURL(url.toString(), QStringLiteral("查看图片消息"),
                    [done](bool ok, const QImage& image) { done(ok ? image : QImage()); });
            });
        QPointer<ChatRootViewController> weak(this);
        QPointer<PhotoBrowserViewController> shown(viewer);
        viewer->addAction(QStringLiteral("chat.imageBrowser.save"),
            LanguageManager::sharedManager().localizedString(QStringLiteral("chat_save_image")), [shown](int) {
                if (!shown)
                    return;
                const bool saved = !shown->image().isNull() && media::saveToAlbum(shown->image());
                BasicTool::showUserDefintToast(saved
                        ? LanguageManager::sharedManager().localizedString(QStringLiteral("general_save_ok"))
                        : LanguageManager::sharedManager().localizedString(QStringLiteral("general_save_failed")),
                    shown->view());
            });
        viewer->addAction(QStringLiteral("chat.imageBrowser.forward"),
            LanguageManager::sharedManager().localizedString(QStringLiteral("general_forward")), [weak](int index) {
                if (weak)
                    weak->forwardBrowsedImage(index);
            });
    } else {
        const QString local = localImagePath(fileName);
        viewer = PhotoBrowserViewController::withURL(
            local.isEmpty() ? QUrl(getImageMessageDownloadURL(fileName)) : QUrl::fromLocalFile(local));
    }
    viewer->setObjectName(QStringLiteral("chat.imageBrowser"));
    presentViewController(viewer, true);
}

void ChatRootViewController::forwardBrowsedImage(int index)
{
    if (index < 0 || index >= browser_.items.size() || !textInput_)
        return;
    const CVXMessage::Ptr message = browser_.items.at(index).message;
    dismissViewController(false);
    automaticallyScrollsToMostRecentMessage_ignoreOnce = true;
    // The native chooser, whose choice forwards the picture and says so.
    textInput_->chooseForwardTargetNatively(navigationController(), message);
}

void ChatRootViewController::setHighlightOnceMsgFingerprint(const QString& fingerprint)
{
    setHighlightOnceMsgFingerprintValue(fingerprint);
    if (isViewLoaded() && !fingerprint.isEmpty())
        doHighlightOnceMessage();
}

void ChatRootViewController::viewWillAppear(bool animated)
{
    MessagesViewController::viewWillAppear(animated);
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true);
}

void ChatRootViewController::didTapAvatar(int row)
{
    const CVXMessage::Ptr m = messageAtRow(row);
    if (!m)
        return;
    if (m->senderId == senderId())
        ViewControllerFactory::goUserViewController(navigationController());
    else
        QueryFriendInfoAsync::gotoWatchUserInfo(toId(), nullptr, navigationController(), view(), this);
}

void ChatRootViewController::viewDidAppear(bool animated)
{
    MessagesViewController::viewDidAppear(animated);
    inputArea_->keyboardController()->beginListeningForKeyboard();
    installShortVideoForward();
    actions_->screenDidAppear();
    // While shown, the rows of this chat's big-file and short-video uploads
    // follow their progress.
    QPointer<ChatRootViewController> weak(this);
    BigFileUploadManager::sharedInstance().setFileStatusChangedObserver([weak](const QVariant&, const QVariant& data) {
        if (weak)
            weak->uploadStatusChanged(data.toList().value(1).toString());
    });
}

void ChatRootViewController::uploadStatusChanged(const QString& fileMd5)
{
    if (!list_ || fileMd5.isEmpty())
        return;
    const QList<CVXMessage::Ptr> rows = list_->getDataList();
    for (qsizetype row = rows.size() - 1; row >= 0; --row) {
        const CVXMessage::Ptr& m = rows.at(row);
        if ((m->msgType == 5 || m->msgType == 6) && m->isOutgoing()) {
            if (const auto file = FileMeta::fromJSON(m->text); file && file->fileMd5 == fileMd5)
                list_->set(row, m);
        }
    }
}

void ChatRootViewController::viewDidDisappear(bool animated)
{
    BigFileUploadManager::sharedInstance().setFileStatusChangedObserver({});
    inputArea_->keyboardController()->endListeningForKeyboard();
    inputArea_->hideBottomBox();
    CVXAudioMediaItem::stopPlayRequestNotificatin_POST(QString::number(quintptr(this)));
    MessagesViewController::viewDidDisappear(animated);
}

void ChatRootViewController::listDragEnded()
{
    inputArea_->keyboardController()->panEnded();
}

void ChatRootViewController::viewWillDisappear(bool animated)
{
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(false);
    MessagesViewController::viewWillDisappear(animated);
    if (isBeingPoppedOrDismissed() && !deallocated_) {
        deallocated_ = true;
        deallocImpl();
    }
}

void ChatRootViewController::deallocImpl()
{
    actions_.reset();
    removal_.reset();
    redPackets_.reset();
    unbindMessages();
    textInput_.reset();
    if (provider_)
        provider_->trimWindow(chat_.toId);
}

void ChatRootViewController::installShortVideoForward()
{
    // The player opened from this chat forwards through the whole short-video
    // send: a local video may never have finished its upload, and the
    // chunk-status query keeps what the server holds from going up twice.
    QPointer<ChatRootViewController> weak(this);
    ShortVideoPlayViewController::setForwardSender(
        [weak](const TargetPtr& target, const QString& path, qint64, std::function<void(bool)> done) {
            if (!weak || !target) {
                done(false);
                return;
            }
            const QFileInfo file(path);
            auto send = [weak, target, path, name = file.fileName(), size = file.size(), done](const QString& md5) {
                if (!weak) {
                    done(false);
                    return;
                }
                weak->processShortVideoMessageSend(path, name, md5, size, target->targetChatType, target->targetId,
                    target->targetName, false, [done](int code) { done(code == 0); });
            };
            // Our video names carry their MD5: the file is hashed (in the
            // background) only when its name does not.
            const QString md5 = FileDownloadHelper::md5InMediaFileName(file.fileName());
            if (!md5.isEmpty())
                send(md5);
            else
                FileWork::run([path] { return FileTool::getFileMD5WithPath(path); }, send);
        });
}
