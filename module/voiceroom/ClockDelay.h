#pragma once
// Awaitable pause on Clock::current(), so that the room's waits run in
// virtual time under test; false when the clock went first. The awaiting
// coroutine checks its owner after it.
#include "os/ClockWait.h"

#include <QCoroTask>

namespace voiceroom {

inline QCoro::Task<bool> clockDelay(qint64 ms)
{
    co_return co_await ClockWait { ms };
}

} // namespace voiceroom
