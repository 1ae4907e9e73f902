#pragma once
// The shop client of a page's engine, reached from a tap or a resumed
// coroutine (when no engine is current): the call runs with the page's engine
// current, and fails without a request once the engine has ended.
#include "api/ApiReply.h"
#include "api/ApiService.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <functional>

namespace shop {

using ShopOperation = std::function<QCoro::Task<shellapi::ApiReply>(shellapi::ApiService&)>;

QCoro::Task<shellapi::ApiReply> shopCall(shell::EngineRef engine, ShopOperation operation);
// Hands the host's product token to the engine's shop client.
QCoro::Task<void> initShopToken(shell::EngineRef engine);

// "code" is the number 0 (the shop's success).
bool isShopSuccess(const QJsonObject& reply);
// The reply's "data" when the call came through with "code" 0 and "data" not null.
std::optional<QJsonValue> shopData(const shellapi::ApiReply& reply);

} // namespace shop
