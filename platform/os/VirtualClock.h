#pragma once
// A clock for tests: time stands still until advance() moves it, and timers due
// on the way fire in order of their due time, on the thread that advances.
#include "Clock.h"

#include <QMutex>
#include <map>

class VirtualClock : public Clock {
public:
    explicit VirtualClock(qint64 startMs = 1'700'000'000'000);
    // Drops the timers that never fired, which ends the waits parked on them.
    ~VirtualClock() override;

    qint64 nowMs() const override;
    TimerId schedule(qint64 delayMs, std::function<void()> fn) override;
    void cancel(TimerId id) override;

    // Moves time forward, firing every timer that falls due (timers scheduled by
    // those callbacks fire too when they are due within the same step).
    void advance(qint64 ms);
    void setNow(qint64 ms);
    int pendingTimers() const;

private:
    struct Entry {
        TimerId id;
        std::function<void()> fn;
    };
    mutable QMutex mutex_;
    qint64 now_;
    TimerId nextId_ = 1;
    // (due time, sequence) keeps timers of equal due time in scheduling order.
    std::multimap<std::pair<qint64, quint64>, Entry> timers_;
    quint64 seq_ = 0;
};
