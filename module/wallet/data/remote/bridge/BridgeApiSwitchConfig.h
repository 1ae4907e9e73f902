#pragma once
// Which bridge provider the bridge screens use, and its options. Only the
// Vesk provider is in use.
#include "wallet/data/remote/bridge/VeskBridgeApiOptions.h"

#include <QString>

enum class BridgeApiProvider { vesk };

// "BridgeApiProvider.vesk"
QString toString(BridgeApiProvider provider);

struct BridgeApiSwitchConfig {
    BridgeApiProvider provider = BridgeApiProvider::vesk;
    VeskBridgeApiOptions vesk;

    // Vesk with the configured host: the gateway's own value and the one the SDK installs.
    static BridgeApiSwitchConfig configured();

    friend bool operator==(const BridgeApiSwitchConfig&, const BridgeApiSwitchConfig&) = default;
};
