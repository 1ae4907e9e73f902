#include "DappWalletProvider.h"

#include "DappBrowserLogic.h"
#include "dapp/provider/DappProviderBridge.h"
#include "dapp/provider/DappWalletServices.h"
#include "wallet/context/dapp/DappBrowserHandler.h"
#include "wallet/screens/WalletText.h"
#include "wallet/screens/WalletToasts.h"

DappWalletProvider::DappWalletProvider(std::shared_ptr<const brindle::ProviderScope> scope)
    : scope_(std::move(scope))
{
}

InjectJs::Config DappWalletProvider::configOf(DappBrowserHandler& handler)
{
    const std::shared_ptr<ChainBean>& chain = handler.state().chainBean;
    return chain ? InjectJs::Config { QString(), InjectJs::chainIdOf(chain->networkId), chain->rpcUrl }
                 : InjectJs::Config {};
}

QStringList DappWalletProvider::documentStartScripts(DappBrowserHandler& handler)
{
    QStringList scripts;
    for (const InjectJs::Script& script : InjectJs::initialScripts(configOf(handler)))
        scripts.append(script.source);
    return scripts;
}

void DappWalletProvider::attach(veneer::WebSurface* page, DappBrowserHandler& handler)
{
    if (!page)
        return;
    // The browser's handler lives with its route, beyond the tabs' pages.
    std::shared_ptr<DappBrowserHandler> shared(&handler, [](DappBrowserHandler*) { });
    std::shared_ptr<DappWallet> wallet = makeDappWallet(scope_.get(), shared);
    std::shared_ptr<DappSession> session = session_;
    QPointer<QWidget> view(page);
    auto* bridge = new DappProviderBridge(
        [view, shared, wallet, session](QVariantMap request, QString origin) {
            return serve(view, shared, wallet, session, std::move(request), std::move(origin));
        },
        page);
    bridge->attach(page);
}

void DappWalletProvider::reconfigure(veneer::WebSurface* page, DappBrowserHandler& handler)
{
    if (auto* bridge = page ? page->findChild<DappProviderBridge*>() : nullptr)
        bridge->injectJs(configOf(handler));
}

QCoro::Task<QString> DappWalletProvider::serve(QPointer<QWidget> view, std::shared_ptr<DappBrowserHandler> handler,
    std::shared_ptr<DappWallet> wallet, std::shared_ptr<DappSession> session, QVariantMap request, QString origin)
{
    if (!view || !handler)
        co_return QString();
    const QString network = request.value(QStringLiteral("network")).toString();
    const std::shared_ptr<AddressBean> address = DappBrowserLogic::addressFor(
        network, handler->account(), handler->state().chainBean, handler->getChainList());
    if (!address) {
        // The page's request stays unanswered.
        WalletToasts::showFailToast(view, i18nIn(view, QStringLiteral("不支持该链")));
        co_return QString();
    }
    DappRequestContext context { std::move(request), std::move(origin), view, handler->state().chainBean, address };
    co_return co_await DAppFun::requestWallet(std::move(context), std::move(wallet), std::move(session));
}
