#include "PullIndicator.h"

#include "ui/PullToRefresh.h"

#include <QAbstractScrollArea>
#include <QPointer>

namespace shop {

PullIndicator::PullIndicator(const QString& name, QWidget* parent)
    : QProgressBar(parent)
{
    setObjectName(name);
    setTextVisible(false);
    setFixedHeight(3);
    setStyleSheet(QStringLiteral("QProgressBar { border: none; background: transparent; }"
                                 "QProgressBar::chunk { background: #5669FF; }"));
    hide();
}

void PullIndicator::attach(QAbstractScrollArea* area, Refresh refresh)
{
    auto* pull = new PullToRefresh(area, [this, refresh] { run(refresh); });
    pull->setOnPullDistance([this](int distance) {
        if (running_ > 0)
            return;
        setRange(0, PullToRefresh::kDistance);
        setValue(qMin(distance, PullToRefresh::kDistance));
        setVisible(distance > 0);
    });
}

QCoro::Task<void> PullIndicator::run(Refresh refresh)
{
    QPointer<PullIndicator> self(this);
    ++running_;
    setRange(0, 0);
    show();
    co_await refresh();
    if (self && --self->running_ == 0)
        self->hide();
}

} // namespace shop
