#include "chat/messages/model/media/MediaViewPainting.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <qdrawutil.h>

namespace mediaview {

QImage tinted(const QImage& image, const QColor& colour)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRectF(QPointF(0, 0), out.deviceIndependentSize()), colour);
    return out;
}

void drawAspectFill(QPainter& p, const QRectF& rect, const QImage& picture)
{
    if (picture.isNull())
        return;
    const QSizeF scaled = picture.deviceIndependentSize().scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
    p.save();
    p.setClipRect(rect, Qt::IntersectClip);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(rect.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), picture);
    p.restore();
}

void drawRoundedPicture(QPainter& p, const QRectF& rect, const QImage& picture, double radius, bool bordered)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect, radius, radius);
    p.setClipPath(clip);
    drawAspectFill(p, rect, picture);
    p.setClipping(false);
    if (bordered) {
        p.setPen(QPen(kBorderGrey, 0.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(rect.adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
    }
    p.restore();
}

QFont systemFont(int pixelSize)
{
    QFont font;
    font.setPixelSize(pixelSize);
    return font;
}

void drawLabel(QPainter& p, const QRectF& rect, const QString& text, const QColor& colour, int fontSize)
{
    const QFont font = systemFont(fontSize);
    p.save();
    p.setFont(font);
    p.setPen(colour);
    const QString line = QFontMetricsF(font).elidedText(text, Qt::ElideMiddle, rect.width());
    p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
    p.restore();
}

void drawStretched(QPainter& p, const QRectF& rect, const QImage& picture, const QMargins& capInsets)
{
    if (picture.isNull() || rect.isEmpty())
        return;
    p.save();
    // The border painter works in whole units: draw at the rect's origin.
    p.translate(rect.topLeft());
    const QRect target(QPoint(0, 0), rect.size().toSize());
    qDrawBorderPixmap(&p, target, capInsets, QPixmap::fromImage(picture));
    p.restore();
}

} // namespace mediaview
