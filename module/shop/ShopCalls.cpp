#include "ShopCalls.h"

#include "Address.h"

namespace shop {

QCoro::Task<shellapi::ApiReply> shopCall(shell::EngineRef engine, ShopOperation operation)
{
    if (!engine)
        co_return shellapi::ApiReply::failure(0, QStringLiteral("the screen has closed"));
    QCoro::Task<shellapi::ApiReply> task = engine.run([&] { return operation(shellapi::ApiService::instance()); });
    co_return co_await std::move(task);
}

QCoro::Task<void> initShopToken(shell::EngineRef engine)
{
    if (!engine)
        co_return;
    QCoro::Task<void> task = engine.run([] { return shellapi::ApiService::instance().initTokenFromNative(); });
    co_await std::move(task);
}

bool isShopSuccess(const QJsonObject& reply)
{
    const QJsonValue code = reply.value(QStringLiteral("code"));
    return code.isDouble() && code.toDouble() == 0;
}

std::optional<QJsonValue> shopData(const shellapi::ApiReply& reply)
{
    if (!reply.ok || !shopSucceededWithData(reply.body))
        return std::nullopt;
    return reply.body.value(QStringLiteral("data"));
}

} // namespace shop
