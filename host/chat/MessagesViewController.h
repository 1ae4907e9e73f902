#pragma once
// The base of every conversation screen: the message list (a list view over a
// model of the chat's messages, painted by MessageCellDelegate), a strip above
// it for the screen's own content, the place of the input area under it and
// the balloon that counts messages that arrived while the reader was scrolled
// up. It knows nothing of the IM protocol; subclasses supply the rows and act
// on taps. Widgets: "chat.topExtra", "chat.messageList", "chat.inputArea",
// "chat.unreadBalloon". Main thread only.
#include "chat/ChatListRules.h"
#include "chat/MessageCell.h"
#include "os/Timer.h"
#include "ui/ViewController.h"

#include <QPointer>

class CVXMessagesLoadEarlierHeaderView;
class CVXMessagesTypingIndicatorFooterView;
class ListModel;
class QPushButton;
class QVBoxLayout;

class MessagesViewController : public ViewController, public MessageRowSource {
    Q_OBJECT
public:
    explicit MessagesViewController(QObject* parent = nullptr);
    ~MessagesViewController() override;

    QString senderId() const { return chat_.senderId; }
    void setSenderId(const QString& id) { chat_.senderId = id; }
    QString senderDisplayName() const { return senderDisplayName_; }
    void setSenderDisplayName(const QString& name) { senderDisplayName_ = name; }

    bool automaticallyScrollsToMostRecentMessage = true;
    bool automaticallyScrollsToMostRecentMessage_ignoreOnce = false;

    QListView* collectionView() const { return list_; }
    ListModel* messagesModel() const { return model_; }
    MessageCellDelegate* cellDelegate() const { return delegate_; }
    QWidget* topExtraContainer() const { return topExtra_; }
    // Where the input area goes; empty until a screen puts one there.
    QWidget* inputAreaContainer() const { return inputArea_; }

    void finishSendingMessage() { finishSendingMessageAnimated(true); }
    void finishSendingMessageAnimated(bool animated);
    void finishReceivingMessage() { finishReceivingMessageAnimated(true); }
    void finishReceivingMessageAnimated(bool animated, bool forceDontScrollToBottom = false);
    // Redraws every row; sizes measured before stay (rows that changed were
    // dropped from the cache when they changed).
    void refreshCollectionView();
    void scrollToBottomAnimated(bool animated);
    void scrollToIndex(int row, bool animated);
    // Lays the rows out again at the list's present height, where the reader is.
    void layOutInPlace();
    int getLastCellIndex() const;
    bool isLastCellVisible() const;
    bool isCellVisible(int row) const;
    bool isOutgoingMessage(const CVXMessage& message) const { return message.senderId == chat_.senderId; }

    void setUnreadCount(int count);
    void resetUnreadCount() { setUnreadCount(0); }
    int getUnreadCount() const { return balloon_.getUnreadCount(); }
    void addUnreadCount(int count) { setUnreadCount(balloon_.getUnreadCount() + count); }
    QPushButton* unreadBalloon() const { return balloonButton_; }

    // The load-earlier header above the list and the typing footer under it;
    // both off at start (nothing in the app turns them on yet). They sit
    // outside the rows, so no row is measured again when they change.
    bool showTypingIndicator() const { return showTypingIndicator_; }
    void setShowTypingIndicator(bool show);
    bool showLoadEarlierMessagesHeader() const { return showLoadEarlierHeader_; }
    void setShowLoadEarlierMessagesHeader(bool show);
    CVXMessagesLoadEarlierHeaderView* loadEarlierHeader() const { return loadEarlierHeader_; }
    CVXMessagesTypingIndicatorFooterView* typingIndicatorFooter() const { return typingFooter_; }

    // MessageRowSource
    const MessageRowContext& rowContext() const override { return chat_; }
    MessagesFlowLayout& flowLayout() override { return layout_; }
    MessageRowMetrics metricsFor(const CVXMessage&) const override { return {}; }
    QImage avatarFor(const CVXMessage&) const override { return {}; }
    QImage mediaImageFor(const CVXMessage&) const override { return {}; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Taps on a row, by the part they hit.
    virtual void didTapAvatar(int row) { Q_UNUSED(row); }
    virtual void didTapMessageBubble(int row) { Q_UNUSED(row); }
    virtual void didTapQuote(int row) { Q_UNUSED(row); }
    virtual void didTapCell(int row, const QPointF& point)
    {
        Q_UNUSED(row);
        Q_UNUSED(point);
    }
    virtual void didTapLoadEarlierMessagesButton() { }
    // Long presses, reported once when the press has lasted: on the bubble
    // (0.3 s; the point in the row's coordinates) and on the avatar (0.35 s).
    virtual void didLongPressCell(int row, const QPointF& point)
    {
        Q_UNUSED(row);
        Q_UNUSED(point);
    }
    virtual void didLongPressAvatar(int row) { Q_UNUSED(row); }
    // A long press outside every bubble and avatar (the point in the list's
    // viewport): the screen's own edit menu.
    virtual void didLongPressBackground(const QPointF& point) { Q_UNUSED(point); }
    // A tap on a row that the screen takes whole (multi-select mode ticks
    // the row wherever it is tapped); true when taken.
    virtual bool rowTapIntercepted(int row, const QPointF& pointInRow)
    {
        Q_UNUSED(row);
        Q_UNUSED(pointInRow);
        return false;
    }
    // A drag on the list ended (the keyboard and the bottom box close).
    virtual void listDragEnded() { }
    // The list moved; the base resets the unread count at the bottom.
    virtual void scrollViewDidScroll();
    // Once when the screen shows: scroll to the newest row unless told to keep
    // the place once.
    virtual void autoScrollsToMostRecentMessageForInit();
    // The colour behind the rows.
    void setListBackground(const QColor& colour);
    // The content height and offset of the list, in pixels.
    double contentHeight() const;
    double contentOffset() const;
    void setContentOffset(double y);

    MessageRowContext chat_;
    QString senderDisplayName_;
    MessagesFlowLayout layout_;

private:
    void placeBalloon();
    // The list takes the height the input area left it.
    void takeNewHeight();

    QWidget* root_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* topExtra_ = nullptr;
    MessageListView* list_ = nullptr;
    QWidget* inputArea_ = nullptr;
    QPushButton* balloonButton_ = nullptr;
    CVXMessagesLoadEarlierHeaderView* loadEarlierHeader_ = nullptr;
    CVXMessagesTypingIndicatorFooterView* typingFooter_ = nullptr;
    bool showTypingIndicator_ = false;
    bool showLoadEarlierHeader_ = false;
    ListModel* model_ = nullptr;
    MessageCellDelegate* delegate_ = nullptr;
    UnreadBalloon balloon_;
    void pressStarted(const QPointF& point);
    static constexpr int kDragDistance = 10;
    static constexpr int kBubbleLongPressMs = 300;
    static constexpr int kAvatarLongPressMs = 350;
    QPointF pressAt_;
    Timer longPress_;
    bool longPressed_ = false;
};
