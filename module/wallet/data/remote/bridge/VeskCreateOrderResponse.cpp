#include "wallet/data/remote/bridge/VeskCreateOrderResponse.h"

#include "os/JsonRead.h"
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
    r.contractAddress = JsonRead::firstText(json, keys("contractAddress")).value_or(QString());
    r.data = JsonRead::firstText(json, keys("data")).value_or(QString());
    r.value = JsonRead::firstText(json, keys("value")).value_or(QString());
    r.bizId = JsonRead::firstText(json, keys("bizId")).value_or(QString());
    r.orderType = JsonRead::firstText(json, keys("orderType")).value_or(QString());
    for (const QString& key : keys("feeEnabled")) {
        if (json.contains(key)) {
            r.feeEnabled = JsonRead::boolean(json.value(key), JsonRead::NumberTruth | JsonRead::FlagWords);
            break;
        }
    }
    r.feeAmount = JsonRead::firstText(json, keys("feeAmount")).value_or(QString());
    r.feeReceiver = JsonRead::firstText(json, keys("feeReceiver")).value_or(QString());
    r.signature = JsonRead::firstText(json, keys("signature")).value_or(QString());
    return r;
}
