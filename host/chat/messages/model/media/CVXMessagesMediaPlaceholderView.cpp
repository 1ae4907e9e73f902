#include "chat/messages/model/media/CVXMessagesMediaPlaceholderView.h"

#include "chat/ChatIcons.h"
#include "chat/ChatViewUtilities.h"
#include "chat/messages/model/media/CVXMediaViewItem.h"

#include <QPainter>
#include <QtMath>

namespace {
QImage background(const QSizeF& size)
{
    QImage image = CVXMediaViewItem::canvas(size);
    image.fill(cvx::messageBubbleLightGrayColor());
    return image;
}

QColor markColour()
{
    return cvx::colorByDarkening(cvx::messageBubbleLightGrayColor(), 0.4);
}
} // namespace

QImage CVXMessagesMediaPlaceholderView::viewWithActivityIndicator(const QSizeF& size)
{
    QImage image = background(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A small spinner at rest: twelve spokes fading round the circle.
    const QPointF centre(size.width() / 2, size.height() / 2);
    QColor spoke = markColour();
    for (int i = 0; i < 12; ++i) {
        spoke.setAlphaF(0.25 + 0.75 * i / 11.0);
        p.setPen(QPen(spoke, 2, Qt::SolidLine, Qt::RoundCap));
        const double a = qDegreesToRadians(30.0 * i);
        p.drawLine(centre + QPointF(4 * qCos(a), 4 * qSin(a)), centre + QPointF(9 * qCos(a), 9 * qSin(a)));
    }
    return image;
}

QImage CVXMessagesMediaPlaceholderView::viewWithAttachmentIcon(const QSizeF& size)
{
    QImage image = background(size);
    QPainter p(&image);
    const QSize icon(32, 32);
    // The attachment icon tinted with the darkened grey.
    QImage tinted = ChatIcons::image(QStringLiteral("file_type_unknow"), icon);
    QPainter t(&tinted);
    t.setCompositionMode(QPainter::CompositionMode_SourceIn);
    t.fillRect(QRectF(QPointF(0, 0), QSizeF(icon)), markColour());
    t.end();
    p.drawImage(QRectF(QPointF((size.width() - icon.width()) / 2, (size.height() - icon.height()) / 2), QSizeF(icon)),
                tinted);
    return image;
}
