#include "Timer.h"

Timer::Timer(std::function<void()> fn)
    : fn_(std::move(fn))
{
}

Timer::~Timer()
{
    stop();
    *alive_ = false;
}

void Timer::setCallback(std::function<void()> fn)
{
    fn_ = std::move(fn);
}

void Timer::start(qint64 intervalMs, bool repeats)
{
    stop();
    interval_ = intervalMs;
    repeats_ = repeats;
    clock_ = &Clock::current();
    arm();
}

void Timer::arm()
{
    const quint64 generation = ++generation_;
    std::weak_ptr<bool> alive = alive_;
    id_ = clock_->schedule(interval_, [this, alive, generation]() {
        auto a = alive.lock();
        if (!a || !*a || generation != generation_)
            return;
        id_ = 0;
        if (repeats_)
            arm();
        // A copy, so that the callback may stop or destroy this timer.
        if (auto fn = fn_)
            fn();
    });
}

void Timer::stop()
{
    ++generation_;
    if (id_ && clock_)
        clock_->cancel(id_);
    id_ = 0;
}

bool Timer::isActive() const
{
    return id_ != 0;
}
