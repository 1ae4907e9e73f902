#include "ui/PullToRefresh.h"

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
    case QEvent::MouseMove: {
        if (!from_)
            break;
        const int pulled = int(static_cast<QMouseEvent*>(event)->position().y()) - *from_;
        if (onDistance_ && qMax(0, pulled) != distance_) {
            distance_ = qMax(0, pulled);
            onDistance_(distance_);
        }
        if (!pulled_ && pulled >= kDistance) {
            pulled_ = true;
            if (onPull_)
                onPull_();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        from_.reset();
        if (onDistance_ && distance_ != 0) {
            distance_ = 0;
            onDistance_(0);
        }
        break;
    default:
        break;
    }
    return false;
}
