#pragma once
// The single-tab dapp browser: one web page serving a dapp with the wallet's
// provider, under a bar with back, close, the page's title, reload, page
// translation and the network. Nothing of it is stored. Its requests go
// through its own provider bridge to the dispatcher, and each answer goes
// back only to the document that asked.
// Object names: "DappBrowserPage", "dappBrowser.back", "dappBrowser.close",
// "dappBrowser.title", "dappBrowser.reload", "dappBrowser.translate",
// "dappBrowser.chain", "dappBrowser.loadingLine", "dappBrowser.web"; the
// sheets' rows "dappBrowser.chain<i>" and "dappBrowser.language<i>".
#include "dapp/provider/DAppFun.h"
#include "veneer/WebSurface.h"
#include "wallet/context/dapp/DappBrowserHandler.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>

class DappProviderBridge;
class QLabel;
class QProgressBar;
class QPushButton;

class DappBrowserPage : public QWidget {
    Q_OBJECT
public:
    DappBrowserPage(
        std::shared_ptr<DappBrowserHandler> handler, std::shared_ptr<DappWallet> wallet, QWidget* parent = nullptr);

    DappBrowserHandler& handler() { return *handler_; }
    veneer::WebSurface* webView() const { return web_; }
    int progress() const { return progress_; }

    // The bar and the loading line from the handler's state.
    void refresh();
    // The taps, for the bar's buttons.
    void reload();
    QCoro::Task<void> chooseLanguage();
    QCoro::Task<void> chooseChain();

protected:
    void changeEvent(QEvent* event) override;

private:
    static QCoro::Task<QString> dispatch(QPointer<DappBrowserPage> page, QVariantMap request, QString origin);
    void setProgress(int percent);
    void retranslate();

    std::shared_ptr<DappBrowserHandler> handler_;
    std::shared_ptr<DappWallet> wallet_;
    std::shared_ptr<DappSession> session_ = std::make_shared<DappSession>();
    DappProviderBridge* bridge_ = nullptr;
    QPointer<veneer::WebSurface> web_;
    QLabel* title_ = nullptr;
    QPushButton* chain_ = nullptr;
    QProgressBar* loadingLine_ = nullptr;
    int progress_ = 0;
};
