#include "DappWalletProvider.h"

#include "DappBrowserLogic.h"
#include "dapp/dialogs/DappRequestCheck.h"
#include "dapp/provider/DappReply.h"
#include "os/Log.h"
#include "wallet/context/dapp/DappBrowserHandler.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/widgets/WalletToasts.h"

namespace {
constexpr qint64 kEthereumCoinType = 60;
// EIP-1193: the provider is not connected to the chain asked on.
constexpr int kChainDisconnected = 4901;
} // namespace

InjectJs::Config DappWalletProvider::configOf(DappBrowserHandler& handler)
{
    const std::shared_ptr<ChainBean>& chain = handler.state().chainBean;
    return chain ? InjectJs::Config { QString(), InjectJs::chainIdOf(chain->networkId), chain->rpcUrl }
                 : InjectJs::Config {};
}

QCoro::Task<QString> DappWalletProvider::serve(QPointer<QWidget> view, std::shared_ptr<DappBrowserHandler> handler,
    std::shared_ptr<DappWallet> wallet, std::shared_ptr<DappSession> session, QVariantMap request, QString origin,
    PageChain page)
{
    if (!view || !handler)
        co_return QString();
    const QString network = request.value(QStringLiteral("network")).toString();
    const QString name = request.value(QStringLiteral("name")).toString();
    std::shared_ptr<ChainBean> chain = handler->state().chainBean;
    if (network == QLatin1String("ethereum") && chain && !page.chainId.isEmpty()
        && page.chainId != InjectJs::chainIdOf(chain->networkId)) {
        const std::optional<qint64> told = DappRequestCheck::chainIdOf(page.chainId);
        if (std::shared_ptr<ChainBean> own = told ? handler->findEVMChain(*told) : nullptr) {
            chain = own;
        } else if (chain->chainId == kEthereumCoinType && name != QLatin1String("eth_chainId")
            && name != QLatin1String("switchEthereumChain") && name != QLatin1String("addEthereumChain")) {
            Log::info(QStringLiteral("DApp request refused: %1 asked on %2, the browser is on %3")
                    .arg(name, page.chainId, InjectJs::chainIdOf(chain->networkId)));
            co_return DappReply::error(network, request.value(QStringLiteral("id")),
                QStringLiteral("the page is not connected to the browser's chain"), kChainDisconnected);
        }
    }
    const std::shared_ptr<AddressBean> address
        = DappBrowserLogic::addressFor(network, handler->account(), chain, handler->getChainList());
    if (!address) {
        // The page waits on its request (a button spins until it is
        // settled): it is told that the chain is not served here.
        const QString unsupported = i18nIn(view, QStringLiteral("不支持该链"));
        WalletToasts::showFailToast(view, unsupported);
        co_return DappReply::error(network, request.value(QStringLiteral("id")), unsupported, kChainDisconnected);
    }
    DappRequestContext context { std::move(request), std::move(origin), view, chain, address, std::move(page.told),
        {} };
    // On another network an EVM request has the address of an EVM chain, which a connect may move the browser to.
    if (network == QLatin1String("ethereum") && chain && chain->chainId != kEthereumCoinType)
        context.evmChain = DappBrowserLogic::chainFor(network, handler->account(), chain, handler->getChainList());
    co_return co_await DAppFun::requestWallet(std::move(context), std::move(wallet), std::move(session));
}
