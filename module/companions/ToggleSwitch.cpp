#include "ToggleSwitch.h"

#include "CompanionLook.h"
#include "kit/ThemeColorData.h"

#include <QPainter>

namespace companions {

ToggleSwitch::ToggleSwitch(const QString& name, QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(name);
    setCheckable(true);
    setFixedSize(51, 31);
    setCursor(Qt::PointingHandCursor);
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    const QPen rim = isChecked() ? QPen(Qt::NoPen) : QPen(theme.hairline(), 1);
    p.setPen(rim);
    p.setBrush(isChecked() ? CompanionLook::get().accent : theme.lighterGrey());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 15, 15);
    p.setPen(rim);
    p.setBrush(theme.white());
    p.drawEllipse(QRectF(isChecked() ? width() - 29 : 2, 2, 27, 27));
}

} // namespace companions
