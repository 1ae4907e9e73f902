#include "wallet/data/remote/bridge/BridgeApiGateway.h"

#include "os/Config.h"
#include "veneer/EngineContext.h"

#include <stdexcept>

namespace {

struct GatewaySlot {
    BridgeApiSwitchConfig config = BridgeApiSwitchConfig::configured();
    std::optional<VeskBridgeConfigResponse> cached;
};

GatewaySlot& slot()
{
    veneer::EngineContext* engine = veneer::EngineContext::current();
    if (!engine)
        throw std::logic_error("the bridge gateway is used outside an engine");
    return engine->singleton<GatewaySlot>("wallet.bridgeGateway");
}

} // namespace

VeskBridgeApiOptions VeskBridgeApiOptions::configured()
{
    VeskBridgeApiOptions options;
    options.host = Config::instance().string(QStringLiteral("wallet.bridge.host"));
    return options;
}

QString toString(BridgeApiProvider provider)
{
    switch (provider) {
    case BridgeApiProvider::vesk:
        break;
    }
    return QStringLiteral("BridgeApiProvider.vesk");
}

BridgeApiSwitchConfig BridgeApiSwitchConfig::configured()
{
    return BridgeApiSwitchConfig{BridgeApiProvider::vesk, VeskBridgeApiOptions::configured()};
}

const BridgeApiSwitchConfig& BridgeApiGateway::switchConfig()
{
    return slot().config;
}

void BridgeApiGateway::installSwitchConfig(const BridgeApiSwitchConfig& config)
{
    GatewaySlot& s = slot();
    s.config = config;
    s.cached.reset();
}

bool BridgeApiGateway::isVesk()
{
    return slot().config.provider == BridgeApiProvider::vesk;
}

const std::optional<VeskBridgeConfigResponse>& BridgeApiGateway::cachedVeskConfig()
{
    return slot().cached;
}

void BridgeApiGateway::cacheVeskConfig(VeskBridgeConfigResponse response)
{
    slot().cached = std::move(response);
}
