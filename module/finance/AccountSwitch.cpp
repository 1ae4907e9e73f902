#include "finance/AccountSwitch.h"

#include "kit/FinanceLook.h"

#include <QMouseEvent>
#include <QPainter>

namespace finance {

AccountSwitch::AccountSwitch(const QString& name, std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent)
    , onChanged_(std::move(onChanged))
{
    setObjectName(name);
    setFixedSize(50, 28);
    setCursor(Qt::PointingHandCursor);
    slide_.setDuration(200);
    connect(&slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        knob_ = value.toDouble();
        update();
    });
}

void AccountSwitch::setValue(bool value)
{
    if (value == value_)
        return;
    value_ = value;
    slide_.stop();
    slide_.setStartValue(knob_);
    slide_.setEndValue(value ? 24.0 : 2.0);
    slide_.start();
    update();
}

void AccountSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(value_ ? look::kDarkBlue : look::kBorder);
    p.drawRoundedRect(rect(), 14, 14);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(knob_, 2, 24, 24));
}

void AccountSwitch::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint()) && onChanged_)
        onChanged_(!value_);
}

} // namespace finance
