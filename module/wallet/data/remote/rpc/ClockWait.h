#pragma once
// An awaitable pause on the injectable clock, so that polling and retries run
// in virtual time under test. Resumes on the main thread.
#include "os/Clock.h"

#include <coroutine>

struct ClockWait {
    qint64 ms;
    bool await_ready() const noexcept { return ms <= 0; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        Clock::current().schedule(ms, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};
