#include "chat/messages/views/CVXMessagesTypingIndicatorFooterView.h"

#include "chat/ChatViewUtilities.h"

#include <QPainter>

CVXMessagesTypingIndicatorFooterView::CVXMessagesTypingIndicatorFooterView(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QColor bubble = cvx::messageBubbleLightGrayColor();
    configure(cvx::colorByDarkening(bubble, 0.3), bubble, true);
}

void CVXMessagesTypingIndicatorFooterView::configure(
    const QColor& ellipsisColor, const QColor& bubbleColor, bool shouldDisplayOnLeft)
{
    ellipsis_ = ellipsisColor;
    bubble_ = bubbleColor;
    onLeft_ = shouldDisplayOnLeft;
    update();
}

QRect CVXMessagesTypingIndicatorFooterView::bubbleRect() const
{
    const int x = onLeft_ ? kBubbleInset : width() - kBubbleInset - kBubbleSize.width();
    return QRect(QPoint(x, (height() - kBubbleSize.height()) / 2), kBubbleSize);
}

void CVXMessagesTypingIndicatorFooterView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect bubble = bubbleRect();
    MessagesBubbleImage { bubble_, bubble_, onLeft_ }.paint(painter, bubble, false);
    // Three dots from the indicator's inset, centred on the bubble's height.
    constexpr int kDot = 7;
    constexpr int kGap = 5;
    const int span = 3 * kDot + 2 * kGap;
    const int x0 = onLeft_ ? kIndicatorInset : width() - kIndicatorInset - span;
    painter.setPen(Qt::NoPen);
    painter.setBrush(ellipsis_);
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QRectF(x0 + i * (kDot + kGap), bubble.center().y() - kDot / 2.0, kDot, kDot));
}
