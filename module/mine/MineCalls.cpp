#include "mine/MineCalls.h"

#include "api/HostCall.h"
#include "finance/FinanceCalls.h"
#include "finance/FinanceFullscreen.h"
#include "os/Log.h"

namespace mine {
namespace {

QCoro::Task<veneer::MethodResponse> send(shell::EngineRef engine, QString method, QString failure)
{
    veneer::MethodResponse response = co_await callMine(engine, method);
    if (!response.isSuccess())
        Log::warn(failure + shellapi::describeFailure(response));
    co_return response;
}

} // namespace

QCoro::Task<veneer::MethodResponse> callMine(shell::EngineRef engine, QString method, QVariant arguments)
{
    co_return co_await finance::callEngineHost(engine, kMineChannel, std::move(method), std::move(arguments));
}

QString failureText(const veneer::MethodResponse& response)
{
    if (!response.message.isEmpty())
        return response.message;
    if (!response.code.isEmpty())
        return response.code;
    return response.isMissing() ? QStringLiteral("MissingPluginException") : QString();
}

void MineFullscreen::enter(const shell::EngineRef& engine)
{
    // text-check: allow (log text)
    send(engine, QStringLiteral("enterFullscreen"), QStringLiteral("进入全屏失败: "));
}

QCoro::Task<void> MineFullscreen::exitAndWait(shell::EngineRef engine)
{
    // text-check: allow (log text)
    co_await send(engine, QStringLiteral("exitFullscreen"), QStringLiteral("退出全屏失败: "));
}

QCoro::Task<QVariant> MineFullscreen::push(shell::EngineRef engine, shell::Navigator* navigator, QWidget* page)
{
    enter(engine);
    QVariant result = co_await finance::FinanceFullscreen::pushAndWait(navigator, page);
    co_await exitAndWait(engine);
    co_return result;
}

} // namespace mine
