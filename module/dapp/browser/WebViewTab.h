#pragma once
// One browser tab on screen: its web view (made the first time the tab shows
// and kept alive by the tab model's keep-alive handle while the tab is off
// screen), with the wallet provider injected into every page. The web view's
// events keep the tab's model, and the window's mirror when the tab is
// current, up to date. Only the current tab's view exists; the web view
// leaves the view when the view goes. Named "browser.tab".
#include "dapp/browser/BrowserScope.h"
#include "dapp/browser/HttpAuthDialog.h"
#include "veneer/WebSurface.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace browser {

class WebViewTab : public QWidget {
    Q_OBJECT
public:
    WebViewTab(BrowserTab tab, std::shared_ptr<BrowserScope> scope, QWidget* parent = nullptr);
    ~WebViewTab() override;

    const BrowserTab& tab() const { return tab_; }
    // Completes a first load that was stopped while the tab was off screen.
    void onShowTab();
    bool isCurrentTab(const WebViewModel& mirror) const { return mirror.tabIndex() == tab_.model->tabIndex(); }
    // The web view, made on first use; null when the engine cannot make one.
    veneer::WebSurface* surface() const;

    // The tab's web view for `model`, made when it has none yet, loading the
    // model's address unless `blank` (a window a page opened fills it).
    static veneer::WebSurface* surfaceFor(
        const std::shared_ptr<WebViewModel>& model, const std::shared_ptr<BrowserScope>& scope, bool blank = false);
    // The address whose error page the web view shows in its place; none on a page of its own.
    static std::optional<QUrl> errorPageFor(const veneer::WebSurface& surface);

    // The sign-in dialog for a server's request, its fields starting with
    // what was typed in this view before; the decision when it closes.
    QCoro::Task<HttpAuthDecision> createHttpAuthDialog(veneer::WebSurface::SignIn challenge);
    // Answers a server's sign-in request through the dialog of the tab's
    // view: the user name trimmed, the password as typed; none on cancel,
    // or when the view is gone.
    static QCoro::Task<void> answerSignIn(QPointer<WebViewTab> view, veneer::WebSurface::SignIn challenge,
        std::function<void(std::optional<veneer::WebSurface::Credentials>)> answer);

private:
    BrowserTab tab_;
    std::shared_ptr<BrowserScope> scope_;
    // The sign-in dialog's texts, kept while the view lives.
    QString authUser_;
    QString authPassword_;
};

} // namespace browser
