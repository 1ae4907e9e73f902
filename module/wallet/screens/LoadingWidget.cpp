#include "LoadingWidget.h"

#include <QPainter>
#include <QTimerEvent>
#include <QVBoxLayout>

ProgressRing::ProgressRing(int size, QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProgressRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor::fromRgba(kColor), 4, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.drawArc(QRectF(rect()).adjusted(3, 3, -3, -3), (90 - angle_) * 16, -270 * 16);
}

void ProgressRing::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    turning_.start(kFrameMs, this);
}

void ProgressRing::hideEvent(QHideEvent* event)
{
    turning_.stop();
    QWidget::hideEvent(event);
}

void ProgressRing::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != turning_.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    angle_ = (angle_ + kStepDegrees) % 360;
    update();
}

namespace {

void centre(QWidget* holder, int margin)
{
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(new ProgressRing(36, holder), 0, Qt::AlignCenter);
}

} // namespace

LoadingWidget::LoadingWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("wallet.loading"));
    centre(this, 0);
}

Loading::Loading(QWidget* parent)
    : QWidget(parent)
{
    centre(this, 25);
}
