#pragma once
// An awaitable pause on Clock::current(), so that polling and retry waits
// run in virtual time under test: `co_await ClockWait{ms};`. The awaiting
// coroutine checks that its owner still exists after it.
#include "os/Clock.h"

#include <coroutine>

struct ClockWait {
    qint64 ms;
    bool await_ready() const noexcept { return ms <= 0; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        Clock::current().schedule(ms, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept { }
};
