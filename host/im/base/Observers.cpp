#include "im/base/Observers.h"

#include "im/base/BasicTool.h"
#include "os/Log.h"

#include <QMutexLocker>

Observers::Observers()
{
    Log::debug(QStringLiteral("【Observers中】Observers已经init了！"));
}

void Observers::add(const ObserverHandle& observer)
{
    if (!observer)
        return;
    QMutexLocker lock(&state_->mutex);
    if (state_->observers.contains(observer)) {
        Log::debug(QStringLiteral("【Observers中】obs对象%1已存在于观察者列表，不需要重复加入！")
                .arg(QStringLiteral("0x%1").arg(quintptr(observer.get()), 0, 16)));
        return;
    }
    state_->observers.append(observer);
}

void Observers::remove(const ObserverHandle& observer)
{
    if (!observer)
        return;
    QMutexLocker lock(&state_->mutex);
    state_->observers.removeAll(observer);
}

void Observers::clear()
{
    QMutexLocker lock(&state_->mutex);
    state_->observers.clear();
}

QList<ObserverHandle> Observers::getObservers() const
{
    QMutexLocker lock(&state_->mutex);
    return state_->observers;
}

void Observers::notifyAll(int kind, const QVariant& extra, qsizetype index)
{
    std::weak_ptr<State> weak = state_;
    BasicTool::runInMainThread([weak, kind, extra, index] {
        const auto state = weak.lock();
        if (!state)
            return;
        QList<ObserverHandle> observers;
        {
            QMutexLocker lock(&state->mutex);
            observers = state->observers;
        }
        // Calls go to a snapshot, so an observer may add or remove observers
        // (itself included) without disturbing this delivery.
        for (const ObserverHandle& observer : observers) {
            if (observer && *observer)
                (*observer)(QVariant(kind), extra, index);
        }
    });
}
