#include "wallet/data/remote/bridge/VeskOrderItem.h"

#include "wallet/data/remote/bridge/BridgeJson.h"

#include <QJsonArray>

using namespace bridgejson;

namespace {

const QStringList& keys(const char* field)
{
    return keysOf("VeskOrderItem", field);
}

} // namespace

VeskOrderItem VeskOrderItem::fromJson(const QJsonObject& json)
{
    VeskOrderItem item;
    item.raw = json;
    item.fromChain = text(json, keys("fromChain"));
    item.toChain = text(json, keys("toChain"));
    item.amount = text(json, keys("amount"));
    item.actualAmount = text(json, keys("actualAmount"));
    item.tokenSymbol = text(json, keys("tokenSymbol"), item.tokenSymbol);
    for (const QString& key : keys("status")) {
        if (const std::optional<qint64> n = integerOf(json.value(key))) {
            item.status = n;
            break;
        }
    }
    item.statusText = text(json, keys("statusText"));
    item.createdAt = text(json, keys("createdAt"));
    item.sourceTxHash = text(json, keys("sourceTxHash"));
    item.destTxHash = text(json, keys("destTxHash"));
    if (!item.statusText.isEmpty())
        item.displayStatus = item.statusText;
    else if (item.status)
        item.displayStatus = QString::number(*item.status);
    else
        item.displayStatus = text(
            json, { QStringLiteral("status") }, text(json, { QStringLiteral("state") }, QStringLiteral("PENDING")));
    return item;
}

VeskOrderListResponse VeskOrderListResponse::fromAnswer(const QJsonObject& answer)
{
    const QJsonValue inner = answer.value(QLatin1String("data"));
    const QJsonObject json = inner.isObject() ? inner.toObject() : answer;
    VeskOrderListResponse response;
    for (const char* key : { "list", "records", "orders", "items" }) {
        const QJsonValue list = json.value(QLatin1String(key));
        if (list.isUndefined())
            continue;
        for (const QJsonValue& element : list.toArray()) {
            if (element.isObject())
                response.items << VeskOrderItem::fromJson(element.toObject());
        }
        break;
    }
    return response;
}
