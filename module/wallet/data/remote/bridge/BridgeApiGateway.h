#pragma once
// The bridge screens' road to the bridge API. Per engine it holds the switch
// configuration (the configured Vesk options until the SDK installs its own)
// and the bridge configuration read from the API, kept until the next
// switch configuration is installed. Main thread only, inside an engine.
#include "wallet/data/remote/bridge/BridgeApiSwitchConfig.h"
#include "wallet/data/remote/bridge/VeskBridgeConfigResponse.h"

#include <optional>

class BridgeApiGateway {
public:
    static const BridgeApiSwitchConfig& switchConfig();
    // Replaces the switch configuration and drops the cached bridge configuration.
    static void installSwitchConfig(const BridgeApiSwitchConfig& config);

    static bool isVesk();
    // The second provider's path is switched off.
    static bool isLifi() { return false; }

    // The bridge configuration read once from the API; none until then.
    static const std::optional<VeskBridgeConfigResponse>& cachedVeskConfig();
    static void cacheVeskConfig(VeskBridgeConfigResponse response);
};
