#include "finance/FinanceCalls.h"

#include "api/HostCall.h"
#include "veneer/EngineContext.h"
#include "veneer/MethodChannel.h"

namespace finance {

QCoro::Task<shellapi::ApiReply> financeCall(shell::EngineRef engine, FinanceOperation operation)
{
    return engineServiceCall<shellapi::TolvanaApiService>(std::move(engine), std::move(operation));
}

QCoro::Task<void> initFinanceToken(shell::EngineRef engine)
{
    return engineServiceToken<shellapi::TolvanaApiService>(std::move(engine));
}

QCoro::Task<veneer::MethodResponse> callFinanceHost(shell::EngineRef engine, QString method, QVariant arguments)
{
    co_return co_await callEngineHost(engine, kFinanceChannel, std::move(method), std::move(arguments));
}

QCoro::Task<veneer::MethodResponse> callEngineHost(
    shell::EngineRef engine, QString channelName, QString method, QVariant arguments)
{
    veneer::EngineContext* context = engine.get();
    if (!context)
        co_return veneer::MethodResponse::error(
            QString::fromLatin1(veneer::MethodResponse::kNoReply), QStringLiteral("the engine has ended"));
    veneer::MethodChannel channel(context->messenger(), channelName);
    co_return co_await engine.run([&] { return shellapi::callHost(channel, method, arguments); });
}

bool isSuccess(const QJsonObject& reply)
{
    const QJsonValue code = reply.value(QStringLiteral("code"));
    return code.isDouble() && code.toDouble() == 200.0;
}

} // namespace finance
