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

QCoro::Task<shellapi::ApiReply> financeCall(shell::EngineRef engine, FinanceOperation operation);
QCoro::Task<void> initFinanceToken(shell::EngineRef engine);
// The host's finance channel ("com.oru.chat/finance") of the engine.
inline const QString kFinanceChannel = QStringLiteral("com.oru.chat/finance");
// A call on the finance channel with the engine's messenger; a no-reply error when the engine has ended.
QCoro::Task<veneer::MethodResponse> callFinanceHost(shell::EngineRef engine, QString method, QVariant arguments = {});
// The same on any channel of the engine (the mine screens' "com.oru.chat/mine").
QCoro::Task<veneer::MethodResponse> callEngineHost(shell::EngineRef engine, QString channelName, QString method,
                                                   QVariant arguments = {});

// "code" is the number 200.
bool isSuccess(const QJsonObject& reply);

} // namespace finance
