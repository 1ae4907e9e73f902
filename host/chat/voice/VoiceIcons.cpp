#include "chat/voice/VoiceIcons.h"

#include "ui/HostPalette.h"

#include <QPainter>
#include <QPainterPath>

namespace VoiceIcons {

QImage voiceIconWithSize(double size, const QColor& color)
{
    const int px = qMax(1, qRound(size));
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 28.0, size / 28.0);
    QPen pen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.drawEllipse(QPointF(14, 14), 11.5, 11.5);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(5.8, 12.8, 2.4, 2.4));
    pen.setWidthF(1.8);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF arcs[3][3] = {
        { { 10, 11 }, { 13.5, 14 }, { 10, 17 } },
        { { 13, 8 }, { 18, 14 }, { 13, 20 } },
        { { 16, 5 }, { 22.5, 14 }, { 16, 23 } },
    };
    for (const auto& arc : arcs) {
        QPainterPath path(arc[0]);
        path.quadTo(arc[1], arc[2]);
        p.drawPath(path);
    }
    return image;
}

void paintSpeaker(QPainter& p, const QRectF& rect, bool outgoing, int frame)
{
    const int waves = frame <= 0 ? 3 : qMin(frame, 3);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(rect.center());
    if (!outgoing)
        p.scale(-1, 1); // the incoming speaker faces right
    const double unit = rect.width() / 28.0;
    p.scale(unit, unit);
    const QColor colour(outgoing ? hostpalette::grey16 : hostpalette::grey35);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(6, 0), 2.2, 2.2);
    QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i < waves + 1; ++i) {
        const double r = 3.8 * i;
        p.drawArc(QRectF(6 - r, -r, 2 * r, 2 * r), 135 * 16, 90 * 16);
    }
    p.restore();
}

} // namespace VoiceIcons
