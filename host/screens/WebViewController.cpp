#include "screens/WebViewController.h"

#include "app/LanguageManager.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "ui/AlertController.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "veneer/WebSurface.h"

#include <QEventLoop>
#include <QVBoxLayout>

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
    veneer::WebSurface::Settings settings;
    settings.scripts = true;
    settings.scriptsOpenWindows = true;
    settings.playbackNeedsGesture = true;
    settings.localContentReachesFiles = false;
    settings.localStorage = true;
    settings.minimumFontSize = 0;
    settings.background = hostpalette::white;
    settings.newWindowsStayHere = true;
    QPointer<WebViewController> weak(this);
    veneer::WebSurface::Handlers handlers;
    handlers.navigation
        = [weak](const QUrl& url, bool isMainFrame) { return weak && weak->allowsNavigation(url, isMainFrame); };
    handlers.newWindow = [] { Log::info(kTag + QStringLiteral("新窗口请求，在当前页面打开")); };
    handlers.alert = [weak](const QString& message) {
        if (weak)
            weak->runJavaScriptAlert(message);
    };
    handlers.confirm = [weak](const QString& message) { return weak && weak->runJavaScriptConfirm(message); };
    handlers.loading = [weak](const veneer::WebSurface::Load& load) {
        if (!weak)
            return;
        switch (load.status) {
        case veneer::WebSurface::LoadStatus::Started:
            weak->didStartProvisionalNavigation();
            break;
        case veneer::WebSurface::LoadStatus::Succeeded:
            weak->didFinishNavigation(WebViewPolicy::LoadEnd::Succeeded, 0, {});
            break;
        case veneer::WebSurface::LoadStatus::Stopped:
            weak->didFinishNavigation(WebViewPolicy::LoadEnd::Stopped, load.errorCode, {});
            break;
        case veneer::WebSurface::LoadStatus::Failed:
            if (load.httpStatus) {
                // The server's error page is shown; the status only goes to the log.
                weak->decidePolicyForNavigationResponse(load.errorCode, load.url);
                weak->didFinishNavigation(WebViewPolicy::LoadEnd::Succeeded, 0, {});
            } else {
                weak->didFinishNavigation(
                    WebViewPolicy::LoadEnd::Failed, load.errorCode, QString::number(load.errorDomain));
            }
            break;
        }
    };
    QString error;
    webView2_ = veneer::WebSurface::create(settings, std::move(handlers), view(), &error);
    if (!webView2_) {
        Log::error(kTag + QStringLiteral("网页组件无法加载：%1").arg(error));
        layout->addWidget(veneer::WebSurface::unavailableNotice(
            LanguageManager::sharedManager().localizedString(QStringLiteral("web_view_unavailable")), view()));
        return;
    }
    webView2_->setObjectName(QStringLiteral("web.view"));
    layout->addWidget(webView2_);

    switch (WebViewPolicy::contentFor(htmlContent, webUrl)) {
    case WebViewPolicy::Content::Html:
        loadingHtml_ = true;
        webView2_->setHtml(htmlContent, WebViewPolicy::baseUrlFor(baseUrl));
        break;
    case WebViewPolicy::Content::Url:
        webView2_->load(QUrl(webUrl, QUrl::StrictMode));
        break;
    case WebViewPolicy::Content::Nothing:
        if (!webUrl.isEmpty())
            Log::warn(kTag + QStringLiteral("不加载非网页地址：%1").arg(webUrl));
        break;
    }
}

void WebViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Its bar holds the title and the way back (or the close button), also
    // when it is pushed over a page that draws its own header and hides it.
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
}

bool WebViewController::allowsNavigation(const QUrl& url, bool isMainFrame)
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
