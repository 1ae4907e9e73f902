#pragma once
// The wallet's side of a dapp page's provider, shared by the single-tab
// browser and the multi-tab browser's tabs: the provider's configuration for
// the handler's chain, and the serving of one request.
#include "dapp/provider/DAppFun.h"
#include "dapp/provider/InjectJs.h"

#include <QCoroTask>
#include <QPointer>
#include <memory>

class DappBrowserHandler;

struct DappWalletProvider {
    // One request of a page shown in `view`: the address record for its
    // network (none: the toast "不支持该链" and no answer), then the
    // dispatcher's answer.
    static QCoro::Task<QString> serve(QPointer<QWidget> view, std::shared_ptr<DappBrowserHandler> handler,
        std::shared_ptr<DappWallet> wallet, std::shared_ptr<DappSession> session, QVariantMap request, QString origin);
    // The provider's configuration for the handler's chain, with no address
    // until a site is connected.
    static InjectJs::Config configOf(DappBrowserHandler& handler);
};
