#pragma once
// Awaitable host calls and waits for the module's coroutines. A call resumes
// with the host's answer on the main queue, in the engine's context; a wait
// runs on the engine's clock (Clock::current()), so tests drive it in virtual
// time. When the engine ends first, neither resumes and the coroutine is
// simply never continued: module coroutines keep no resources of their own
// across these awaits beyond what their frame holds.
#include "veneer/MethodChannel.h"

#include <QCoroTask>
#include <QVariant>

namespace veneer {
class EngineContext;
}

namespace shellapi {

// Sends one plain call (no retry) and yields the answer of any kind.
QCoro::Task<veneer::MethodResponse> callHost(veneer::MethodChannel channel, QString method, QVariant arguments = {});
// Resumes after ms of the engine's clock, with that engine's context current
// (the current engine when none is given; no wait at all outside an engine).
QCoro::Task<void> waitMs(qint64 ms, veneer::EngineContext* engine = nullptr);
// "code: message" of a failed answer, for logs.
QString describeFailure(const veneer::MethodResponse& response);

} // namespace shellapi
