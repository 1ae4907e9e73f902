#pragma once
// The wallet's provider in the browser's tabs: every tab's page gets a
// provider bridge of its own (it lives with the page), configured for the
// route's current chain; a page's requests are answered for the account's
// address on the requested network (a network without one shows "不支持该链"
// and stays unanswered) through the wallet's request dispatch. UI thread only.
#include "dapp/browser/WalletProviderSeam.h"

#include <memory>

class DappBrowserHandler;
struct DappWallet;
struct DappSession;

namespace browser {

class WalletBridgeProvider : public WalletProviderSeam {
public:
    WalletBridgeProvider(std::shared_ptr<DappBrowserHandler> handler, std::shared_ptr<DappWallet> wallet);
    std::function<void(veneer::WebSurface*)> prepare(
        veneer::WebSurface::Settings& settings, veneer::WebSurface::Handlers& handlers) override;
    void reconfigure(veneer::WebSurface* page) override;

private:
    std::shared_ptr<DappBrowserHandler> handler_;
    std::shared_ptr<DappWallet> wallet_;
    std::shared_ptr<DappSession> session_;
};

} // namespace browser
