#include "HostCall.h"

#include "os/Log.h"
#include "os/Wakeup.h"
#include "veneer/EngineContext.h"

#include <coroutine>

namespace shellapi {
namespace {

veneer::MethodResponse engineEnded()
{
    return veneer::MethodResponse::error(
        QString::fromLatin1(veneer::MethodResponse::kNoReply), QStringLiteral("engine ended"));
}

} // namespace

QCoro::Task<veneer::MethodResponse> callHost(veneer::MethodChannel channel, QString method, QVariant arguments)
{
    veneer::MethodResponse result;
    veneer::EngineContext* const engine = veneer::EngineContext::current();
    const bool answered = co_await Parked { [&](Wakeup wakeup) {
        if (engine)
            engine->endWithEngine(wakeup);
        // The result lives in this parked frame, which the wakeup keeps until it resumes.
        channel.invokeMethod(method, arguments, [wakeup, out = &result](const veneer::MethodResponse& response) {
            if (!wakeup.parked())
                return;
            *out = response;
            wakeup.wake();
        });
    } };
    co_return answered ? result : engineEnded();
}

QCoro::Task<bool> waitMs(qint64 ms, veneer::EngineContext* engine)
{
    if (!engine)
        engine = veneer::EngineContext::current();
    if (ms <= 0 || !engine)
        co_return true;
    co_return co_await Parked { [&](Wakeup wakeup) {
        engine->endWithEngine(wakeup);
        engine->after(ms, [wakeup] { wakeup.wake(); });
    } };
}

QString describeFailure(const veneer::MethodResponse& response)
{
    switch (response.kind) {
    case veneer::MethodResponse::Kind::Success:
        return QStringLiteral("success");
    case veneer::MethodResponse::Kind::NotImplemented:
        return QStringLiteral("not implemented");
    case veneer::MethodResponse::Kind::MissingHandler:
        return QStringLiteral("MissingPluginException: ") + response.message;
    case veneer::MethodResponse::Kind::Error:
        break;
    }
    return QStringLiteral("PlatformException(%1, %2)").arg(response.code, response.message);
}

QCoro::Task<void> waitWhile(std::function<bool()> busy, int steps, qint64 stepMs, veneer::EngineContext* engine)
{
    for (int i = 0; i < steps && busy(); ++i)
        if (!co_await waitMs(stepMs, engine))
            co_return;
}

QCoro::Task<bool> refreshOnce(bool* busy, std::shared_ptr<bool> alive, std::function<QCoro::Task<bool>()> refresh,
    std::function<bool()> heldAfterWait, QString waitingLine, veneer::EngineContext* engine)
{
    if (*busy) {
        Log::info(waitingLine);
        co_await waitWhile([busy, alive] { return *alive && *busy; }, 20, 500, engine);
        co_return *alive&& heldAfterWait();
    }
    *busy = true;
    const bool result = co_await refresh();
    if (*alive)
        *busy = false;
    co_return result;
}

} // namespace shellapi
