#include "ui/ActivityIndicatorView.h"

#include <QPainter>

ActivityIndicatorView::ActivityIndicatorView(const QColor& color, QWidget* parent)
    : QWidget(parent)
    , color_(color)
    , tick_([this] {
        step_ = (step_ + 1) % kSteps;
        update();
    })
{
    setFixedSize(kSize, kSize);
}

void ActivityIndicatorView::setRunning(bool on)
{
    if (on && !tick_.isActive())
        tick_.start(kStepMs, true);
    else if (!on)
        tick_.stop();
}

void ActivityIndicatorView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintSpokes(p, QPointF(width() / 2.0, height() / 2.0), color_, step_);
}

void ActivityIndicatorView::paintSpokes(QPainter& p, const QPointF& centre, const QColor& color, int step, qreal scale)
{
    const int lead = ((step % kSteps) + kSteps) % kSteps;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(centre);
    p.scale(scale, scale);
    for (int i = 0; i < kSteps; ++i) {
        const int age = (lead - i + kSteps) % kSteps;
        QColor c(color);
        c.setAlphaF(1.0 - age * 0.07);
        p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -9), QPointF(0, -16));
        p.rotate(360.0 / kSteps);
    }
    p.restore();
}
