#pragma once
// The wallet's side of a dapp page's provider, shared by the single-tab
// browser and the multi-tab browser's tabs: the provider's configuration for
// the handler's chain, and the serving of one request.
#include "dapp/provider/DAppFun.h"
#include "dapp/provider/InjectJs.h"

#include <QCoroTask>
#include <QPointer>
#include <functional>
#include <memory>

class DappBrowserHandler;

struct DappWalletProvider {
    // Which chain a page's document was told of, and what it is told next.
    struct PageChain {
        // "0x" and the network id; empty when not followed (the browser's chain serves).
        QString chainId;
        std::function<void(const QString& chainId)> told;
    };
    // One request of a page shown in `view`: the address record for its
    // network (none: the toast "不支持该链" and no answer), then the
    // dispatcher's answer. An EVM request is served on the chain its
    // document was told of, which another tab or the user may have moved
    // the browser off meanwhile; without that chain among the wallet's it
    // is refused (4901), but for the chain id and a chain switch.
    static QCoro::Task<QString> serve(QPointer<QWidget> view, std::shared_ptr<DappBrowserHandler> handler,
        std::shared_ptr<DappWallet> wallet, std::shared_ptr<DappSession> session, QVariantMap request, QString origin,
        PageChain page = {});
    // The provider's configuration for the handler's chain, with no address
    // until a site is connected.
    static InjectJs::Config configOf(DappBrowserHandler& handler);
};
