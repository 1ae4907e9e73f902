#include "OffsetUnderlineTabIndicator.h"

#include <QPainter>

QRectF OffsetUnderlineTabIndicator::indicatorRect(const QRectF& tab) const
{
    // Insets given as start and end follow the text direction.
    const QMarginsF resolved
        = rightToLeft_ ? QMarginsF(insets_.right(), insets_.top(), insets_.left(), insets_.bottom()) : insets_;
    const QRectF shrunk = tab.marginsRemoved(resolved);
    const double w = borderSide_.width;
    return QRectF(shrunk.left() + offset_.x(), shrunk.bottom() - w + offset_.y(), shrunk.width(), w);
}

std::pair<QPointF, QPointF> OffsetUnderlineTabIndicator::line(const QRectF& tab) const
{
    const double half = borderSide_.width / 2;
    const QRectF strip = indicatorRect(tab).adjusted(half, half, -half, -half);
    return { strip.bottomLeft(), strip.bottomRight() };
}

void OffsetUnderlineTabIndicator::paint(QPainter& painter, const QRectF& tab) const
{
    const auto [from, to] = line(tab);
    painter.save();
    painter.setPen(QPen(borderSide_.color, borderSide_.width, Qt::SolidLine, Qt::SquareCap));
    painter.drawLine(from, to);
    painter.restore();
}

OffsetUnderlineTabIndicator OffsetUnderlineTabIndicator::lerp(
    const OffsetUnderlineTabIndicator& a, const OffsetUnderlineTabIndicator& b, double t)
{
    const auto mix = [t](double x, double y) { return x + (y - x) * t; };
    const QColor& ca = a.borderSide_.color;
    const QColor& cb = b.borderSide_.color;
    BorderSide side { QColor::fromRgbF(float(mix(ca.redF(), cb.redF())), float(mix(ca.greenF(), cb.greenF())),
                          float(mix(ca.blueF(), cb.blueF())), float(mix(ca.alphaF(), cb.alphaF()))),
        mix(a.borderSide_.width, b.borderSide_.width) };
    const QMarginsF insets(mix(a.insets_.left(), b.insets_.left()), mix(a.insets_.top(), b.insets_.top()),
        mix(a.insets_.right(), b.insets_.right()), mix(a.insets_.bottom(), b.insets_.bottom()));
    return OffsetUnderlineTabIndicator(QPointF(), side, insets, a.rightToLeft_);
}
