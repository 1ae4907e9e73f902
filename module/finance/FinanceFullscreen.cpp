#include "FinanceFullscreen.h"
#include "FinanceCalls.h"

#include "api/HostCall.h"

#include "os/Log.h"
#include "shell/Navigator.h"
#include "veneer/EngineContext.h"

#include <QPointer>
#include <coroutine>

namespace finance {
namespace {

QCoro::Task<void> send(shell::EngineRef engine, QString method, QString failure)
{
    auto awaited1 = callFinanceHost(engine, method);
    const veneer::MethodResponse response = co_await std::move(awaited1);
    if (!response.isSuccess())
        Log::warn(failure + shellapi::describeFailure(response));
}

struct PopAwaiter {
    QPointer<shell::Navigator> navigator;
    QWidget* page;
    QVariant result;
    bool await_ready() const noexcept { return !navigator; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        navigator->push(page, [this, handle](const QVariant& value) {
            result = value;
            handle.resume();
        });
    }
    QVariant await_resume()
    {
        if (!navigator && page && !page->parentWidget())
            delete page; // never pushed
        return std::move(result);
    }
};

} // namespace

void FinanceFullscreen::enter(const shell::EngineRef& engine)
{
    send(engine, QStringLiteral("enterFullscreen"), QStringLiteral("进入全屏模式失败: "));
}

void FinanceFullscreen::exit(const shell::EngineRef& engine)
{
    send(engine, QStringLiteral("exitFullscreen"), QStringLiteral("退出全屏模式失败: "));
}

QCoro::Task<void> FinanceFullscreen::enterAndWait(shell::EngineRef engine)
{
    auto awaited2 = send(engine, QStringLiteral("enterFullscreen"), QStringLiteral("进入全屏模式失败: "));
    co_await std::move(awaited2);
}

QCoro::Task<void> FinanceFullscreen::exitAndWait(shell::EngineRef engine)
{
    auto awaited3 = send(engine, QStringLiteral("exitFullscreen"), QStringLiteral("退出全屏模式失败: "));
    co_await std::move(awaited3);
}

QCoro::Task<QVariant> FinanceFullscreen::pushAndWait(shell::Navigator* navigator, QWidget* page)
{
    PopAwaiter awaiter { navigator, page, {} };
    co_return co_await awaiter;
}

} // namespace finance
