#include "app/TabIcons.h"

#include "ui/HostPalette.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QIcon TabIcons::icon(const QString& name)
{
    const bool selected = name.endsWith(QLatin1String("_selected"));
    const QColor color = selected ? hostpalette::blue58 : hostpalette::coolGrey57;
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 4);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    if (selected)
        p.setBrush(color.lighter(170));
    if (name.contains(QLatin1String("home"))) {
        QPainterPath house;
        house.moveTo(8, 24);
        house.lineTo(24, 8);
        house.lineTo(40, 24);
        house.lineTo(40, 40);
        house.lineTo(8, 40);
        house.closeSubpath();
        p.drawPath(house);
    } else if (name.contains(QLatin1String("discover"))) {
        p.drawEllipse(QRectF(8, 8, 32, 32));
        p.drawLine(QPointF(30, 18), QPointF(20, 30));
    } else if (name.contains(QLatin1String("cloud"))) {
        QPainterPath cloud;
        cloud.addEllipse(QRectF(6, 20, 18, 18));
        cloud.addEllipse(QRectF(14, 10, 22, 22));
        cloud.addEllipse(QRectF(26, 20, 16, 18));
        p.drawPath(cloud.simplified());
    } else if (name.contains(QLatin1String("msg"))) {
        p.drawRoundedRect(QRectF(6, 10, 36, 26), 6, 6);
        p.drawLine(QPointF(14, 36), QPointF(12, 44));
    } else {
        p.drawEllipse(QRectF(16, 6, 16, 16));
        p.drawRoundedRect(QRectF(8, 26, 32, 16), 8, 8);
    }
    return QIcon(pixmap);
}
