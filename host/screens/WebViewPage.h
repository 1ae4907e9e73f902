#pragma once
// The web page behind WebViewController: it filters navigations by the
// screen's policy, keeps new windows in this page and hands the page's
// dialogs to the screen.
#include <QPointer>
#include <QWebEnginePage>

class WebViewController;

class WebViewPage : public QWebEnginePage {
    Q_OBJECT
public:
    WebViewPage(WebViewController* screen, QObject* parent = nullptr);
    // True while HTML text given to the screen is being loaded.
    void setLoadingHtml(bool loading) { loadingHtml_ = loading; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;

private:
    QPointer<WebViewController> screen_;
    bool loadingHtml_ = false;
};
