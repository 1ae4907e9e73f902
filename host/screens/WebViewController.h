#pragma once
// The host's web view screen: one web page, from an address or from HTML text
// with a base address, in a veneer::WebSurface. It runs the page's scripts, answers
// the page's alert and confirm dialogs with native alerts, opens pages meant
// for a new window in this same view, shows a progress indicator while a page
// loads, and loads only web (http, https) addresses. Nothing is injected into
// the page. When the web engine cannot be opened, the screen says so in place
// of the page. Set the four texts before the screen is shown. Main thread only.
#include "screens/WebViewPolicy.h"
#include "ui/ViewController.h"
#include "veneer/WebSurface.h"

#include <QPointer>
#include <functional>

class WebViewController : public ViewController {
    Q_OBJECT
public:
    explicit WebViewController(QObject* parent = nullptr);
    ~WebViewController() override;

    QString webUrl;
    QString webTitle;
    QString htmlContent;
    QString baseUrl;

    // Null until the screen's view loads, and when the web engine is missing.
    veneer::WebSurface* webView() const { return webView2_; }
    // Dismisses the navigation controller it was presented in, else pops itself.
    void closeWebView();

    // How the page's dialogs are answered; the default shows a native alert and
    // waits for the tap (tests answer directly).
    using ConfirmPresenter = std::function<bool(WebViewController* screen, const QString& message)>;
    using AlertPresenter = std::function<void(WebViewController* screen, const QString& message)>;
    static void setDialogPresenters(AlertPresenter alert, ConfirmPresenter confirm);

    // Page callbacks (also reachable for tests without a renderer).
    void didStartProvisionalNavigation();
    void didFinishNavigation(WebViewPolicy::LoadEnd end, int errorCode, const QString& errorDomain);
    void decidePolicyForNavigationResponse(int httpStatus, const QUrl& url);
    void runJavaScriptAlert(const QString& message);
    bool runJavaScriptConfirm(const QString& message);

    // The text of the failed-load alert.
    static QString requestServerFailedText();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // Whether a navigation may go where it asks.
    bool allowsNavigation(const QUrl& url, bool isMainFrame);

    QPointer<veneer::WebSurface> webView2_;
    // True while HTML text given to the screen is being loaded.
    bool loadingHtml_ = false;
};
