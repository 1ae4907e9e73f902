#include "finance/FinanceCalls.h"

#include "api/HostCall.h"
#include "os/Log.h"
#include "veneer/EngineContext.h"
#include "veneer/MethodChannel.h"

namespace finance {

QCoro::Task<shellapi::ApiReply> financeCall(shell::EngineRef engine, FinanceOperation operation)
{
    if (!engine)
        co_return shellapi::ApiReply::failure(0, QStringLiteral("the screen has closed"));
    QCoro::Task<shellapi::ApiReply> task = engine.run([&] { return operation(shellapi::TolvanaApiService::instance()); });
    co_return co_await std::move(task);
}

QCoro::Task<void> initFinanceToken(shell::EngineRef engine)
{
    if (!engine)
        co_return;
    QCoro::Task<void> task = engine.run([] { return shellapi::TolvanaApiService::instance().initTokenFromNative(); });
    co_await std::move(task);
}

QCoro::Task<veneer::MethodResponse> callFinanceHost(shell::EngineRef engine, QString method, QVariant arguments)
{
    veneer::EngineContext* context = engine.get();
    if (!context)
        co_return veneer::MethodResponse::error(QString::fromLatin1(veneer::MethodResponse::kNoReply), QStringLiteral("the engine has ended"));
    veneer::MethodChannel channel(context->messenger(), kFinanceChannel);
    QCoro::Task<veneer::MethodResponse> task = engine.run([&] { return shellapi::callHost(channel, method, arguments); });
    co_return co_await std::move(task);
}

QCoro::Task<void> enterFullscreen(shell::EngineRef engine, bool wait)
{
    QCoro::Task<veneer::MethodResponse> call = callFinanceHost(engine, QStringLiteral("enterFullscreen"));
    auto log = [](const veneer::MethodResponse& response) {
        if (!response.isSuccess())
            Log::warn(QStringLiteral("【FinanceHome】enterFullscreen failed: ") + shellapi::describeFailure(response));
    };
    if (wait) {
        log(co_await std::move(call));
        co_return;
    }
    // Not awaited by the caller: the answer is only logged.
    [](QCoro::Task<veneer::MethodResponse> pending, decltype(log) report) -> QCoro::Task<void> {
        report(co_await std::move(pending));
    }(std::move(call), log);
}

QCoro::Task<void> exitFullscreen(shell::EngineRef engine)
{
    const veneer::MethodResponse response = co_await callFinanceHost(engine, QStringLiteral("exitFullscreen"));
    if (!response.isSuccess())
        Log::warn(QStringLiteral("【FinanceHome】exitFullscreen failed: ") + shellapi::describeFailure(response));
}

bool isSuccess(const QJsonObject& reply)
{
    const QJsonValue code = reply.value(QStringLiteral("code"));
    return code.isDouble() && code.toDouble() == 200.0;
}

} // namespace finance
