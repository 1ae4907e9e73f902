#pragma once
// The finance client of a page's engine, reached from a tap or a resumed
// coroutine (when no engine is current): the call runs with the page's engine
// current. When the engine has ended the call fails without a request.
#include "api/ApiReply.h"
#include "api/TolvanaApiService.h"
#include "shell/ShellContext.h"
#include "veneer/MethodResponse.h"

#include <QCoroTask>
#include <functional>

namespace finance {

using FinanceOperation = std::function<QCoro::Task<shellapi::ApiReply>(shellapi::TolvanaApiService&)>;

// One operation of an engine's API client (Service::instance()), run with
// that engine current; fails without a request once the engine has ended.
template <typename Service>
QCoro::Task<shellapi::ApiReply> engineServiceCall(
    shell::EngineRef engine, std::function<QCoro::Task<shellapi::ApiReply>(Service&)> operation)
{
    if (!engine)
        co_return shellapi::ApiReply::failure(0, QStringLiteral("the screen has closed"));
    co_return co_await engine.run([&] { return operation(Service::instance()); });
}
// The host's token handed to an engine's API client (Service::instance()).
template <typename Service> QCoro::Task<void> engineServiceToken(shell::EngineRef engine)
{
    if (!engine)
        co_return;
    co_await engine.run([] { return Service::instance().initTokenFromNative(); });
}

QCoro::Task<shellapi::ApiReply> financeCall(shell::EngineRef engine, FinanceOperation operation);
QCoro::Task<void> initFinanceToken(shell::EngineRef engine);
// The host's finance channel ("com.oru.chat/finance") of the engine.
inline const QString kFinanceChannel = QStringLiteral("com.oru.chat/finance");
// A call on the finance channel with the engine's messenger; a no-reply error when the engine has ended.
QCoro::Task<veneer::MethodResponse> callFinanceHost(shell::EngineRef engine, QString method, QVariant arguments = {});
// The same on any channel of the engine (the mine screens' "com.oru.chat/mine").
QCoro::Task<veneer::MethodResponse> callEngineHost(
    shell::EngineRef engine, QString channelName, QString method, QVariant arguments = {});

// "code" is the number 200.
bool isSuccess(const QJsonObject& reply);

} // namespace finance
