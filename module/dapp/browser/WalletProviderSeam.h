#pragma once
// Where a browser tab meets the wallet's injected provider: the scripts that
// run at document start in every page (the provider and its configuration
// for the handler's address and chain), and the hook-up of the page's wallet
// requests to the wallet. The wallet's dapp bridge implements it; without
// it pages get no provider. UI thread only.
#include <QStringList>

class DappBrowserHandler;

namespace veneer {
class WebSurface;
}

namespace browser {

class WalletProviderSeam {
public:
    virtual ~WalletProviderSeam() = default;
    // In order, before the page's own scripts.
    virtual QStringList documentStartScripts(DappBrowserHandler& handler) = 0;
    // Called once per web view, when it is made; requests are answered in
    // that web view only.
    virtual void attach(veneer::WebSurface* page, DappBrowserHandler& handler) = 0;
    // After a chain switch: the configuration again, in the page as it is.
    virtual void reconfigure(veneer::WebSurface* page, DappBrowserHandler& handler) = 0;
};

class NoWalletProvider : public WalletProviderSeam {
public:
    QStringList documentStartScripts(DappBrowserHandler&) override { return {}; }
    void attach(veneer::WebSurface*, DappBrowserHandler&) override { }
    void reconfigure(veneer::WebSurface*, DappBrowserHandler&) override { }
};

} // namespace browser
