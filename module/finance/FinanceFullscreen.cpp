#include "FinanceFullscreen.h"

#include "FinanceCalls.h"
#include "api/HostCall.h"
#include "os/Log.h"
#include "shell/Navigator.h"
#include "shell/PushAndWait.h"
#include "veneer/EngineContext.h"

namespace finance {
namespace {

QCoro::Task<void> send(shell::EngineRef engine, QString method, QString failure)
{
    const veneer::MethodResponse response = co_await callFinanceHost(engine, method);
    if (!response.isSuccess())
        Log::warn(failure + shellapi::describeFailure(response));
}

} // namespace

void FinanceFullscreen::enter(const shell::EngineRef& engine)
{
    // text-check: allow (log text)
    send(engine, QStringLiteral("enterFullscreen"), QStringLiteral("进入全屏模式失败: "));
}

void FinanceFullscreen::exit(const shell::EngineRef& engine)
{
    // text-check: allow (log text)
    send(engine, QStringLiteral("exitFullscreen"), QStringLiteral("退出全屏模式失败: "));
}

QCoro::Task<void> FinanceFullscreen::enterAndWait(shell::EngineRef engine)
{
    // text-check: allow (log text)
    co_await send(engine, QStringLiteral("enterFullscreen"), QStringLiteral("进入全屏模式失败: "));
}

QCoro::Task<void> FinanceFullscreen::exitAndWait(shell::EngineRef engine)
{
    // text-check: allow (log text)
    co_await send(engine, QStringLiteral("exitFullscreen"), QStringLiteral("退出全屏模式失败: "));
}

QCoro::Task<QVariant> FinanceFullscreen::pushAndWait(shell::Navigator* navigator, QWidget* page)
{
    return shell::pushAndWait(navigator, page);
}

} // namespace finance
