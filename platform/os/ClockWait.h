#pragma once
// An awaitable pause on Clock::current(), so that polling and retry waits
// run in virtual time under test: `co_await ClockWait{ms};`. It yields false
// when the clock went away before the time was up (the wait ended early, as
// at the end of a test or of the program); the awaiting coroutine checks that
// its owner still exists after it, and a loop stops on false.
#include "os/Clock.h"
#include "os/Wakeup.h"

#include <coroutine>

struct ClockWait {
    qint64 ms;
    bool ended = false;
    bool await_ready() const noexcept { return ms <= 0; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        Clock::current().schedule(ms, [wakeup = Wakeup(handle, &ended)] { wakeup.wake(); });
    }
    bool await_resume() const noexcept { return !ended; }
};
