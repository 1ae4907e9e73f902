#pragma once
// What every screen of one multi-tab browser reaches: its three models (the
// browser, the window and the mirror of the current tab), the dapp-browser
// handler of its route (chain, account, address, translation language), the
// wallet provider its tabs put into pages, and the way out to other apps.
// Made once per route, it outlives the page's rebuilds; dispose() when the
// route goes. UI thread only.
#include "dapp/browser/WalletProviderSeam.h"
#include "dapp/browser/models/BrowserModel.h"
#include "dapp/browser/models/WindowModel.h"

#include <QUrl>
#include <functional>
#include <memory>

class DappBrowserHandler;

namespace browser {

class BrowserScope {
public:
    struct Services {
        std::shared_ptr<WalletProviderSeam> provider = std::make_shared<NoWalletProvider>();
        // Hands an address to another app; false when none takes it.
        std::function<bool(const QUrl& url)> openExternal;
    };

    BrowserScope(std::shared_ptr<BrowserStore> store, Services services);
    ~BrowserScope();

    const std::shared_ptr<BrowserModel>& browserModel() const { return browser_; }
    const std::shared_ptr<WindowModel>& windowModel() const { return window_; }
    const std::shared_ptr<WebViewModel>& webViewModel() const { return mirror_; }
    const Services& services() const { return services_; }

    // The route's handler (chain, account, address, translation language);
    // null in tests of the browser alone.
    DappBrowserHandler* handler() const { return handler_.get(); }
    void setHandler(std::shared_ptr<DappBrowserHandler> handler) { handler_ = std::move(handler); }

    // The page's start-up (restore, then the first address) runs once per route.
    bool started = false;

    // Disposes the models; a second call does nothing.
    void dispose();

private:
    Services services_;
    std::shared_ptr<BrowserModel> browser_;
    std::shared_ptr<WebViewModel> mirror_;
    std::shared_ptr<WindowModel> window_;
    std::shared_ptr<DappBrowserHandler> handler_;
    bool disposed_ = false;
};

} // namespace browser
