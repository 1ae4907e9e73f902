#include "wallet/data/remote/bridge/VeskBridgeConfigItem.h"

#include "os/JsonRead.h"
#include "wallet/data/remote/bridge/BridgeJson.h"

using namespace bridgejson;

namespace {

const QStringList& keys(const char* field)
{
    return keysOf("VeskBridgeConfigItem", field);
}

} // namespace

VeskBridgeConfigItem VeskBridgeConfigItem::fromJson(const QJsonObject& json)
{
    VeskBridgeConfigItem item;
    item.fromChain = JsonRead::firstText(json, keys("fromChain")).value_or(QString());
    item.toChain = JsonRead::firstText(json, keys("toChain")).value_or(QString());
    item.usdtContractAddress = JsonRead::firstText(json, keys("usdtContractAddress")).value_or(QString());
    item.contractAddress = JsonRead::firstText(json, keys("contractAddress")).value_or(QString());
    item.feeValue = JsonRead::firstText(json, keys("feeValue")).value_or(item.feeValue);
    item.feeType = JsonRead::firstText(json, keys("feeType")).value_or(item.feeType);
    // Only a JSON true switches the native fee on.
    item.nativeFeeEnabled = JsonRead::firstOf(json, keys("nativeFeeEnabled")) == QJsonValue(true);
    item.nativeFeeAmount = JsonRead::firstText(json, keys("nativeFeeAmount")).value_or(item.nativeFeeAmount);
    item.minAmount = JsonRead::firstText(json, keys("minAmount")).value_or(item.minAmount);
    item.maxAmount = JsonRead::firstText(json, keys("maxAmount")).value_or(item.maxAmount);
    item.confirmBlocks = int(
        JsonRead::int64(JsonRead::firstOf(json, keys("confirmBlocks")), JsonRead::WholePart | JsonRead::NumericText)
            .value_or(0));
    item.status = int(
        JsonRead::int64(json.value(QLatin1String("status")), JsonRead::WholePart | JsonRead::NumericText).value_or(0));
    return item;
}
