#pragma once
// The routes whose page sits under a feature provider: the provider is made
// with the route's arguments inside the root app's scope, builds the route's
// page with its handler, and runs the route's start operations once after
// its first build.
#include "wallet/WalletRoutes.h"
#include "wallet/screenutils/WalletScreenPorts.h"
#include "wallet/service/feature/ProviderScope.h"

#include <QWidget>
#include <memory>

struct WalletRouteProviders {
    // The provider over the route's page; null for a route without a feature
    // provider here (or whose arguments were not of the table's shape).
    static QWidget* build(const WalletRoutePlan& plan, const std::shared_ptr<const brindle::ProviderScope>& scope,
        const WalletScreenPorts& ports);
};
