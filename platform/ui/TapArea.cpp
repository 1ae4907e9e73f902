#include "ui/TapArea.h"

#include <QMouseEvent>

TapArea::TapArea(QWidget* parent, std::function<void()> onTap)
    : QWidget(parent)
    , onTap_(std::move(onTap))
{
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
}

void TapArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint()) && onTap_)
        onTap_();
}
