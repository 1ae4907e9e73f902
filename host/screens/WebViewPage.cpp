#include "screens/WebViewPage.h"

#include "os/Log.h"
#include "screens/WebViewController.h"
#include "screens/WebViewPolicy.h"

namespace {
const QString kTag = QStringLiteral("【WebViewController】");
}

WebViewPage::WebViewPage(WebViewController* screen, QObject* parent)
    : QWebEnginePage(parent)
    , screen_(screen)
{
}

bool WebViewPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    const bool allowed = WebViewPolicy::allowsNavigation(url, loadingHtml_ && isMainFrame);
    Log::info(kTag + QStringLiteral("requestURL：%1").arg(url.toString()));
    // Only the first main-frame load of HTML text may be a data address.
    if (isMainFrame)
        loadingHtml_ = false;
    if (!allowed)
        Log::warn(kTag + QStringLiteral("不允许打开的地址：%1").arg(url.toString()));
    return allowed;
}

QWebEnginePage* WebViewPage::createWindow(WebWindowType)
{
    // A link or script aimed at a new window loads in this same page.
    Log::info(kTag + QStringLiteral("新窗口请求，在当前页面打开"));
    return this;
}

void WebViewPage::javaScriptAlert(const QUrl&, const QString& msg)
{
    if (screen_)
        screen_->runJavaScriptAlert(msg);
}

bool WebViewPage::javaScriptConfirm(const QUrl&, const QString& msg)
{
    return screen_ ? screen_->runJavaScriptConfirm(msg) : false;
}
