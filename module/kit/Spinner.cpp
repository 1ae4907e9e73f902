#include "Spinner.h"

#include <QPainter>

namespace kit {

Spinner::Spinner(int size, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , color_(color)
{
    setFixedSize(size, size);
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int pen = std::max(2, width() / 10);
    painter.setPen(QPen(color_, pen, Qt::SolidLine, Qt::RoundCap));
    const QRectF box = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    painter.drawArc(box, -angle_ * 16, 270 * 16);
}

void Spinner::timerEvent(QTimerEvent*)
{
    angle_ = (angle_ + 30) % 360;
    update();
}

void Spinner::showEvent(QShowEvent*)
{
    if (!timer_)
        timer_ = startTimer(80);
}

void Spinner::hideEvent(QHideEvent*)
{
    if (timer_)
        killTimer(timer_);
    timer_ = 0;
}

} // namespace kit
