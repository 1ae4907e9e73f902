#include "WalletBridgeProvider.h"

#include "dapp/dappbrowser/DappBrowserLogic.h"
#include "dapp/provider/DAppFun.h"
#include "dapp/provider/DappProviderBridge.h"
#include "wallet/context/dapp/DappBrowserHandler.h"
#include "wallet/screens/WalletText.h"
#include "wallet/screens/WalletToasts.h"

namespace browser {

namespace {

// The chain's configuration; the address reaches a site only once the user connects it.
InjectJs::Config configOf(DappBrowserHandler& handler)
{
    const std::shared_ptr<ChainBean>& chain = handler.state().chainBean;
    return chain ? InjectJs::Config { QString(), InjectJs::chainIdOf(chain->networkId), chain->rpcUrl }
                 : InjectJs::Config {};
}

QCoro::Task<QString> dispatch(std::weak_ptr<DappBrowserHandler> weak, std::shared_ptr<DappWallet> wallet,
    std::shared_ptr<DappSession> session, QPointer<veneer::WebSurface> page, QVariantMap request, QString origin)
{
    const std::shared_ptr<DappBrowserHandler> handler = weak.lock();
    if (!handler || !page)
        co_return QString();
    const QString network = request.value(QStringLiteral("network")).toString();
    const std::shared_ptr<AddressBean> address = DappBrowserLogic::addressFor(
        network, handler->account(), handler->state().chainBean, handler->getChainList());
    if (!address) {
        // The page's request stays unanswered.
        WalletToasts::showFailToast(page, i18nIn(page, QStringLiteral("不支持该链")));
        co_return QString();
    }
    DappRequestContext context { std::move(request), std::move(origin), QPointer<QWidget>(page.data()),
        handler->state().chainBean, address };
    co_return co_await DAppFun::requestWallet(std::move(context), std::move(wallet), std::move(session));
}

} // namespace

WalletBridgeProvider::WalletBridgeProvider(
    std::shared_ptr<DappBrowserHandler> handler, std::shared_ptr<DappWallet> wallet)
    : handler_(std::move(handler))
    , wallet_(std::move(wallet))
    , session_(std::make_shared<DappSession>())
{
}

std::function<void(veneer::WebSurface*)> WalletBridgeProvider::prepare(
    veneer::WebSurface::Settings& settings, veneer::WebSurface::Handlers& handlers)
{
    // The bridge answers its own page: it learns the page once made.
    auto page = std::make_shared<QPointer<veneer::WebSurface>>();
    auto* bridge = new DappProviderBridge([weak = std::weak_ptr<DappBrowserHandler>(handler_), wallet = wallet_,
                                              session = session_, page](QVariantMap request, QString origin) {
        return dispatch(weak, wallet, session, *page, std::move(request), std::move(origin));
    });
    bridge->prepare(settings, handlers, configOf(*handler_));
    return [bridge, page](veneer::WebSurface* made) {
        if (!made) {
            delete bridge;
            return;
        }
        *page = made;
        bridge->setParent(made);
        bridge->attach(made);
    };
}

void WalletBridgeProvider::reconfigure(veneer::WebSurface* page)
{
    if (auto* bridge = page ? page->findChild<DappProviderBridge*>() : nullptr)
        bridge->injectJs(configOf(*handler_));
}

} // namespace browser
