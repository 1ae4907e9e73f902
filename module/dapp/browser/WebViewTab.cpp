#include "WebViewTab.h"

#include "dapp/browser/BrowserActions.h"
#include "dapp/browser/BrowserAddress.h"
#include "dapp/browser/BrowserDownloads.h"
#include "dapp/browser/LongPressAlertDialog.h"
#include "dapp/browser/PageTranslation.h"
#include "dapp/browser/WebViewSettings.h"
#include "kit/Palette.h"
#include "kit/Toast.h"
#include "os/BackgroundDownloads.h"
#include "os/Log.h"
#include "os/Paths.h"
#include "veneer/WebSurface.h"
#include "wallet/context/dapp/DappBrowserHandler.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace browser {

namespace {

// Set on a web view whose first load was stopped while its tab was off screen.
constexpr char kStoppedInBackground[] = "browserStoppedInBackground";
// Set on a web view that shows the error page of the address it holds.
constexpr char kErrorPageFor[] = "browserErrorPageFor";
// How long a loaded page's picture is waited for.
constexpr int kScreenshotWaitMs = 1500;

// Keeps the mirror in step when the model is the current tab's.
void keepMirror(const std::shared_ptr<WebViewModel>& model, const std::shared_ptr<BrowserScope>& scope)
{
    const std::shared_ptr<WebViewModel>& mirror = scope->webViewModel();
    if (mirror->tabIndex() == model->tabIndex())
        mirror->updateWithValue(*model);
}

bool isCurrent(const std::shared_ptr<WebViewModel>& model, const std::shared_ptr<BrowserScope>& scope)
{
    return scope->windowModel()->currentTabModel() == model;
}

QByteArray jpegOf(const QImage& image)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 20);
    return bytes;
}

// What the web view's events do to the tab's model. The surface owns it.
struct TabEvents {
    std::weak_ptr<WebViewModel> model;
    std::weak_ptr<BrowserScope> scope;
    QPointer<veneer::WebSurface> surface;
    bool closeRequested = false;

    template <class F> void with(F&& f)
    {
        std::shared_ptr<WebViewModel> m = model.lock();
        std::shared_ptr<BrowserScope> s = scope.lock();
        if (m && s)
            f(m, s);
    }
};

void loaded(const std::shared_ptr<TabEvents>& events, const veneer::WebSurface::Load& load)
{
    events->with([&](const std::shared_ptr<WebViewModel>& m, const std::shared_ptr<BrowserScope>& s) {
        using Status = veneer::WebSurface::LoadStatus;
        if (load.status == Status::Started) {
            // The error page loads in the failed address's place; any other
            // address is a page of its own again.
            if (QWidget* page = events->surface;
                page && load.url.scheme() != QLatin1String("data") && page->property(kErrorPageFor).toUrl() != load.url)
                page->setProperty(kErrorPageFor, QVariant());
            m->setIsSecure(address::urlIsSecure(load.url));
            m->setUrl(load.url);
            m->setLoaded(false);
            if (isCurrent(m, s))
                keepMirror(m, s);
            else if (m->needsInitialLoad && events->surface) {
                events->surface->stop();
                events->surface->setProperty(kStoppedInBackground, true);
            }
            s->windowModel()->notifyListeners();
            return;
        }
        if (load.status == Status::Failed && !load.httpStatus) {
            // An error of the page itself: the error page in its place.
            if (QWidget* page = events->surface) {
                const address::ErrorTexts texts { actions::text(page, QStringLiteral("browser.error.title")),
                    actions::text(page, QStringLiteral("browser.error.cannotLoad")),
                    actions::text(page, address::errorReasonKey(load.errorCode)),
                    actions::text(page, QStringLiteral("browser.error.retry")) };
                Log::info(QStringLiteral("【Browser】load failed: ") + load.url.toString() + QStringLiteral(" ")
                    + load.errorString);
                page->setProperty(kErrorPageFor, load.url);
                events->surface->setHtml(address::errorPage(load.url, texts), load.url);
            }
            m->setUrl(load.url);
            m->setIsSecure(false);
            keepMirror(m, s);
            return;
        }
        if (load.status == Status::Stopped)
            return; // a cancellation changes nothing
        m->setUrl(load.url);
        m->setFavicon(std::nullopt);
        m->setLoaded(true);
        // With a language chosen, the page loads the translator, which
        // translates it into the language of its cookie.
        if (events->surface && s->handler() && s->handler()->state().translateLang)
            events->surface->runJavaScript(translation::loaderScript(translation::serviceUrl()));
        if (veneer::WebSurface* page = events->surface) {
            m->setTitle(page->title());
            if (page->iconUrl().isValid())
                m->setFavicon(Favicon { page->iconUrl(), std::nullopt, std::nullopt, std::nullopt });
        }
        if (isCurrent(m, s)) {
            m->needsInitialLoad = false;
            keepMirror(m, s);
            // The picture of the page once it has drawn; none when that takes too long.
            if (QPointer<veneer::WebSurface> page = events->surface) {
                std::weak_ptr<WebViewModel> model = m;
                page->whenDrawn(kScreenshotWaitMs, [page, model](bool drawn) {
                    std::shared_ptr<WebViewModel> tab = model.lock();
                    if (!tab)
                        return;
                    const QByteArray jpeg = drawn && page ? jpegOf(page->snapshot()) : QByteArray();
                    tab->screenshot = jpeg.isEmpty() ? std::nullopt : std::optional<QByteArray>(jpeg);
                });
            }
        }
        s->windowModel()->notifyListeners();
    });
}

// A server's sign-in request goes to the dialog of the tab's view (none off
// screen: cancelled); a page's download to the app's temporary folder, with
// the page's session.
void addSignInAndDownloads(veneer::WebSurface::Handlers& h, const std::shared_ptr<TabEvents>& events)
{
    h.signIn = [events](const veneer::WebSurface::SignIn& challenge,
                   std::function<void(std::optional<veneer::WebSurface::Credentials>)> answer) {
        QPointer<WebViewTab> view
            = events->surface ? qobject_cast<WebViewTab*>(events->surface->parentWidget()) : nullptr;
        [[maybe_unused]] QCoro::Task<void> asked = WebViewTab::answerSignIn(view, challenge, std::move(answer));
    };
    h.download = [events](const veneer::WebSurface::DownloadRequest& request) {
        // The address names the file; a path ending in "/" takes the server's name.
        const QString name = downloads::fileNameOf(
            request.url, BackgroundDownloads::safeFileName(request.suggestedFileName, QStringLiteral("download")));
        downloads::queue(events->surface, request.url, Paths::temporary(), name, events->surface);
        // The load that became this download replaced no page: the tab stays
        // on the page it shows (a blank one when it showed none), so that
        // it neither comes back blank nor fetches the file again when loaded anew.
        events->with([&](const std::shared_ptr<WebViewModel>& m, const std::shared_ptr<BrowserScope>& s) {
            const QUrl shown = events->surface ? events->surface->url() : QUrl();
            m->setUrl(shown.isEmpty() ? QUrl(QStringLiteral("about:blank")) : shown);
            keepMirror(m, s);
            s->windowModel()->notifyListeners();
        });
    };
}

veneer::WebSurface::Handlers handlersFor(const std::shared_ptr<TabEvents>& events)
{
    veneer::WebSurface::Handlers h;
    h.loading = [events](const veneer::WebSurface::Load& load) { loaded(events, load); };
    h.progress = [events](int percent) {
        events->with([&](const std::shared_ptr<WebViewModel>& m, const std::shared_ptr<BrowserScope>& s) {
            m->setProgress(percent / 100.0);
            keepMirror(m, s);
        });
    };
    h.titleChanged = [events](const QString& title) {
        events->with([&](const std::shared_ptr<WebViewModel>& m, const std::shared_ptr<BrowserScope>& s) {
            m->setTitle(title);
            keepMirror(m, s);
            s->windowModel()->notifyListeners();
        });
    };
    h.urlChanged = [events](const QUrl& url) {
        events->with([&](const std::shared_ptr<WebViewModel>& m, const std::shared_ptr<BrowserScope>& s) {
            if (url.isEmpty())
                return;
            m->setUrl(url);
            keepMirror(m, s);
            s->windowModel()->notifyListeners();
        });
    };
    h.iconChanged = [events](const QUrl& icon) {
        events->with([&](const std::shared_ptr<WebViewModel>& m, const std::shared_ptr<BrowserScope>& s) {
            if (!icon.isValid())
                return;
            // One icon per page here: a page's declared icon wins over none.
            if (!m->favicon())
                m->setFavicon(Favicon { icon, std::nullopt, std::nullopt, std::nullopt });
            keepMirror(m, s);
        });
    };
    h.console = [](const QString& message) { Log::debug(QStringLiteral("WebView Console: ") + message); };
    h.navigation = [events](const QUrl& url, bool) {
        if (!address::isForeignScheme(url))
            return true;
        bool handed = false;
        events->with([&](const std::shared_ptr<WebViewModel>&, const std::shared_ptr<BrowserScope>& s) {
            if (s->services().openExternal)
                handed = s->services().openExternal(url);
        });
        return !handed;
    };
    h.openWindow = [events]() -> veneer::WebSurface* {
        veneer::WebSurface* made = nullptr;
        events->with([&](const std::shared_ptr<WebViewModel>&, const std::shared_ptr<BrowserScope>& s) {
            static int nextWindowId = 1;
            WebViewModel::Values v;
            v.url = QUrl(QStringLiteral("about:blank"));
            v.windowId = nextWindowId++;
            auto model = std::make_shared<WebViewModel>(std::move(v));
            made = WebViewTab::surfaceFor(model, s, true);
            s->windowModel()->addTab(BrowserTab::of(model));
        });
        return made;
    };
    h.closeRequested = [events] {
        if (events->closeRequested)
            return;
        events->closeRequested = true;
        events->with([&](const std::shared_ptr<WebViewModel>& m, const std::shared_ptr<BrowserScope>& s) {
            if (m->tabIndex())
                s->windowModel()->closeTab(*m->tabIndex());
        });
    };
    h.longPress = [events](const veneer::WebSurface::Press& press) {
        events->with([&](const std::shared_ptr<WebViewModel>& m, const std::shared_ptr<BrowserScope>& s) {
            if (events->surface) [[maybe_unused]]
                QCoro::Task<void> t = LongPressAlertDialog::open(events->surface, s, m, press);
        });
    };
    // Camera, microphone and the like stay unanswered: the page asks again
    // through its own prompt rather than the tab granting anything.
    addSignInAndDownloads(h, events);
    return h;
}

} // namespace

veneer::WebSurface* WebViewTab::surfaceFor(
    const std::shared_ptr<WebViewModel>& model, const std::shared_ptr<BrowserScope>& scope, bool blank)
{
    if (auto* existing = qobject_cast<veneer::WebSurface*>(model->keepAlive->view()))
        return existing;
    const BrowserSettings browserSettings = scope->browserModel()->getSettings();
    QJsonObject record = model->settings.value_or(WebViewSettings::defaults());
    WebViewSettings::writeTabOptions(record, browserSettings.debuggingEnabled);
    model->settings = record;
    veneer::WebSurface::Settings settings = WebViewSettings::surfaceSettings(record, model->isIncognitoMode());

    auto events = std::make_shared<TabEvents>();
    events->model = model;
    events->scope = scope;
    veneer::WebSurface::Handlers handlers = handlersFor(events);
    // The wallet's provider in every page of the tab.
    const std::function<void(veneer::WebSurface*)> attach = scope->services().provider->prepare(settings, handlers);
    QString error;
    veneer::WebSurface* surface = veneer::WebSurface::create(settings, std::move(handlers), nullptr, &error);
    attach(surface);
    if (!surface) {
        Log::warn(QStringLiteral("【Browser】no web view: ") + error);
        return nullptr;
    }
    events->surface = surface;
    surface->setObjectName(QStringLiteral("browser.webView"));
    model->keepAlive->hold(surface);
    model->controller = surface;
    keepMirror(model, scope);
    if (!blank)
        surface->load(model->url().value_or(QUrl(QStringLiteral("about:blank"))));
    return surface;
}

WebViewTab::WebViewTab(BrowserTab tab, std::shared_ptr<BrowserScope> scope, QWidget* parent)
    : QWidget(parent)
    , tab_(std::move(tab))
    , scope_(std::move(scope))
{
    setObjectName(QStringLiteral("browser.tab"));
    actions::whitePage(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (veneer::WebSurface* page = surfaceFor(tab_.model, scope_)) {
        layout->addWidget(page);
        page->show();
    } else {
        layout->addWidget(veneer::WebSurface::unavailableNotice(QString(), this));
    }
}

WebViewTab::~WebViewTab()
{
    // The web view outlives its view: it waits off screen for the tab to show again.
    if (QWidget* page = tab_.model->keepAlive->view(); page && page->parent() == this) {
        page->hide();
        page->setParent(nullptr);
    }
}

veneer::WebSurface* WebViewTab::surface() const
{
    return qobject_cast<veneer::WebSurface*>(tab_.model->keepAlive->view());
}

void WebViewTab::onShowTab()
{
    if (!tab_.model->needsInitialLoad)
        return;
    tab_.model->needsInitialLoad = false;
    // Only a load stopped in the background starts again: one under way goes on.
    veneer::WebSurface* page = surface();
    if (!page || !page->property(kStoppedInBackground).toBool())
        return;
    page->setProperty(kStoppedInBackground, false);
    page->load(tab_.model->url().value_or(QUrl(QStringLiteral("about:blank"))));
}

QCoro::Task<HttpAuthDecision> WebViewTab::createHttpAuthDialog(veneer::WebSurface::SignIn challenge)
{
    QPointer<WebViewTab> self(this);
    HttpAuthDecision decision = co_await HttpAuthDialog::ask(this, challenge.host, authUser_, authPassword_);
    if (!self)
        co_return HttpAuthDecision {};
    authUser_ = decision.user;
    authPassword_ = decision.password;
    co_return decision;
}

QCoro::Task<void> WebViewTab::answerSignIn(QPointer<WebViewTab> view, veneer::WebSurface::SignIn challenge,
    std::function<void(std::optional<veneer::WebSurface::Credentials>)> answer)
{
    if (!view) {
        answer(std::nullopt);
        co_return;
    }
    const HttpAuthDecision decision = co_await view->createHttpAuthDialog(std::move(challenge));
    if (!decision.proceed) {
        answer(std::nullopt);
        co_return;
    }
    answer(veneer::WebSurface::Credentials { decision.user.trimmed(), decision.password });
}

std::optional<QUrl> WebViewTab::errorPageFor(const veneer::WebSurface& surface)
{
    const QUrl failed = surface.property(kErrorPageFor).toUrl();
    return failed.isEmpty() ? std::nullopt : std::optional<QUrl>(failed);
}

} // namespace browser
