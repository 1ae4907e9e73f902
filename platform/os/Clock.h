#pragma once
// Wall time and one-shot timers behind one seam, so that daemons, retries and
// expiries run in virtual time under test (see VirtualClock).
#include <QDateTime>
#include <QtGlobal>
#include <functional>

class Clock {
public:
    using TimerId = quint64;
    virtual ~Clock() = default;

    // Milliseconds since 1970-01-01 UTC.
    virtual qint64 nowMs() const = 0;
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs()); }

    // Runs fn once on the main thread after delayMs. Callable from any thread.
    virtual TimerId schedule(qint64 delayMs, std::function<void()> fn) = 0;
    // Cancelling an id that already fired or was cancelled does nothing.
    virtual void cancel(TimerId id) = 0;

    // The process's clock: the system clock unless a test installed another.
    static Clock& current();
    // Installs a clock (not owned); nullptr restores the system clock.
    static void setCurrent(Clock* clock);
};

// Real time; timers are QTimers on the main thread.
class SystemClock : public Clock {
public:
    qint64 nowMs() const override;
    TimerId schedule(qint64 delayMs, std::function<void()> fn) override;
    void cancel(TimerId id) override;
    static SystemClock& instance();
};
