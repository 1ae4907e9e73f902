#include "wallet/data/remote/bridge/VeskOrderItem.h"

#include "os/JsonRead.h"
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
    item.fromChain = JsonRead::firstText(json, keys("fromChain")).value_or(QString());
    item.toChain = JsonRead::firstText(json, keys("toChain")).value_or(QString());
    item.amount = JsonRead::firstText(json, keys("amount")).value_or(QString());
    item.actualAmount = JsonRead::firstText(json, keys("actualAmount")).value_or(QString());
    item.tokenSymbol = JsonRead::firstText(json, keys("tokenSymbol")).value_or(item.tokenSymbol);
    for (const QString& key : keys("status")) {
        if (const std::optional<qint64> n
            = JsonRead::int64(json.value(key), JsonRead::WholePart | JsonRead::NumericText)) {
            item.status = n;
            break;
        }
    }
    item.statusText = JsonRead::firstText(json, keys("statusText")).value_or(QString());
    item.createdAt = JsonRead::firstText(json, keys("createdAt")).value_or(QString());
    item.sourceTxHash = JsonRead::firstText(json, keys("sourceTxHash")).value_or(QString());
    item.destTxHash = JsonRead::firstText(json, keys("destTxHash")).value_or(QString());
    if (!item.statusText.isEmpty())
        item.displayStatus = item.statusText;
    else if (item.status)
        item.displayStatus = QString::number(*item.status);
    else
        item.displayStatus
            = JsonRead::firstText(json, { QStringLiteral("status") })
                  .value_or(JsonRead::firstText(json, { QStringLiteral("state") }).value_or(QStringLiteral("PENDING")));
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
