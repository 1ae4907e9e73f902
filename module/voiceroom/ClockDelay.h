#pragma once
// Awaitable pause on Clock::current(), so that the room's waits run in
// virtual time under test; false when the clock went first, which happens
// only while the program (or a test) ends: the awaiting coroutine then stops
// at once, as its page's widgets may be half gone, and otherwise checks its
// owner after it.
#include "os/Clock.h"
#include "os/ClockWait.h"
#include "os/Wakeup.h"

#include <QCoroTask>
#include <memory>
#include <optional>

namespace voiceroom {

inline QCoro::Task<bool> clockDelay(qint64 ms)
{
    co_return co_await ClockWait { ms };
}

// The task's result when it completes within ms on the injectable clock;
// nothing when the time ran out first (the task still runs to its end, and
// its late result is dropped).
template <typename T> QCoro::Task<std::optional<T>> withinTime(QCoro::Task<T> task, qint64 ms)
{
    auto result = std::make_shared<std::optional<T>>();
    auto finish = [](QCoro::Task<T> running, std::shared_ptr<std::optional<T>> into, Wakeup wakeup) -> QCoro::Task<> {
        T value = co_await std::move(running);
        if (wakeup.parked()) {
            *into = std::move(value);
            wakeup.wake();
        }
    };
    co_await Parked { [&task, &finish, result, ms](Wakeup wakeup) {
        Clock::current().schedule(ms, [wakeup] { wakeup.wake(); });
        finish(std::move(task), result, wakeup);
    } };
    co_return *result;
}

} // namespace voiceroom
