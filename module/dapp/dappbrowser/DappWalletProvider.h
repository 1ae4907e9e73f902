#pragma once
// The wallet's provider in the browser's tabs: every tab's page gets the
// provider scripts for the browser's chain and a bridge of its own, whose
// requests are served with the browser's handler and the wallet's services.
// The sites the user connected are shared by the browser's tabs. Also the
// request entry of the single-tab browser (serve).
#include "dapp/browser/WalletProviderSeam.h"
#include "dapp/provider/DAppFun.h"
#include "dapp/provider/InjectJs.h"

#include <QCoroTask>
#include <QPointer>
#include <memory>

class DappBrowserHandler;

namespace brindle {
class ProviderScope;
}

class DappWalletProvider : public browser::WalletProviderSeam {
public:
    explicit DappWalletProvider(std::shared_ptr<const brindle::ProviderScope> scope);

    QStringList documentStartScripts(DappBrowserHandler& handler) override;
    void attach(veneer::WebSurface* page, DappBrowserHandler& handler) override;
    void reconfigure(veneer::WebSurface* page, DappBrowserHandler& handler) override;

    // One request of a page shown in `view`: the address record for its
    // network (none: the toast "不支持该链" and no answer), then the
    // dispatcher's answer.
    static QCoro::Task<QString> serve(QPointer<QWidget> view, std::shared_ptr<DappBrowserHandler> handler,
        std::shared_ptr<DappWallet> wallet, std::shared_ptr<DappSession> session, QVariantMap request, QString origin);
    // The provider's configuration for the handler's chain, with no address
    // until a site is connected.
    static InjectJs::Config configOf(DappBrowserHandler& handler);

private:
    std::shared_ptr<const brindle::ProviderScope> scope_;
    std::shared_ptr<DappSession> session_ = std::make_shared<DappSession>();
};
