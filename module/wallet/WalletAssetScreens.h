#pragma once
// The wallet's asset screens as the root app builds them: the home tab and
// the records tab of the root page, and the routes "/coin_info",
// "/coin_info_new" and "/token_list" with their feature providers. The
// screens reach the root app (routes, toasts, the way out) through the
// widget tree at the moment they ask, since a tab is built before the root
// page is in place. Main thread.
#include "wallet/WalletRoutes.h"
#include "wallet/service/feature/ProviderScope.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class SelectedTab;
class WalletHandler;

struct WalletAssetScreens {
    // The home tab over the root's handler.
    static QWidget* homeTab(WalletHandler* walletHandler, SelectedTab* selected);
    // The discover tab: the dapp directory, opening dapps in the browser.
    static QWidget* discoverTab(WalletHandler* walletHandler);
    // The records tab over the root's handler; an empty view until the home's
    // start has chosen a wallet and a chain.
    static QWidget* recordsTab(
        WalletHandler* walletHandler, const std::shared_ptr<const brindle::ProviderScope>& scope);
    // The page of one of the three routes above; null for any other route (or
    // arguments not of the route's shape).
    static QWidget* build(const WalletRoutePlan& plan, const std::shared_ptr<const brindle::ProviderScope>& scope);
    // Tells the root page's home and trade tabs (if shown) that the home's state changed.
    static void homeStateChanged(QWidget* rootPage);
};
