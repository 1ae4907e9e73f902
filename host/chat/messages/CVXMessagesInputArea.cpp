#include "chat/messages/CVXMessagesInputArea.h"

#include "chat/face/FaceBoardView.h"
#include "chat/messages/CVXMessagesKeyboardController.h"
#include "chat/messages/views/CVXMessagesComposerTextView.h"
#include "chat/messages/views/CVXMessagesInputToolbar.h"
#include "chat/more/kmMoreMenuView.h"
#include "os/Log.h"
#include "ui/ApplicationWindow.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextDocument>
#include <cmath>

qreal InputAreaRules::growth(qreal oldHeight, qreal newHeight)
{
    const qreal dy = newHeight - oldHeight;
    return std::abs(dy) < kIgnoredGrowth ? 0 : dy;
}

qreal InputAreaRules::toolbarHeight(qreal current, qreal dy, qreal preferredDefault, qreal maximum)
{
    qreal height = qMax(current + dy, preferredDefault);
    if (maximum >= 0)
        height = qMin(height, qMax(maximum, preferredDefault));
    return height;
}

CVXMessagesInputArea::CVXMessagesInputArea(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("inputArea"));
    toolbar_ = new CVXMessagesInputToolbar(this);
    FaceBoardConfig config = FaceBoardConfig::defaultConfig(ApplicationWindow::kHeight);
    config.emojiLineCount = 4;
    config.emojiColumnCount = 7;
    faceBoard_ = new FaceBoardView(config, FaceDataProvider::shared().faces(), this);
    faceBoard_->hide();
    more_ = new kmMoreMenuView(this);
    more_->hide();
    toolbarHeight_ = toolbar_->getPreferredDefaultHeight();

    toolbar_->didPressLeftBarButton = [this] {
        if (didPressVoiceButton)
            didPressVoiceButton();
    };
    toolbar_->didPressLeftBarButton2 = [this] {
        const InputView next = InputAreaRules::afterFaceButton(inputView_);
        if (next == InputView::FaceBoard && willShowFaceBoard)
            willShowFaceBoard();
        setInputView(next);
        composer()->setFocus();
    };
    toolbar_->didPressRightBarButton = [this] { setInputView(InputAreaRules::afterRightButton(inputView_)); };
    composer()->viewport()->installEventFilter(this);
    composer()->installEventFilter(this);
    connect(composer()->document(), &QTextDocument::contentsChanged, this, [this] {
        composer()->document()->setTextWidth(composer()->viewport()->width());
        composerContentChanged(composer()->document()->size().height());
    });
    contentHeight_ = composer()->document()->size().height();
    keyboard_ = new CVXMessagesKeyboardController(composer(), this, this);
    keyboard_->keyboardDidChangeFrame = [this](const QRectF& frame) {
        keyboardDidChangeFrame(QRectF(mapTo(window(), frame.topLeft().toPoint()), frame.size()));
    };
    // Dragging the list closes the keyboard and whatever stands in its place.
    keyboard_->gestureComplete = [this] { hideBottomBox(); };
    resize(ApplicationWindow::kWidth, areaHeight());
}

CVXMessagesComposerTextView* CVXMessagesInputArea::composer() const
{
    return toolbar_->textView();
}

void CVXMessagesInputArea::setInputView(InputView view)
{
    inputView_ = view;
    faceBoard_->setVisible(view == InputView::FaceBoard);
    more_->setVisible(view == InputView::MorePanel);
    toolbar_->setLeftButton2KeyboardStyle(view == InputView::FaceBoard);
    if (view == InputView::MorePanel)
        composer()->clearFocus();
    place();
}

void CVXMessagesInputArea::keyboardDidChangeFrame(const QRectF& frame)
{
    if (!composer()->hasFocus() && keyboardRaise_ == 0)
        return;
    const qreal h = KeyboardFollowing::overlap(window()->height(), 0, frame.top());
    keyboardRaise_ = KeyboardFollowing::toolbarRaise(h, 0);
    const bool hidden = KeyboardFollowing::isHidden(h);
    Log::debug(hidden ? QStringLiteral("【CVX-SW】本次软键盘变为隐藏！！！")
                      : QStringLiteral("【CVX-SW】本次软键盘变为打开！！！"));
    Log::debug(QStringLiteral("【CVX-SW】键盘顶部=%1，工具栏抬高=%2").arg(frame.top()).arg(keyboardRaise_));
    place();
    if (!hidden && keyboardDidShow)
        keyboardDidShow();
}

int CVXMessagesInputArea::areaHeight() const
{
    int box = inputView_ == InputView::Keyboard ? int(std::ceil(keyboardRaise_)) : 0;
    if (inputView_ == InputView::FaceBoard)
        box = kFaceBoardHeight;
    else if (inputView_ == InputView::MorePanel)
        box = kmMoreMenuView::kHeight;
    return int(std::ceil(toolbarHeight_)) + box;
}

void CVXMessagesInputArea::adjustToolbarHeightByDelta(qreal dy)
{
    qreal maximum = toolbar_->maximumHeight() == CVXMessagesInputToolbar::kNoMaximum ? -1 : toolbar_->maximumHeight();
    if (topLimit_ >= 0)
        maximum = maximum < 0 ? topLimit_ : qMin(maximum, topLimit_);
    const qreal height
        = InputAreaRules::toolbarHeight(toolbarHeight_, dy, toolbar_->getPreferredDefaultHeight(), maximum);
    if (height == toolbarHeight_)
        return;
    toolbarHeight_ = height;
    place();
}

void CVXMessagesInputArea::composerContentChanged(qreal newHeight)
{
    const qreal dy = InputAreaRules::growth(contentHeight_, newHeight);
    contentHeight_ = newHeight;
    if (dy != 0)
        adjustToolbarHeightByDelta(dy);
}

void CVXMessagesInputArea::finishSendingMessage()
{
    composer()->clear();
}

bool CVXMessagesInputArea::eventFilter(QObject* watched, QEvent* event)
{
    // A tap on the composer brings the keyboard back.
    if (watched == composer()->viewport() && event->type() == QEvent::MouseButtonPress
        && inputView_ != InputView::Keyboard)
        setInputView(InputView::Keyboard);
    if (watched == composer() && event->type() == QEvent::FocusIn && composerDidBeginEditing)
        composerDidBeginEditing();
    return QWidget::eventFilter(watched, event);
}

void CVXMessagesInputArea::resizeEvent(QResizeEvent*)
{
    place();
}

void CVXMessagesInputArea::place()
{
    const int h = int(std::ceil(toolbarHeight_));
    toolbar_->setGeometry(0, 0, width(), h);
    faceBoard_->setGeometry(0, h, width(), kFaceBoardHeight);
    more_->setGeometry(0, h, width(), kmMoreMenuView::kHeight);
    const int total = areaHeight();
    if (total == reportedHeight_)
        return;
    reportedHeight_ = total;
    setMinimumHeight(total);
    setMaximumHeight(total);
    if (heightChanged)
        heightChanged(total);
}
