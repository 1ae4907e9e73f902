#include "ui/SystemSymbol.h"

#include "ui/HostPalette.h"

#include <QPainter>
#include <QPainterPath>

QImage SystemSymbol::image(const QString& name, int pointSize, const QColor& tint)
{
    const qreal s = pointSize;
    QPainterPath stroke;
    QPainterPath fill;
    // Cleared out of the fill before the lines are drawn (a slash's gap).
    QPainterPath cut;
    if (name == QStringLiteral("plus")) {
        stroke.moveTo(s / 2, s * 0.12);
        stroke.lineTo(s / 2, s * 0.88);
        stroke.moveTo(s * 0.12, s / 2);
        stroke.lineTo(s * 0.88, s / 2);
    } else if (name == QStringLiteral("magnifyingglass")) {
        stroke.addEllipse(QPointF(s * 0.42, s * 0.42), s * 0.28, s * 0.28);
        stroke.moveTo(s * 0.62, s * 0.62);
        stroke.lineTo(s * 0.9, s * 0.9);
    } else if (name == QStringLiteral("chevron.left")) {
        stroke.moveTo(s * 0.66, s * 0.1);
        stroke.lineTo(s * 0.3, s * 0.5);
        stroke.lineTo(s * 0.66, s * 0.9);
    } else if (name == QStringLiteral("person.2.fill")) {
        // The one behind, then the one in front.
        fill.addEllipse(QPointF(s * 0.68, s * 0.3), s * 0.14, s * 0.14);
        fill.addRoundedRect(QRectF(s * 0.5, s * 0.5, s * 0.46, s * 0.34), s * 0.16, s * 0.16);
        fill.addEllipse(QPointF(s * 0.36, s * 0.34), s * 0.17, s * 0.17);
        fill.addRoundedRect(QRectF(s * 0.04, s * 0.56, s * 0.64, s * 0.38), s * 0.18, s * 0.18);
        fill.setFillRule(Qt::WindingFill);
    } else if (name == QStringLiteral("bell") || name == QStringLiteral("bell.slash")) {
        // The dome, its rim and the clapper below.
        fill.moveTo(s * 0.5, s * 0.1);
        fill.cubicTo(s * 0.28, s * 0.1, s * 0.24, s * 0.3, s * 0.24, s * 0.46);
        fill.lineTo(s * 0.24, s * 0.62);
        fill.lineTo(s * 0.14, s * 0.74);
        fill.lineTo(s * 0.86, s * 0.74);
        fill.lineTo(s * 0.76, s * 0.62);
        fill.lineTo(s * 0.76, s * 0.46);
        fill.cubicTo(s * 0.76, s * 0.3, s * 0.72, s * 0.1, s * 0.5, s * 0.1);
        fill.addEllipse(QPointF(s * 0.5, s * 0.83), s * 0.09, s * 0.09);
        fill.setFillRule(Qt::WindingFill);
        if (name == QStringLiteral("bell.slash")) {
            stroke.moveTo(s * 0.1, s * 0.08);
            stroke.lineTo(s * 0.9, s * 0.92);
            cut = stroke;
        }
    } else {
        return {};
    }
    // Twice the pixels, so the lines stay smooth on dense screens.
    QImage image(pointSize * 2, pointSize * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(2);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (!fill.isEmpty())
        p.fillPath(fill, tint);
    if (!cut.isEmpty()) {
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setPen(QPen(hostpalette::black, s * 0.24, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(cut);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (!stroke.isEmpty()) {
        // Medium weight: a tenth of the size.
        p.setPen(QPen(tint, s * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(stroke);
    }
    return image;
}
