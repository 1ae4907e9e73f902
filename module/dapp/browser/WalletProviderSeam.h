#pragma once
// Where a browser tab meets the wallet's injected provider: a page about to
// be made gets the provider's scripts and message handler, and once made is
// tied to the wallet's request dispatch; after a chain switch the open page
// gets the new configuration. WalletBridgeProvider is the wallet's; without
// one, pages get no provider. UI thread only.
#include "veneer/WebSurface.h"

#include <functional>

namespace browser {

class WalletProviderSeam {
public:
    virtual ~WalletProviderSeam() = default;
    // Readies the settings and handlers of a page about to be made; the
    // step returned ties the page (null when none could be made) to the wallet.
    virtual std::function<void(veneer::WebSurface* page)> prepare(
        veneer::WebSurface::Settings& settings, veneer::WebSurface::Handlers& handlers)
        = 0;
    // After a chain switch: the configuration again, in the page as it is.
    virtual void reconfigure(veneer::WebSurface* page) = 0;
};

class NoWalletProvider : public WalletProviderSeam {
public:
    std::function<void(veneer::WebSurface*)> prepare(
        veneer::WebSurface::Settings&, veneer::WebSurface::Handlers&) override
    {
        return [](veneer::WebSurface*) { };
    }
    void reconfigure(veneer::WebSurface*) override { }
};

} // namespace browser
