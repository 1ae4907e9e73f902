#include "wallet/data/remote/bridge/VeskBridgeConfigItem.h"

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
    item.fromChain = text(json, keys("fromChain"));
    item.toChain = text(json, keys("toChain"));
    item.usdtContractAddress = text(json, keys("usdtContractAddress"));
    item.contractAddress = text(json, keys("contractAddress"));
    item.feeValue = text(json, keys("feeValue"), item.feeValue);
    item.feeType = text(json, keys("feeType"), item.feeType);
    // Only a JSON true switches the native fee on.
    item.nativeFeeEnabled = firstValue(json, keys("nativeFeeEnabled")) == QJsonValue(true);
    item.nativeFeeAmount = text(json, keys("nativeFeeAmount"), item.nativeFeeAmount);
    item.minAmount = text(json, keys("minAmount"), item.minAmount);
    item.maxAmount = text(json, keys("maxAmount"), item.maxAmount);
    item.confirmBlocks = int(integerOf(firstValue(json, keys("confirmBlocks"))).value_or(0));
    item.status = int(integerOf(json.value(QLatin1String("status"))).value_or(0));
    return item;
}
