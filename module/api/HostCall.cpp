#include "HostCall.h"

#include "os/Log.h"
#include "veneer/EngineContext.h"

#include <coroutine>

namespace shellapi {
namespace {

struct CallAwaiter {
    veneer::MethodChannel channel;
    QString method;
    QVariant arguments;
    veneer::MethodResponse result;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        channel.invokeMethod(method, arguments, [this, handle](const veneer::MethodResponse& response) {
            result = response;
            handle.resume();
        });
    }
    veneer::MethodResponse await_resume() { return std::move(result); }
};

struct WaitAwaiter {
    qint64 ms;
    veneer::EngineContext* engine;
    bool await_ready() const noexcept { return ms <= 0 || !engine; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        engine->after(ms, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept { }
};

} // namespace

QCoro::Task<veneer::MethodResponse> callHost(veneer::MethodChannel channel, QString method, QVariant arguments)
{
    co_return co_await CallAwaiter { std::move(channel), std::move(method), std::move(arguments), {} };
}

QCoro::Task<void> waitMs(qint64 ms, veneer::EngineContext* engine)
{
    co_await WaitAwaiter { ms, engine ? engine : veneer::EngineContext::current() };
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
        co_await waitMs(stepMs, engine);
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
