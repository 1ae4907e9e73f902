#pragma once
// A one-shot or repeating timer on Clock::current(). Main thread only; the
// callback runs on the main thread. Stopping (or destroying) cancels it.
#include "Clock.h"

#include <functional>
#include <memory>

class Timer {
public:
    explicit Timer(std::function<void()> fn = {});
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void setCallback(std::function<void()> fn);
    void start(qint64 intervalMs, bool repeats = true);
    void stop();
    bool isActive() const;
    qint64 interval() const { return interval_; }

private:
    void arm();

    std::function<void()> fn_;
    qint64 interval_ = 0;
    bool repeats_ = false;
    Clock::TimerId id_ = 0;
    Clock* clock_ = nullptr;
    // Shared with scheduled callbacks so that a fire after destruction is a no-op.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    quint64 generation_ = 0;
};
