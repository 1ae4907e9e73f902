#include "ShopCalls.h"

#include "Address.h"
#include "finance/FinanceCalls.h"

namespace shop {

QCoro::Task<shellapi::ApiReply> shopCall(shell::EngineRef engine, ShopOperation operation)
{
    return finance::engineServiceCall<shellapi::ApiService>(std::move(engine), std::move(operation));
}

QCoro::Task<void> initShopToken(shell::EngineRef engine)
{
    return finance::engineServiceToken<shellapi::ApiService>(std::move(engine));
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
