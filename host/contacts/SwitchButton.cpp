#include "contacts/SwitchButton.h"

#include "ui/HostPalette.h"

#include <QPainter>
#include <QSignalBlocker>

SwitchButton::SwitchButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void SwitchButton::setOn(bool on, bool animated)
{
    Q_UNUSED(animated); // the knob jumps; nothing waits on the motion
    const QSignalBlocker block(this);
    setChecked(on);
    update();
}

void SwitchButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? hostpalette::green49 : hostpalette::grey92);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal d = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - d : track.left() + 2;
    p.setBrush(hostpalette::white);
    p.setPen(QPen(hostpalette::blackAlpha12, 0.5));
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
}
