#include "chat/messages/model/media/CVXMessagesMediaPlaceholderView.h"

#include "chat/ChatIcons.h"
#include "chat/ChatViewUtilities.h"
#include "chat/messages/model/media/CVXMediaViewItem.h"
#include "os/Clock.h"
#include "ui/ActivityIndicatorView.h"

#include <QPainter>

namespace {
QColor markColour()
{
    return cvx::colorByDarkening(cvx::messageBubbleLightGrayColor(), 0.4);
}
} // namespace

QImage CVXMessagesMediaPlaceholderView::background(const QSizeF& size)
{
    QImage image = CVXMediaViewItem::canvas(size);
    image.fill(cvx::messageBubbleLightGrayColor());
    return image;
}

QImage CVXMessagesMediaPlaceholderView::viewWithActivityIndicator(const QSizeF& size, int step)
{
    return withActivityIndicator(background(size), step);
}

QImage CVXMessagesMediaPlaceholderView::withActivityIndicator(const QImage& view, int step)
{
    QImage image = view;
    QPainter p(&image);
    const QSizeF size = image.deviceIndependentSize();
    // The app's turning indicator, small.
    ActivityIndicatorView::paintSpokes(p, QPointF(size.width() / 2, size.height() / 2), markColour(), step, 0.6);
    return image;
}

int CVXMessagesMediaPlaceholderView::currentActivityStep()
{
    return int((Clock::current().nowMs() / kActivityStepMs) % kActivitySteps);
}

QImage CVXMessagesMediaPlaceholderView::viewWithAttachmentIcon(const QSizeF& size)
{
    QImage image = background(size);
    QPainter p(&image);
    const QSize icon(32, 32);
    // The attachment icon tinted with the darkened grey.
    QImage tinted = cvx::defaultAccessoryImage(icon);
    QPainter t(&tinted);
    t.setCompositionMode(QPainter::CompositionMode_SourceIn);
    t.fillRect(QRectF(QPointF(0, 0), QSizeF(icon)), markColour());
    t.end();
    p.drawImage(
        QRectF(QPointF((size.width() - icon.width()) / 2, (size.height() - icon.height()) / 2), QSizeF(icon)), tinted);
    return image;
}
