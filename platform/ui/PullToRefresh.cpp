#include "kit/PullToRefresh.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QScrollBar>

PullToRefresh::PullToRefresh(QAbstractScrollArea* area, std::function<void()> onPull)
    : QObject(area)
    , area_(area)
    , onPull_(std::move(onPull))
{
    area->viewport()->installEventFilter(this);
}

bool PullToRefresh::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        pulled_ = false;
        from_.reset();
        if (area_->verticalScrollBar()->value() == area_->verticalScrollBar()->minimum())
            from_ = int(static_cast<QMouseEvent*>(event)->position().y());
        break;
    case QEvent::MouseMove:
        if (from_ && !pulled_ && static_cast<QMouseEvent*>(event)->position().y() - *from_ >= kDistance) {
            pulled_ = true;
            onPull_();
        }
        break;
    case QEvent::MouseButtonRelease:
        from_.reset();
        break;
    default:
        break;
    }
    return false;
}
