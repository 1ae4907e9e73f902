#pragma once
// The pages of the transfer, receive, settings, manager and network routes,
// with the providers and start operations their routes need. Null for any
// other route (or arguments not of the route's shape), which the root app
// builds itself.
#include "wallet/WalletRoutes.h"
#include "wallet/screenutils/WalletScreenPorts.h"
#include "wallet/service/feature/ProviderScope.h"

#include <QWidget>
#include <memory>

struct ManagePages {
    static QWidget* build(const WalletRoutePlan& plan, const std::shared_ptr<const brindle::ProviderScope>& scope,
        const WalletScreenPorts& ports);
};
