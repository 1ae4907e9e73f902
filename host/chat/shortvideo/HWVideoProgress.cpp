#include "chat/shortvideo/HWVideoProgress.h"

#include <QPropertyAnimation>

HWVideoProgress::HWVideoProgress(QWidget* parent)
    : QWidget(parent)
    , back_(new QWidget(this))
    , tView_(new QWidget(this))
{
    back_->setAttribute(Qt::WA_StyledBackground);
    tView_->setAttribute(Qt::WA_StyledBackground);
    tView_->setGeometry(0, 0, 0, height());
    restyle();
}

void HWVideoProgress::set(const QColor& trackColor, const QColor& progressColor, double cornerRadius)
{
    track_ = trackColor;
    fill_ = progressColor;
    radius_ = cornerRadius;
    restyle();
}

void HWVideoProgress::restyle()
{
    const double r = radius_ < 0 ? height() / 2.0 : radius_;
    auto style = [r](const QColor& c) {
        return QStringLiteral("background: rgba(%1,%2,%3,%4); border-radius: %5px;")
            .arg(c.red())
            .arg(c.green())
            .arg(c.blue())
            .arg(c.alpha())
            .arg(r);
    };
    back_->setStyleSheet(style(track_));
    tView_->setStyleSheet(style(fill_));
}

void HWVideoProgress::setProgress(double fraction, double duration)
{
    progress_ = qBound(0.0, fraction, 1.0);
    const QRect target(0, 0, int(progress_ * width()), height());
    if (animation_)
        animation_->stop();
    if (duration <= 0) {
        tView_->setGeometry(target);
        return;
    }
    animation_ = new QPropertyAnimation(tView_, "geometry", this);
    animation_->setDuration(int(duration * 1000));
    animation_->setEasingCurve(QEasingCurve::Linear);
    animation_->setEndValue(target);
    animation_->start(QAbstractAnimation::DeleteWhenStopped);
}

void HWVideoProgress::resizeEvent(QResizeEvent*)
{
    back_->setGeometry(rect());
    if (animation_)
        animation_->stop();
    tView_->setGeometry(0, 0, int(progress_ * width()), height());
    restyle();
}
