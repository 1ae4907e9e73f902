#include "WalletBridgeProvider.h"

#include "dapp/dappbrowser/DappWalletProvider.h"
#include "dapp/provider/DAppFun.h"
#include "dapp/provider/DappProviderBridge.h"
#include "wallet/context/dapp/DappBrowserHandler.h"

namespace browser {

WalletBridgeProvider::WalletBridgeProvider(
    std::shared_ptr<DappBrowserHandler> handler, std::shared_ptr<DappWallet> wallet)
    : handler_(std::move(handler))
    , wallet_(std::move(wallet))
    , session_(std::make_shared<DappSession>())
{
}

std::function<void(veneer::WebSurface*)> WalletBridgeProvider::prepare(
    veneer::WebSurface::Settings&, veneer::WebSurface::Handlers&)
{
    // The bridge answers its own page: it learns the page once made.
    auto page = std::make_shared<QPointer<veneer::WebSurface>>();
    auto made = std::make_shared<QPointer<DappProviderBridge>>();
    auto* bridge = new DappProviderBridge([weak = std::weak_ptr<DappBrowserHandler>(handler_), wallet = wallet_,
                                              session = session_, page, made](QVariantMap request, QString origin) {
        const std::shared_ptr<DappBrowserHandler> handler = weak.lock();
        // Each tab's document is served on the chain it was told of.
        const QString document = request.value(QStringLiteral("documentId")).toString();
        DappWalletProvider::PageChain chain;
        if (DappProviderBridge* own = made->data()) {
            chain.chainId = own->chainOf(document);
            chain.told = [made, document](const QString& chainId) {
                if (DappProviderBridge* bridge = made->data())
                    bridge->told(document, chainId);
            };
        }
        return DappWalletProvider::serve(QPointer<QWidget>(page->data()), handler, wallet, session, std::move(request),
            std::move(origin), std::move(chain));
    });
    *made = bridge;
    return [bridge, page, handler = handler_](veneer::WebSurface* made) {
        if (!made) {
            delete bridge;
            return;
        }
        *page = made;
        bridge->setParent(made);
        bridge->install(made, DappWalletProvider::configOf(*handler));
    };
}

void WalletBridgeProvider::reconfigure(veneer::WebSurface* page)
{
    if (auto* bridge = page ? page->findChild<DappProviderBridge*>() : nullptr)
        bridge->injectJs(DappWalletProvider::configOf(*handler_));
}

} // namespace browser
