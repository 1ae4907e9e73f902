#include "chat/messages/CVXMessagesKeyboardController.h"

#include "chat/messages/views/CVXMessagesComposerTextView.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

qreal KeyboardFollowing::overlap(qreal listBottom, qreal safeAreaBottom, qreal keyboardTop)
{
    return qMax<qreal>(0, listBottom + safeAreaBottom - keyboardTop);
}

CVXMessagesKeyboardController::CVXMessagesKeyboardController(
    CVXMessagesComposerTextView* textView, QWidget* contextView, QObject* parent)
    : QObject(parent)
    , textView_(textView)
    , contextView_(contextView)
{
}

CVXMessagesKeyboardController::~CVXMessagesKeyboardController() = default;

void CVXMessagesKeyboardController::beginListeningForKeyboard()
{
    if (listening_)
        return;
    listening_ = true;
    QInputMethod* panel = QGuiApplication::inputMethod();
    connect(panel, &QInputMethod::visibleChanged, this, &CVXMessagesKeyboardController::inputPanelChanged);
    connect(panel, &QInputMethod::keyboardRectangleChanged, this, &CVXMessagesKeyboardController::inputPanelChanged);
}

void CVXMessagesKeyboardController::endListeningForKeyboard()
{
    if (!listening_)
        return;
    listening_ = false;
    disconnect(QGuiApplication::inputMethod(), nullptr, this, nullptr);
    visible_ = false;
    frame_ = QRectF();
}

void CVXMessagesKeyboardController::inputPanelChanged()
{
    QInputMethod* panel = QGuiApplication::inputMethod();
    const QRectF rect = panel->keyboardRectangle();
    if (panel->isVisible())
        keyboardDidShow(rect);
    else
        keyboardDidHide(rect);
}

void CVXMessagesKeyboardController::keyboardDidShow(const QRectF& endFrameGlobal)
{
    if (!listening_)
        return;
    visible_ = true;
    frame_ = endFrameGlobal;
    report(endFrameGlobal);
}

void CVXMessagesKeyboardController::keyboardDidHide(const QRectF& endFrameGlobal)
{
    if (!listening_)
        return;
    visible_ = false;
    report(endFrameGlobal);
}

void CVXMessagesKeyboardController::report(const QRectF& endFrameGlobal)
{
    if (endFrameGlobal.isNull() || !contextView_ || !keyboardDidChangeFrame)
        return;
    const QPointF topLeft = contextView_->mapFromGlobal(endFrameGlobal.topLeft());
    keyboardDidChangeFrame(QRectF(topLeft, endFrameGlobal.size()));
}

void CVXMessagesKeyboardController::panEnded()
{
    if (textView_)
        textView_->clearFocus();
    QGuiApplication::inputMethod()->hide();
    if (gestureComplete)
        gestureComplete();
}
