#include "DrawnIcon.h"

#include "PImage.h"
#include "kit/Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace {

void paintKind(QPainter& p, DrawnIcon::Kind kind, const QRectF& box, const QColor& color)
{
    using Kind = DrawnIcon::Kind;
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = box.width();
    const qreal w = std::max<qreal>(1.5, s / 11);
    QPen pen(color, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF r = box.adjusted(w, w, -w, -w);
    switch (kind) {
    case Kind::scan: {
        // Four corners of a frame and the scan line through the middle.
        const qreal c = r.width() / 3;
        QPainterPath path;
        path.moveTo(r.left(), r.top() + c);
        path.lineTo(r.topLeft());
        path.lineTo(r.left() + c, r.top());
        path.moveTo(r.right() - c, r.top());
        path.lineTo(r.topRight());
        path.lineTo(r.right(), r.top() + c);
        path.moveTo(r.right(), r.bottom() - c);
        path.lineTo(r.bottomRight());
        path.lineTo(r.right() - c, r.bottom());
        path.moveTo(r.left() + c, r.bottom());
        path.lineTo(r.bottomLeft());
        path.lineTo(r.left(), r.bottom() - c);
        p.drawPath(path);
        p.drawLine(QPointF(r.left() + w, r.center().y()), QPointF(r.right() - w, r.center().y()));
        break;
    }
    case Kind::copy: {
        const qreal d = r.width() * 0.3;
        p.drawRoundedRect(QRectF(r.left() + d, r.top(), r.width() - d, r.height() - d), w, w);
        QPainterPath back;
        back.moveTo(r.left() + d * 0.6, r.top() + d);
        back.lineTo(r.left(), r.top() + d);
        back.lineTo(r.left(), r.bottom());
        back.lineTo(r.right() - d, r.bottom());
        back.lineTo(r.right() - d, r.bottom() - d * 0.6);
        p.drawPath(back);
        break;
    }
    case Kind::eyeOpen:
    case Kind::eyeClosed: {
        QPainterPath eye;
        eye.moveTo(r.left(), r.center().y());
        eye.quadTo(r.center().x(), r.top() - r.height() * 0.2, r.right(), r.center().y());
        if (kind == Kind::eyeOpen) {
            eye.quadTo(r.center().x(), r.bottom() + r.height() * 0.2, r.left(), r.center().y());
            p.drawPath(eye);
            p.setBrush(color);
            p.drawEllipse(r.center(), r.width() / 7, r.width() / 7);
        } else {
            // Closed: the lower lid with its lashes.
            QPainterPath lid;
            lid.moveTo(r.left(), r.center().y() - r.height() * 0.1);
            lid.quadTo(r.center().x(), r.bottom(), r.right(), r.center().y() - r.height() * 0.1);
            p.drawPath(lid);
            for (qreal x : { 0.25, 0.5, 0.75 })
                p.drawLine(QPointF(r.left() + r.width() * x, r.center().y() + r.height() * 0.22),
                    QPointF(r.left() + r.width() * x, r.bottom()));
        }
        break;
    }
    case Kind::strength1:
    case Kind::strength2:
    case Kind::strength3: {
        const int level = kind == Kind::strength1 ? 1 : kind == Kind::strength2 ? 2 : 3;
        static const QColor colours[] = { palette::red63, palette::orange55, palette::emerald44 };
        p.setPen(Qt::NoPen);
        const qreal barW = r.width() / 4;
        for (int i = 0; i < 3; ++i) {
            const qreal h = r.height() * (i + 1) / 3;
            p.setBrush(i < level ? colours[level - 1] : palette::coolGrey90);
            p.drawRoundedRect(QRectF(r.left() + i * barW * 1.5, r.bottom() - h, barW, h), barW / 3, barW / 3);
        }
        break;
    }
    case Kind::approve:
        p.drawEllipse(r);
        p.drawPath(DrawnIcon::tick(r));
        break;
    case Kind::ban:
        p.drawEllipse(r);
        p.drawLine(QPointF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.2),
            QPointF(r.right() - r.width() * 0.2, r.bottom() - r.height() * 0.2));
        break;
    }
}

} // namespace

DrawnSquare::DrawnSquare(int size, QColor color, QWidget* parent)
    : QWidget(parent)
    , color_(color)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

DrawnIcon::DrawnIcon(Kind kind, int size, QColor color, QWidget* parent)
    : DrawnSquare(size, color, parent)
    , kind_(kind)
{
}

QWidget* DrawnIcon::assetOr(const QString& path, int size, QWidget* parent, const std::function<QWidget*()>& drawn)
{
    QWidget* icon = PImage::exists(path)
        ? static_cast<QWidget*>(new PImage(path, size, size, std::nullopt, Qt::KeepAspectRatio, parent))
        : drawn();
    icon->setProperty("assetPath", path);
    return icon;
}

QWidget* DrawnIcon::iconOrDrawn(const QString& path, Kind kind, int size, QColor color, QWidget* parent)
{
    return assetOr(path, size, parent, [&] { return new DrawnIcon(kind, size, color, parent); });
}

QPainterPath DrawnIcon::tick(const QRectF& r)
{
    QPainterPath tick;
    tick.moveTo(r.left() + r.width() * 0.28, r.center().y());
    tick.lineTo(r.left() + r.width() * 0.45, r.top() + r.height() * 0.68);
    tick.lineTo(r.left() + r.width() * 0.74, r.top() + r.height() * 0.34);
    return tick;
}

QPixmap DrawnIcon::strengthPicture(int level, int size)
{
    QPixmap picture(size * 2, size * 2);
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const Kind kind = level <= 1 ? Kind::strength1 : level == 2 ? Kind::strength2 : Kind::strength3;
    paintKind(painter, kind, QRectF(0, 0, size, size), palette::black);
    return picture;
}

void DrawnIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintKind(painter, kind_, QRectF(rect()), color_);
}
