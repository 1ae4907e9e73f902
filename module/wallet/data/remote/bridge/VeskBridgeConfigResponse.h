#pragma once
// The bridge configuration the API answers: its routes.
#include "wallet/data/remote/bridge/VeskBridgeConfigItem.h"

#include <QList>

struct VeskBridgeConfigResponse {
    QList<VeskBridgeConfigItem> items;
};
