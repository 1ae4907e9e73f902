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
    auto awaited1 = callFinanceHost(engine, method);
    const veneer::MethodResponse response = co_await std::move(awaited1);
    if (!response.isSuccess())
        Log::warn(failure + shellapi::describeFailure(response));
}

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
    return shell::pushAndWait(navigator, page);
}

} // namespace finance
