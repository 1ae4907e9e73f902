#include "DappWalletProvider.h"

#include "DappBrowserLogic.h"
#include "wallet/context/dapp/DappBrowserHandler.h"
#include "wallet/screens/WalletText.h"
#include "wallet/screens/WalletToasts.h"

InjectJs::Config DappWalletProvider::configOf(DappBrowserHandler& handler)
{
    const std::shared_ptr<ChainBean>& chain = handler.state().chainBean;
    return chain ? InjectJs::Config { QString(), InjectJs::chainIdOf(chain->networkId), chain->rpcUrl }
                 : InjectJs::Config {};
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
