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
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < kSteps; ++i) {
        const int age = (step_ - i + kSteps) % kSteps;
        QColor c(color_);
        c.setAlphaF(1.0 - age * 0.07);
        p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -9), QPointF(0, -16));
        p.rotate(360.0 / kSteps);
    }
}
