#include "wallet/data/remote/bridge/VeskCreateOrderResponse.h"

#include "wallet/data/remote/bridge/BridgeJson.h"

using namespace bridgejson;

namespace {

const QStringList& keys(const char* field)
{
    return keysOf("VeskCreateOrderResponse", field);
}

} // namespace

VeskCreateOrderResponse VeskCreateOrderResponse::fromAnswer(const QJsonObject& answer)
{
    const QJsonValue inner = answer.value(QLatin1String("data"));
    const QJsonObject json = inner.isObject() ? inner.toObject() : answer;
    VeskCreateOrderResponse r;
    r.raw = json;
    for (const QString& key : keys("txRequest")) {
        if (json.value(key).isObject()) {
            r.txRequest = json.value(key).toObject();
            break;
        }
    }
    r.contractAddress = text(json, keys("contractAddress"));
    r.data = text(json, keys("data"));
    r.value = text(json, keys("value"));
    r.bizId = text(json, keys("bizId"));
    r.orderType = text(json, keys("orderType"));
    for (const QString& key : keys("feeEnabled")) {
        if (json.contains(key)) {
            r.feeEnabled = flagOf(json.value(key));
            break;
        }
    }
    r.feeAmount = text(json, keys("feeAmount"));
    r.feeReceiver = text(json, keys("feeReceiver"));
    r.signature = text(json, keys("signature"));
    return r;
}
