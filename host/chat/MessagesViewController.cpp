#include "chat/MessagesViewController.h"

#include "chat/messages/views/CVXMessagesLoadEarlierHeaderView.h"
#include "chat/messages/views/CVXMessagesTypingIndicatorFooterView.h"
#include "os/DispatchQueue.h"
#include "ui/HostPalette.h"
#include "ui/ListModel.h"

#include <QEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <limits>

MessagesViewController::MessagesViewController(QObject* parent)
    : ViewController(parent)
{
}

MessagesViewController::~MessagesViewController() = default;

QWidget* MessagesViewController::loadView()
{
    root_ = new QWidget;
    root_->setObjectName(QStringLiteral("chat"));
    root_->setAutoFillBackground(true);
    QPalette palette = root_->palette();
    palette.setColor(QPalette::Window, hostpalette::white);
    root_->setPalette(palette);
    column_ = new QVBoxLayout(root_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    topExtra_ = new QWidget(root_);
    topExtra_->setObjectName(QStringLiteral("chat.topExtra"));
    topExtra_->setFixedHeight(0);
    list_ = new MessageListView(root_);
    list_->setObjectName(QStringLiteral("chat.messageList"));
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFrameShape(QFrame::NoFrame);
    // A palette rather than a style sheet: a sheet on the list makes every
    // layout of its rows measure the scroll bars through the sheet's rules.
    setListBackground(hostpalette::coolGrey97);
    inputArea_ = new QWidget(root_);
    inputArea_->setObjectName(QStringLiteral("chat.inputArea"));
    auto* inputLayout = new QVBoxLayout(inputArea_);
    inputLayout->setContentsMargins(0, 0, 0, 0);
    loadEarlierHeader_ = new CVXMessagesLoadEarlierHeaderView(root_);
    loadEarlierHeader_->hide();
    loadEarlierHeader_->didPressLoadButton = [this] { didTapLoadEarlierMessagesButton(); };
    typingFooter_ = new CVXMessagesTypingIndicatorFooterView(root_);
    typingFooter_->hide();
    column_->addWidget(topExtra_);
    column_->addWidget(loadEarlierHeader_);
    column_->addWidget(list_, 1);
    column_->addWidget(typingFooter_);
    column_->addWidget(inputArea_);
    balloonButton_ = new QPushButton(root_);
    balloonButton_->setObjectName(QStringLiteral("chat.unreadBalloon"));
    balloonButton_->setStyleSheet(hostpalette::sheet(QStringLiteral(
        "QPushButton { background: @white; color: @blue50C; border-radius: 14px; padding: 4px 12px; }")));
    balloonButton_->hide();
    return root_;
}

void MessagesViewController::setListBackground(const QColor& colour)
{
    QPalette palette = list_->palette();
    palette.setColor(QPalette::Base, colour);
    list_->setPalette(palette);
}

void MessagesViewController::viewDidLoad()
{
    // The rows' owner (the chat's provider) keeps the window: the model
    // shows all of it and drops nothing itself.
    model_ = new ListModel(nullptr, { 100, std::numeric_limits<int>::max() }, this);
    delegate_ = new MessageCellDelegate(*this, this);
    delegate_->watch(model_);
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrollViewDidScroll(); });
    connect(balloonButton_, &QPushButton::clicked, this, [this] {
        finishReceivingMessageAnimated(true);
        resetUnreadCount();
    });
    setUnreadCount(0);
}

void MessagesViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    autoScrollsToMostRecentMessageForInit();
}

void MessagesViewController::autoScrollsToMostRecentMessageForInit()
{
    if (!automaticallyScrollsToMostRecentMessage)
        return;
    QPointer<MessagesViewController> weak(this);
    DispatchQueue::main().async([weak] {
        if (!weak)
            return;
        if (weak->automaticallyScrollsToMostRecentMessage_ignoreOnce)
            weak->automaticallyScrollsToMostRecentMessage_ignoreOnce = false;
        else
            weak->scrollToBottomAnimated(false);
    });
}

void MessagesViewController::finishSendingMessageAnimated(bool animated)
{
    refreshCollectionView();
    if (automaticallyScrollsToMostRecentMessage)
        scrollToBottomAnimated(animated);
}

void MessagesViewController::finishReceivingMessageAnimated(bool animated, bool forceDontScrollToBottom)
{
    setShowTypingIndicator(false);
    refreshCollectionView();
    if (!forceDontScrollToBottom && automaticallyScrollsToMostRecentMessage)
        scrollToBottomAnimated(animated);
}

void MessagesViewController::setShowTypingIndicator(bool show)
{
    if (show == showTypingIndicator_)
        return;
    showTypingIndicator_ = show;
    if (typingFooter_)
        typingFooter_->setVisible(show);
}

void MessagesViewController::setShowLoadEarlierMessagesHeader(bool show)
{
    if (show == showLoadEarlierHeader_)
        return;
    showLoadEarlierHeader_ = show;
    if (loadEarlierHeader_)
        loadEarlierHeader_->setVisible(show);
    refreshCollectionView();
}

void MessagesViewController::refreshCollectionView()
{
    if (list_)
        list_->viewport()->update();
}

void MessagesViewController::takeNewHeight()
{
    if (QLayout* input = inputArea_->layout())
        input->activate();
    column_->activate();
}

void MessagesViewController::scrollToBottomAnimated(bool)
{
    if (!list_ || !model_ || model_->rowCount() == 0)
        return;
    // The input area may have just grown (keyboard, composer): the list takes
    // its new height before it scrolls.
    takeNewHeight();
    list_->layOutAtBottom();
}

void MessagesViewController::layOutInPlace()
{
    if (!list_ || !model_ || model_->rowCount() == 0)
        return;
    takeNewHeight();
    list_->doItemsLayout();
}

void MessagesViewController::scrollToIndex(int row, bool)
{
    if (!list_ || !model_ || model_->rowCount() == 0)
        return;
    row = std::clamp(row, 0, model_->rowCount() - 1);
    list_->doItemsLayout();
    const QModelIndex index = model_->index(row);
    const bool tall = list_->visualRect(index).height() > list_->viewport()->height();
    list_->scrollTo(index, tall ? QAbstractItemView::PositionAtBottom : QAbstractItemView::PositionAtTop);
}

int MessagesViewController::getLastCellIndex() const
{
    return model_ ? model_->rowCount() - 1 : -1;
}

bool MessagesViewController::isLastCellVisible() const
{
    return isCellVisible(getLastCellIndex());
}

bool MessagesViewController::isCellVisible(int row) const
{
    if (!model_ || row < 0 || row >= model_->rowCount())
        return false;
    return list_->viewport()->rect().intersects(list_->visualRect(model_->index(row)));
}

void MessagesViewController::setUnreadCount(int count)
{
    balloon_.setUnreadCount(count);
    if (!balloonButton_)
        return;
    balloonButton_->setText(balloon_.text());
    balloonButton_->setVisible(!balloon_.isHidden());
    placeBalloon();
}

void MessagesViewController::placeBalloon()
{
    if (!balloonButton_ || balloonButton_->isHidden())
        return;
    balloonButton_->adjustSize();
    const QRect area = list_->geometry();
    balloonButton_->move(area.right() - balloonButton_->width() - 12, area.bottom() - balloonButton_->height() - 12);
    balloonButton_->raise();
}

double MessagesViewController::contentHeight() const
{
    const QScrollBar* bar = list_->verticalScrollBar();
    return bar->maximum() + list_->viewport()->height();
}

double MessagesViewController::contentOffset() const
{
    return list_->verticalScrollBar()->value();
}

void MessagesViewController::setContentOffset(double y)
{
    list_->verticalScrollBar()->setValue(int(y));
}

void MessagesViewController::scrollViewDidScroll()
{
    if (UnreadBalloon::readsBottom(contentOffset(), list_->viewport()->height(), contentHeight()))
        resetUnreadCount();
}

void MessagesViewController::pressStarted(const QPointF& point)
{
    pressAt_ = point;
    longPressed_ = false;
    longPress_.stop();
    const QModelIndex index = list_->indexAt(point.toPoint());
    const CVXMessage::Ptr message = MessageCellDelegate::messageAt(index);
    const QRect rect = list_->visualRect(index);
    const QPointF inRow = point - QPointF(rect.topLeft());
    const MessageCellGeometry::Hit hit = message && !message->isControl()
        ? delegate_->geometryFor(*message, rect.width()).hitTest(inRow)
        : MessageCellGeometry::Hit::Cell;
    if (hit != MessageCellGeometry::Hit::Bubble && hit != MessageCellGeometry::Hit::Avatar) {
        longPress_.setCallback([this, point] {
            longPressed_ = true;
            didLongPressBackground(point);
        });
        longPress_.start(kBubbleLongPressMs, false);
        return;
    }
    const int row = index.row();
    longPress_.setCallback([this, row, inRow, hit] {
        longPressed_ = true;
        if (hit == MessageCellGeometry::Hit::Avatar)
            didLongPressAvatar(row);
        else
            didLongPressCell(row, inRow);
    });
    longPress_.start(hit == MessageCellGeometry::Hit::Avatar ? kAvatarLongPressMs : kBubbleLongPressMs, false);
}

bool MessagesViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_ && event->type() == QEvent::Resize)
        placeBalloon();
    if (list_ && watched == list_->viewport() && event->type() == QEvent::MouseButtonPress)
        pressStarted(static_cast<QMouseEvent*>(event)->position());
    if (list_ && watched == list_->viewport() && event->type() == QEvent::MouseMove
        && (static_cast<QMouseEvent*>(event)->position() - pressAt_).manhattanLength() > kDragDistance)
        longPress_.stop();
    const bool release = list_ && watched == list_->viewport() && event->type() == QEvent::MouseButtonRelease;
    if (release)
        longPress_.stop();
    if (release && longPressed_) {
        // The press was reported as a long press; its release is no tap.
        longPressed_ = false;
    } else if (release && (static_cast<QMouseEvent*>(event)->position() - pressAt_).manhattanLength() > kDragDistance) {
        listDragEnded();
    } else if (release) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = list_->indexAt(mouse->position().toPoint());
        const CVXMessage::Ptr message = MessageCellDelegate::messageAt(index);
        const QRect rect = list_->visualRect(index);
        const QPointF point = mouse->position() - QPointF(rect.topLeft());
        if (message && !message->isControl() && !rowTapIntercepted(index.row(), point)) {
            switch (delegate_->geometryFor(*message, rect.width()).hitTest(point)) {
            case MessageCellGeometry::Hit::Avatar:
                didTapAvatar(index.row());
                break;
            case MessageCellGeometry::Hit::Bubble:
                didTapMessageBubble(index.row());
                break;
            case MessageCellGeometry::Hit::Quote:
                didTapQuote(index.row());
                break;
            case MessageCellGeometry::Hit::Cell:
                didTapCell(index.row(), point);
                break;
            }
        }
    }
    return ViewController::eventFilter(watched, event);
}
