#include "meeting/conference/TapOrDragCard.h"

#include <QMouseEvent>

void TapOrDragCard::mousePressEvent(QMouseEvent* event)
{
    lastPos_ = event->globalPosition().toPoint();
    moved_ = false;
}

void TapOrDragCard::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint now = event->globalPosition().toPoint();
    const QPoint translation = now - lastPos_;
    if (translation.isNull())
        return;
    moved_ = true;
    lastPos_ = now;
    if (onPan)
        onPan(translation);
}

void TapOrDragCard::mouseReleaseEvent(QMouseEvent*)
{
    if (!moved_ && onTap)
        onTap();
}
