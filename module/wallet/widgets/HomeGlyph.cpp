#include "HomeGlyph.h"

#include "DrawnIcon.h"
#include "kit/Palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

HomeGlyph::HomeGlyph(Kind kind, int size, QColor color, QWidget* parent)
    : DrawnSquare(size, color, parent)
    , kind_(kind)
{
}

QWidget* HomeGlyph::iconOrDrawn(const QString& path, Kind kind, int size, QColor color, QWidget* parent)
{
    return DrawnIcon::assetOr(path, size, parent, [&] { return new HomeGlyph(kind, size, color, parent); });
}

void HomeGlyph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = width();
    const qreal w = std::max<qreal>(1.3, s / 10);
    p.setPen(QPen(color_, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QRectF r = QRectF(rect()).adjusted(w, w, -w, -w);
    const QPointF c = r.center();
    switch (kind_) {
    case Kind::settings: {
        // A cog: a ring with six teeth.
        p.drawEllipse(c, r.width() * 0.18, r.width() * 0.18);
        const qreal inner = r.width() * 0.32, outer = r.width() * 0.5;
        for (int i = 0; i < 6; ++i) {
            const qreal a = i * M_PI / 3;
            p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * inner, c + QPointF(std::cos(a), std::sin(a)) * outer);
        }
        p.drawEllipse(c, inner, inner);
        break;
    }
    case Kind::allChains: {
        // Three linked rings.
        const qreal d = r.width() * 0.42;
        p.drawEllipse(QRectF(r.left(), r.top(), d, d));
        p.drawEllipse(QRectF(r.right() - d, r.top(), d, d));
        p.drawEllipse(QRectF(c.x() - d / 2, r.bottom() - d, d, d));
        break;
    }
    case Kind::close:
        p.drawLine(r.topLeft() + QPointF(s * 0.15, s * 0.15), r.bottomRight() - QPointF(s * 0.15, s * 0.15));
        p.drawLine(r.topRight() + QPointF(-s * 0.15, s * 0.15), r.bottomLeft() + QPointF(s * 0.15, -s * 0.15));
        break;
    case Kind::arrowDown: {
        QPainterPath v;
        v.moveTo(r.left() + r.width() * 0.15, r.top() + r.height() * 0.35);
        v.lineTo(c.x(), r.top() + r.height() * 0.7);
        v.lineTo(r.right() - r.width() * 0.15, r.top() + r.height() * 0.35);
        p.drawPath(v);
        break;
    }
    case Kind::send:
    case Kind::receive: {
        // An arrow up (send) or down (receive) over a tray.
        const bool up = kind_ == Kind::send;
        const qreal top = r.top(), mid = r.top() + r.height() * 0.62;
        p.drawLine(QPointF(c.x(), top), QPointF(c.x(), mid));
        QPainterPath head;
        const qreal tip = up ? top : mid, back = up ? top + r.height() * 0.28 : mid - r.height() * 0.28;
        head.moveTo(c.x() - r.width() * 0.25, back);
        head.lineTo(c.x(), tip);
        head.lineTo(c.x() + r.width() * 0.25, back);
        p.drawPath(head);
        QPainterPath tray;
        tray.moveTo(r.left(), r.bottom() - r.height() * 0.2);
        tray.lineTo(r.left(), r.bottom());
        tray.lineTo(r.right(), r.bottom());
        tray.lineTo(r.right(), r.bottom() - r.height() * 0.2);
        p.drawPath(tray);
        break;
    }
    case Kind::records:
        p.drawRoundedRect(r, w, w);
        for (int i = 1; i <= 3; ++i) {
            const qreal y = r.top() + r.height() * i / 4;
            p.drawLine(QPointF(r.left() + r.width() * 0.25, y), QPointF(r.right() - r.width() * 0.25, y));
        }
        break;
    case Kind::search:
        p.drawEllipse(QRectF(r.left(), r.top(), r.width() * 0.7, r.height() * 0.7));
        p.drawLine(QPointF(r.left() + r.width() * 0.6, r.top() + r.height() * 0.6), r.bottomRight());
        break;
    case Kind::edit:
        // Two sliders.
        for (const qreal y : { r.top() + r.height() * 0.3, r.top() + r.height() * 0.7 })
            p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        p.setBrush(color_);
        p.drawEllipse(QPointF(r.left() + r.width() * 0.3, r.top() + r.height() * 0.3), w, w);
        p.drawEllipse(QPointF(r.left() + r.width() * 0.7, r.top() + r.height() * 0.7), w, w);
        break;
    case Kind::info:
        p.drawEllipse(r);
        p.drawLine(QPointF(c.x(), c.y() - r.height() * 0.05), QPointF(c.x(), r.bottom() - r.height() * 0.25));
        p.drawPoint(QPointF(c.x(), r.top() + r.height() * 0.28));
        break;
    case Kind::add:
        p.drawLine(QPointF(c.x(), r.top()), QPointF(c.x(), r.bottom()));
        p.drawLine(QPointF(r.left(), c.y()), QPointF(r.right(), c.y()));
        break;
    case Kind::checked:
    case Kind::unchecked: {
        if (kind_ == Kind::checked) {
            p.setPen(Qt::NoPen);
            p.setBrush(color_);
            p.drawEllipse(r);
            p.setPen(QPen(palette::white, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(DrawnIcon::tick(r));
        } else {
            p.drawEllipse(r);
        }
        break;
    }
    }
}
