#pragma once
// Awaitable pause on Clock::current(), so that the room's waits run in
// virtual time under test. The awaiting coroutine checks its owner after it.
#include "os/Clock.h"

#include <QCoroTask>
#include <coroutine>

namespace voiceroom {

struct ClockDelayAwaiter {
    explicit ClockDelayAwaiter(qint64 m)
        : ms(m)
    {
    }
    qint64 ms;
    bool await_ready() const noexcept { return ms <= 0; }
    void await_suspend(std::coroutine_handle<> handle) { Clock::current().schedule(ms, [handle] { handle.resume(); }); }
    void await_resume() const noexcept { }
};

inline QCoro::Task<void> clockDelay(qint64 ms)
{
    ClockDelayAwaiter awaiter(ms);
    co_await awaiter;
}

} // namespace voiceroom
