#pragma once
// Awaitable host calls and waits for the module's coroutines. A call resumes
// with the host's answer on the main queue, in the engine's context; when the
// engine ends first, or the host drops the call unanswered, it resumes with
// the error MethodResponse::kNoReply and no engine context current, so code
// after the await checks that what it touches still exists. A wait runs on
// the engine's clock (Clock::current()), so tests drive it in virtual time;
// when the engine ends first it never resumes. Hold the engine weakly across
// either await.
#include "veneer/MethodChannel.h"

#include <QCoroTask>
#include <QVariant>
#include <functional>
#include <memory>

namespace veneer {
class EngineContext;
}

namespace shellapi {

// Sends one plain call (no retry) and yields the answer of any kind.
QCoro::Task<veneer::MethodResponse> callHost(veneer::MethodChannel channel, QString method, QVariant arguments = {});
// Resumes after ms of the engine's clock, with that engine's context current
// (the current engine when none is given; no wait at all outside an engine),
// yielding true; false when the engine ended first.
QCoro::Task<bool> waitMs(qint64 ms, veneer::EngineContext* engine = nullptr);
// Waits in steps of stepMs while busy() holds, at most `steps` steps; stops
// when the engine ends.
QCoro::Task<void> waitWhile(
    std::function<bool()> busy, int steps, qint64 stepMs, veneer::EngineContext* engine = nullptr);
// One token refresh at a time per client: with *busy clear, sets it, runs
// `refresh` and clears it again (while the client is alive); with *busy set,
// logs `waitingLine`, waits for it to clear (20 steps of 500 ms at most) and
// answers `heldAfterWait()` without refreshing itself.
QCoro::Task<bool> refreshOnce(bool* busy, std::shared_ptr<bool> alive, std::function<QCoro::Task<bool>()> refresh,
    std::function<bool()> heldAfterWait, QString waitingLine, veneer::EngineContext* engine);
// "code: message" of a failed answer, for logs.
QString describeFailure(const veneer::MethodResponse& response);

} // namespace shellapi
