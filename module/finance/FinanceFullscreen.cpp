#include "FinanceFullscreen.h"

#include "api/HostCall.h"

#include "os/Log.h"
#include "shell/Navigator.h"
#include "veneer/EngineContext.h"

#include <QPointer>
#include <coroutine>

namespace finance {
namespace {

const QString kChannel = QStringLiteral("com.oru.chat/finance");

void send(const shell::EngineRef& engine, const QString& method, const QString& failure)
{
    veneer::EngineContext* context = engine.get();
    if (!context)
        return;
    veneer::MethodChannel channel(context->messenger(), kChannel);
    [](veneer::MethodChannel channel, QString method, QString failure) -> QCoro::Task<void> {
        const veneer::MethodResponse response = co_await shellapi::callHost(channel, method);
        if (!response.isSuccess())
            Log::warn(failure + shellapi::describeFailure(response));
    }(channel, method, failure);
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

QCoro::Task<QVariant> FinanceFullscreen::pushAndWait(shell::Navigator* navigator, QWidget* page)
{
    PopAwaiter awaiter { navigator, page, {} };
    co_return co_await awaiter;
}

} // namespace finance
