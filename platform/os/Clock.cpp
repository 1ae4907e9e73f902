#include "Clock.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <climits>
#include <map>

namespace {
std::atomic<Clock*> g_current { nullptr };

struct SystemTimers {
    QMutex mutex;
    std::map<Clock::TimerId, QPointer<QTimer>> timers;
    std::map<Clock::TimerId, bool> cancelledBeforeStart;
    std::atomic<Clock::TimerId> next { 1 };
};
SystemTimers& timers()
{
    static SystemTimers t;
    return t;
}

void startOnMain(Clock::TimerId id, qint64 delayMs, std::function<void()> fn)
{
    auto& t = timers();
    {
        QMutexLocker lock(&t.mutex);
        if (t.cancelledBeforeStart.erase(id))
            return;
    }
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [id, timer, fn = std::move(fn)]() {
        {
            QMutexLocker lock(&timers().mutex);
            timers().timers.erase(id);
        }
        timer->deleteLater();
        fn();
    });
    {
        QMutexLocker lock(&t.mutex);
        t.timers[id] = timer;
    }
    timer->start(int(std::clamp<qint64>(delayMs, 0, INT_MAX)));
}
}

Clock& Clock::current()
{
    Clock* c = g_current.load();
    return c ? *c : SystemClock::instance();
}

void Clock::setCurrent(Clock* clock)
{
    g_current.store(clock);
}

SystemClock& SystemClock::instance()
{
    static SystemClock clock;
    return clock;
}

qint64 SystemClock::nowMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

Clock::TimerId SystemClock::schedule(qint64 delayMs, std::function<void()> fn)
{
    const TimerId id = timers().next++;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return id; // no event loop: nothing can ever fire
    if (QThread::currentThread() == app->thread()) {
        startOnMain(id, delayMs, std::move(fn));
    } else {
        QMetaObject::invokeMethod(
            app, [id, delayMs, fn = std::move(fn)]() mutable { startOnMain(id, delayMs, std::move(fn)); },
            Qt::QueuedConnection);
    }
    return id;
}

void SystemClock::cancel(TimerId id)
{
    auto& t = timers();
    QPointer<QTimer> timer;
    {
        QMutexLocker lock(&t.mutex);
        auto it = t.timers.find(id);
        if (it == t.timers.end()) {
            if (id < t.next.load())
                t.cancelledBeforeStart[id] = true; // may still be on its way to the main thread
            return;
        }
        timer = it->second;
        t.timers.erase(it);
    }
    if (!timer)
        return;
    if (QThread::currentThread() == timer->thread()) {
        timer->stop();
        timer->deleteLater();
    } else {
        QMetaObject::invokeMethod(
            timer,
            [timer]() {
                if (timer) {
                    timer->stop();
                    timer->deleteLater();
                }
            },
            Qt::QueuedConnection);
    }
}
