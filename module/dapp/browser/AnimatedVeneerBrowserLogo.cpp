#include "AnimatedVeneerBrowserLogo.h"

#include "shell/launch/Brand.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <cmath>

namespace browser {

namespace {
constexpr double kSmallest = 0.75;
constexpr double kLargest = 2.0;

const QEasingCurve& elasticOut()
{
    // The elastic-out curve of period 0.4 and amplitude 1.
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::OutElastic);
        c.setAmplitude(1.0);
        c.setPeriod(0.4);
        return c;
    }();
    return curve;
}

} // namespace

double AnimatedVeneerBrowserLogo::scaleAt(int ms, int durationMs)
{
    if (durationMs <= 0)
        return kSmallest;
    const int cycle = 2 * durationMs;
    const int at = ((ms % cycle) + cycle) % cycle;
    // Forward, then the same way back.
    const double t = at <= durationMs ? double(at) / durationMs : double(cycle - at) / durationMs;
    return kSmallest + (kLargest - kSmallest) * elasticOut().valueForProgress(t);
}

QPixmap AnimatedVeneerBrowserLogo::circularIcon(int size)
{
    const int drawn = size * 2;
    QPixmap out(drawn, drawn);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, drawn, drawn));
    painter.setClipPath(circle);
    painter.drawPixmap(QRect(0, 0, drawn, drawn), shell::Brand::logo(drawn));
    painter.end();
    out.setDevicePixelRatio(2);
    return out;
}

int AnimatedVeneerBrowserLogo::roomFor(int size)
{
    // The curve overshoots its end by less than 0.3 (its first peak, 0.275).
    return int(std::ceil(size * (kSmallest + (kLargest - kSmallest) * 1.3)));
}

AnimatedVeneerBrowserLogo::AnimatedVeneerBrowserLogo(int durationMs, int size, QWidget* parent)
    : QWidget(parent)
    , durationMs_(durationMs)
    , size_(size)
    , logo_(circularIcon(size))
    , scale_(scaleAt(0, durationMs))
    , animation_(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("browserLogo"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(roomFor(size), roomFor(size));
    animation_->setStartValue(0);
    animation_->setEndValue(2 * durationMs);
    animation_->setDuration(2 * durationMs);
    animation_->setLoopCount(-1);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& ms) {
        scale_ = scaleAt(ms.toInt(), durationMs_);
        update();
    });
}

bool AnimatedVeneerBrowserLogo::running() const
{
    return animation_->state() == QAbstractAnimation::Running;
}

void AnimatedVeneerBrowserLogo::holdAt(int ms)
{
    animation_->stop();
    scale_ = scaleAt(ms, durationMs_);
    update();
}

void AnimatedVeneerBrowserLogo::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    animation_->start();
}

void AnimatedVeneerBrowserLogo::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    animation_->stop();
}

void AnimatedVeneerBrowserLogo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double side = size_ * scale_;
    painter.drawPixmap(QRectF((width() - side) / 2, (height() - side) / 2, side, side), logo_, logo_.rect());
}

} // namespace browser
