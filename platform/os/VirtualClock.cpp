#include "VirtualClock.h"

#include <QMutexLocker>

VirtualClock::VirtualClock(qint64 startMs)
    : now_(startMs)
{
}

VirtualClock::~VirtualClock()
{
    // Outside the lock: an ended wait's coroutine runs on and may schedule again.
    for (;;) {
        std::multimap<std::pair<qint64, quint64>, Entry> left;
        {
            QMutexLocker lock(&mutex_);
            left.swap(timers_);
        }
        if (left.empty())
            break;
    }
}

qint64 VirtualClock::nowMs() const
{
    QMutexLocker lock(&mutex_);
    return now_;
}

Clock::TimerId VirtualClock::schedule(qint64 delayMs, std::function<void()> fn)
{
    QMutexLocker lock(&mutex_);
    const TimerId id = nextId_++;
    timers_.emplace(std::make_pair(now_ + qMax<qint64>(0, delayMs), seq_++), Entry { id, std::move(fn) });
    return id;
}

void VirtualClock::cancel(TimerId id)
{
    QMutexLocker lock(&mutex_);
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.id == id) {
            timers_.erase(it);
            return;
        }
    }
}

void VirtualClock::advance(qint64 ms)
{
    qint64 target;
    {
        QMutexLocker lock(&mutex_);
        target = now_ + qMax<qint64>(0, ms);
    }
    for (;;) {
        std::function<void()> fn;
        {
            QMutexLocker lock(&mutex_);
            auto it = timers_.begin();
            if (it == timers_.end() || it->first.first > target)
                break;
            now_ = qMax(now_, it->first.first);
            fn = std::move(it->second.fn);
            timers_.erase(it);
        }
        fn();
    }
    QMutexLocker lock(&mutex_);
    now_ = qMax(now_, target);
}

void VirtualClock::setNow(qint64 ms)
{
    QMutexLocker lock(&mutex_);
    now_ = ms;
}

int VirtualClock::pendingTimers() const
{
    QMutexLocker lock(&mutex_);
    return int(timers_.size());
}
