#include "screens/WebViewController.h"

#include "app/LanguageManager.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "screens/WebViewPage.h"
#include "ui/AlertController.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"

#include <QEventLoop>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

const QString kTag = QStringLiteral("【WebViewController】");

struct Presenters {
    WebViewController::AlertPresenter alert;
    WebViewController::ConfirmPresenter confirm;
};

Presenters& presenters()
{
    static Presenters p;
    return p;
}

// A native alert that the page waits for: the page's dialog call returns only
// once the user tapped a button (or the screen went away).
bool showBlockingAlert(WebViewController* screen, const QString& title, const QString& message, bool withCancel)
{
    auto* alert = new AlertController(title, message);
    alert->setObjectName(QStringLiteral("web.dialog"));
    auto answer = std::make_shared<std::optional<bool>>();
    QEventLoop loop;
    if (withCancel)
        alert->addAction({ LanguageManager::sharedManager().localizedString(QStringLiteral("general_cancel")),
            AlertAction::Style::Cancel, [answer, &loop] {
                *answer = false;
                loop.quit();
            } });
    alert->addAction({ LanguageManager::sharedManager().localizedString(QStringLiteral("general_confirm_btn")),
        AlertAction::Style::Default, [answer, &loop] {
            *answer = true;
            loop.quit();
        } });
    QPointer<AlertController> guard(alert);
    QObject::connect(alert, &QObject::destroyed, &loop, &QEventLoop::quit);
    screen->presentViewController(alert, true);
    if (!answer->has_value() && guard)
        loop.exec();
    return answer->value_or(false);
}

} // namespace

void WebViewController::setDialogPresenters(AlertPresenter alert, ConfirmPresenter confirm)
{
    presenters() = { std::move(alert), std::move(confirm) };
}

WebViewController::WebViewController(QObject* parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("web"));
}

WebViewController::~WebViewController() = default;

QString WebViewController::requestServerFailedText()
{
    return LanguageManager::sharedManager().localizedString(QStringLiteral("request_server_failed"));
}

void WebViewController::viewDidLoad()
{
    if (!webTitle.isEmpty())
        setTitle(webTitle);
    NavigationController* nav = navigationController();
    if (WebViewPolicy::hasCloseButton(nav != nullptr, nav && nav->presentingViewController())) {
        QPointer<WebViewController> weak(this);
        setLeftBarButtonItem(
            { LanguageManager::sharedManager().localizedString(QStringLiteral("general_close")), {}, [weak] {
                 if (weak)
                     weak->closeWebView();
             } });
    }

    auto* layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    webView2_ = new QWebEngineView(view());
    webView2_->setObjectName(QStringLiteral("web.view"));
    auto* page = new WebViewPage(this, webView2_);
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, true);
    settings->setFontSize(QWebEngineSettings::MinimumFontSize, 0);
    page->setBackgroundColor(hostpalette::white);
    webView2_->setPage(page);
    layout->addWidget(webView2_);

    QPointer<WebViewController> weak(this);
    connect(page, &QWebEnginePage::loadingChanged, this, [weak](const QWebEngineLoadingInfo& info) {
        if (!weak)
            return;
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            weak->didStartProvisionalNavigation();
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            weak->didFinishNavigation(WebViewPolicy::LoadEnd::Succeeded, 0, {});
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            weak->didFinishNavigation(WebViewPolicy::LoadEnd::Stopped, info.errorCode(), {});
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
                // The server's error page is shown; the status only goes to the log.
                weak->decidePolicyForNavigationResponse(info.errorCode(), info.url());
                weak->didFinishNavigation(WebViewPolicy::LoadEnd::Succeeded, 0, {});
            } else {
                weak->didFinishNavigation(
                    WebViewPolicy::LoadEnd::Failed, info.errorCode(), QString::number(int(info.errorDomain())));
            }
            break;
        }
    });

    switch (WebViewPolicy::contentFor(htmlContent, webUrl)) {
    case WebViewPolicy::Content::Html:
        page->setLoadingHtml(true);
        page->setHtml(htmlContent, WebViewPolicy::baseUrlFor(baseUrl));
        break;
    case WebViewPolicy::Content::Url:
        page->load(QUrl(webUrl, QUrl::StrictMode));
        break;
    case WebViewPolicy::Content::Nothing:
        if (!webUrl.isEmpty())
            Log::warn(kTag + QStringLiteral("不加载非网页地址：%1").arg(webUrl));
        break;
    }
}

void WebViewController::closeWebView()
{
    NavigationController* nav = navigationController();
    if (nav && nav->presentingViewController())
        nav->dismissViewController(true);
    else if (nav)
        nav->popViewController(true);
}

void WebViewController::didStartProvisionalNavigation()
{
    Log::info(kTag + QStringLiteral("didStartProvisionalNavigation"));
    QPointer<WebViewController> weak(this);
    DispatchQueue::main().async([weak] {
        if (weak && weak->webView2_ && !ProgressHUD::HUDForView(weak->webView2_))
            ProgressHUD::showHUDAddedTo(weak->webView2_, true);
    });
}

void WebViewController::didFinishNavigation(WebViewPolicy::LoadEnd end, int errorCode, const QString& errorDomain)
{
    if (end == WebViewPolicy::LoadEnd::Succeeded) {
        Log::info(kTag + QStringLiteral("didFinishNavigation"));
    } else {
        Log::warn(kTag + QStringLiteral("didFailNavigation code=%1 domain=%2").arg(errorCode).arg(errorDomain));
        if (WebViewPolicy::shouldAlert(end)) {
            auto* alert
                = new AlertController(LanguageManager::sharedManager().localizedString(QStringLiteral("general_tip")),
                    requestServerFailedText());
            alert->setObjectName(QStringLiteral("web.loadFailedAlert"));
            alert->addAction({ LanguageManager::sharedManager().localizedString(QStringLiteral("general_confirm_btn")),
                AlertAction::Style::Default, {} });
            presentViewController(alert, true);
        }
    }
    QPointer<WebViewController> weak(this);
    DispatchQueue::main().async([weak] {
        if (weak && weak->webView2_)
            ProgressHUD::hideHUDForView(weak->webView2_, true);
    });
}

void WebViewController::decidePolicyForNavigationResponse(int httpStatus, const QUrl& url)
{
    Log::info(kTag + QStringLiteral("服务端的响应码statusCode：%1").arg(httpStatus));
    if (WebViewPolicy::isHttpErrorStatus(httpStatus))
        Log::warn(kTag + QStringLiteral("服务端出错了，原因是：%1 %2").arg(httpStatus).arg(url.toString()));
}

void WebViewController::runJavaScriptAlert(const QString& message)
{
    if (presenters().alert) {
        presenters().alert(this, message);
        return;
    }
    showBlockingAlert(
        this, LanguageManager::sharedManager().localizedString(QStringLiteral("general_tip")), message, false);
}

bool WebViewController::runJavaScriptConfirm(const QString& message)
{
    if (presenters().confirm)
        return presenters().confirm(this, message);
    return showBlockingAlert(
        this, LanguageManager::sharedManager().localizedString(QStringLiteral("general_ok")), message, true);
}
