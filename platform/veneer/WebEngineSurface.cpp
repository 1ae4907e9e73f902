// WebSurface drawn by Qt WebEngine. This file is the whole of the
// tolvana_web_view library: only tolvana_web_surface_create is exported, and
// nothing else in the tree links the engine.
#include "veneer/WebSurface.h"

#include <QAuthenticator>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QOpenGLContext>
#include <QPointer>
#include <QQuickWindow>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFindTextResult>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <limits>
#include <sys/mman.h>
#include <ucontext.h>
#include <utility>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/common_interface_defs.h>
#define TOLVANA_FIBER_ANNOTATIONS 1
#endif
#endif

namespace {

using veneer::WebSurface;

// What pictures of a window wait for (ui/Screenshot.h, which this library
// does not link), and how long a page is waited for.
constexpr char kDrawingProperty[] = "screenshotPending";
constexpr int kFramePollMs = 40;
constexpr int kFrameWaitMs = 3000;
constexpr int kFrameReachesViewMs = 100;

// What a profile's pages share and a fetch outside the engine needs: the
// profile's cookies as its store reports them (all of them, those only the
// server reads included), and the sign-in answers given in its session. One
// per profile, made with its first page.
class ProfileSession : public QObject {
public:
    static ProfileSession* of(QWebEngineProfile* profile)
    {
        if (auto* made = profile->findChild<ProfileSession*>(QString(), Qt::FindDirectChildrenOnly))
            return made;
        return new ProfileSession(profile);
    }

    QNetworkCookieJar cookies;
    QHash<QString, WebSurface::Credentials> signIns;

private:
    explicit ProfileSession(QWebEngineProfile* profile)
        : QObject(profile)
    {
        QWebEngineCookieStore* store = profile->cookieStore();
        connect(store, &QWebEngineCookieStore::cookieAdded, this,
            [this](const QNetworkCookie& cookie) { cookies.insertCookie(cookie); });
        connect(store, &QWebEngineCookieStore::cookieRemoved, this,
            [this](const QNetworkCookie& cookie) { cookies.deleteCookie(cookie); });
        // Those kept from earlier runs arrive as added ones.
        store->loadAllCookies();
    }
};

// A cookie of the engine's store as the app's fetches carry it.
net::Cookie fromQt(const QNetworkCookie& cookie)
{
    net::Cookie out;
    out.name = cookie.name();
    out.value = cookie.value();
    out.domain = cookie.domain();
    out.path = cookie.path();
    out.secure = cookie.isSecure();
    out.httpOnly = cookie.isHttpOnly();
    if (!cookie.isSessionCookie())
        out.expiry = cookie.expirationDate();
    return out;
}

// What the engine calls (its web channel, the answers of scripts and finds,
// its console, what a page tells as it loads, its alerts, feature requests,
// downloads, close requests and long presses) arrives inside the engine's own frames; the
// work of our code on it runs a queued call later, from the event loop. What
// that work allocates then has a stack of our own: one that no leak
// suppression of the engine's library (which has no function names to tell
// its frames by) can hide. A call whose object is gone by then is dropped
// with it.
template <typename Work> void handOver(QObject* context, Work&& work)
{
    QMetaObject::invokeMethod(context, std::forward<Work>(work), Qt::QueuedConnection);
}

// What must answer the engine before its call returns (may the page go
// there, may it fetch that, the page's confirm, the window it opens, a
// server's sign-in question) cannot
// wait for the event loop: it runs at once, on a stack of its own that the
// engine's frames are not on, so that what it allocates is as visible as the
// work handed over. Its end comes back to the engine's call. A stack for each
// call, since a handler that waits in an event loop of its own may meet the
// next one meanwhile.
class OwnStack {
public:
    static void run(const std::function<void()>& work)
    {
        constexpr size_t kBytes = size_t(8) << 20;
        void* stack = mmap(
            nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
        if (stack == MAP_FAILED) {
            work();
            return;
        }
        // Its lowest page stops a stack that runs over.
        mprotect(stack, 4096, PROT_NONE);
        OwnStack call(&work);
        getcontext(&call.own_);
        call.own_.uc_stack.ss_sp = stack;
        call.own_.uc_stack.ss_size = kBytes;
        call.own_.uc_link = &call.engine_;
        const auto at = reinterpret_cast<quintptr>(&call);
        makecontext(&call.own_, reinterpret_cast<void (*)()>(&OwnStack::entry), 2, unsigned(at >> 32),
            unsigned(at & 0xffffffffu));
#ifdef TOLVANA_FIBER_ANNOTATIONS
        void* saved = nullptr;
        __sanitizer_start_switch_fiber(&saved, stack, kBytes);
#endif
        swapcontext(&call.engine_, &call.own_);
#ifdef TOLVANA_FIBER_ANNOTATIONS
        __sanitizer_finish_switch_fiber(saved, nullptr, nullptr);
#endif
        munmap(stack, kBytes);
    }

private:
    static void entry(unsigned high, unsigned low)
    {
        auto* call = reinterpret_cast<OwnStack*>((quintptr(high) << 32) | low);
#ifdef TOLVANA_FIBER_ANNOTATIONS
        __sanitizer_finish_switch_fiber(nullptr, &call->engineStack_, &call->engineStackBytes_);
#endif
        (*call->work_)();
#ifdef TOLVANA_FIBER_ANNOTATIONS
        // This stack ends here: back to the engine's.
        __sanitizer_start_switch_fiber(nullptr, call->engineStack_, call->engineStackBytes_);
#endif
    }

    explicit OwnStack(const std::function<void()>* work)
        : work_(work)
    {
    }

    const std::function<void()>* work_;
    ucontext_t engine_ {};
    ucontext_t own_ {};
#ifdef TOLVANA_FIBER_ANNOTATIONS
    const void* engineStack_ = nullptr;
    size_t engineStackBytes_ = 0;
#endif
};

// The answer of `decide`, worked out on a stack of its own.
template <typename Answer> Answer answerOffTheEngine(const std::function<Answer()>& decide)
{
    Answer answer {};
    OwnStack::run([&] { answer = decide(); });
    return answer;
}

class RequestGuard : public QWebEngineUrlRequestInterceptor {
public:
    RequestGuard(std::function<bool(const QUrl&)> allows, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , allows_(std::move(allows))
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        if (!answerOffTheEngine<bool>([&] { return allows_(url); }))
            info.block(true);
    }

private:
    std::function<bool(const QUrl&)> allows_;
};

// The app's end of the page's message relay. Only the relay script of the
// app's own world reaches it; page scripts post window messages instead.
class ScriptRelay : public QObject {
    Q_OBJECT
public:
    using Receive = std::function<void(const QString& origin, const QString& body)>;
    explicit ScriptRelay(QObject* parent)
        : QObject(parent)
    {
    }
    void add(const QString& name, Receive receive) { receivers_.insert(name, std::move(receive)); }
    QStringList names() const { return receivers_.keys(); }

    Q_INVOKABLE void post(const QString& handler, const QString& origin, const QString& body)
    {
        handOver(this, [this, handler, origin, body] {
            const auto receiver = receivers_.constFind(handler);
            if (receiver != receivers_.constEnd() && *receiver)
                (*receiver)(origin, body);
        });
    }

private:
    QHash<QString, Receive> receivers_;
};

// Runs in the app's own world of the main frame: takes the window messages
// this window posts to itself for a listed handler and hands them to the
// relay with the document's origin. Messages from other windows (frames,
// openers) are dropped, and so are bodies past kMaxScriptMessageChars, in
// the page: a page's megabytes never stop the app's main thread.
QString relayScript(const QStringList& handlers)
{
    const QString names
        = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(handlers)).toJson(QJsonDocument::Compact));
    return QStringLiteral(R"JS((function () {
  var names = %1, limit = %2, queue = [], relay = null;
  new QWebChannel(qt.webChannelTransport, function (channel) {
    relay = channel.objects.tolvanaRelay;
    queue.forEach(function (m) { relay.post(m[0], m[1], m[2]); });
    queue = [];
  });
  window.addEventListener('message', function (event) {
    var data = event.data;
    if (event.source !== window || !data || typeof data !== 'object') return;
    if (names.indexOf(data.tolvanaHandler) < 0 || typeof data.body !== 'string' || data.body.length > limit) return;
    var message = [data.tolvanaHandler, window.location.origin, data.body];
    if (relay) relay.post(message[0], message[1], message[2]); else queue.push(message);
  });
})();)JS")
        .arg(names)
        .arg(WebSurface::kMaxScriptMessageChars);
}

QWebEngineScript documentScript(const QString& name, const QString& source, quint32 world)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(false);
    return script;
}

class EnginePage : public QWebEnginePage {
public:
    EnginePage(
        QWebEngineProfile* profile, const WebSurface::Handlers& handlers, bool newWindowsStayHere, QObject* parent)
        : QWebEnginePage(profile ? profile : QWebEngineProfile::defaultProfile(), parent)
        , handlers_(handlers)
        , newWindowsStayHere_(newWindowsStayHere)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        return !handlers_.navigation
            || answerOffTheEngine<bool>([&] { return handlers_.navigation(url, isMainFrame); });
    }
    QWebEnginePage* createWindow(WebWindowType) override;
    QWebEnginePage* sameWindow()
    {
        if (handlers_.newWindow)
            handOver(this, [this] {
                if (handlers_.newWindow)
                    handlers_.newWindow();
            });
        return newWindowsStayHere_ ? this : nullptr;
    }
    // The page goes on at once; the app shows the alert its own way.
    void javaScriptAlert(const QUrl& origin, const QString& message) override
    {
        if (!handlers_.alert) {
            QWebEnginePage::javaScriptAlert(origin, message);
            return;
        }
        handOver(this, [this, message] {
            if (handlers_.alert)
                handlers_.alert(message);
        });
    }
    bool javaScriptConfirm(const QUrl& origin, const QString& message) override
    {
        if (!handlers_.confirm)
            return QWebEnginePage::javaScriptConfirm(origin, message);
        return answerOffTheEngine<bool>([&] { return handlers_.confirm(message); });
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int, const QString&) override
    {
        if (!handlers_.console)
            return;
        handOver(this, [this, message] {
            if (handlers_.console)
                handlers_.console(message);
        });
    }

private:
    const WebSurface::Handlers& handlers_;
    bool newWindowsStayHere_;
};

void setWebAttribute(
    QWebEngineSettings* settings, QWebEngineSettings::WebAttribute attribute, std::optional<bool> value)
{
    if (value)
        settings->setAttribute(attribute, *value);
}

class EngineSurface final : public WebSurface {
public:
    EngineSurface(const Settings& settings, Handlers handlers, QWidget* parent)
        : WebSurface(parent)
        , handlers_(std::move(handlers))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        if (settings.privateProfile) {
            // No storage name: an off-the-record profile.
            profile_ = new QWebEngineProfile(this);
            if (!settings.userAgent.isEmpty())
                profile_->setHttpUserAgent(settings.userAgent);
            profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
            profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
            if (handlers_.request)
                profile_->setUrlRequestInterceptor(new RequestGuard(handlers_.request, profile_));
        }
        view_ = new QWebEngineView(this);
        page_ = new EnginePage(profile_, handlers_, settings.newWindowsStayHere, view_);
        session_ = ProfileSession::of(page_->profile());
        applySettings(settings);
        view_->setPage(page_);
        layout->addWidget(view_);
        // Keys given to the surface go to the page.
        setFocusProxy(view_);

        // What the page tells as it goes reaches the handlers from the event loop.
        connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
            handOver(this, [this, load = loadOf(info)] {
                if (handlers_.loading)
                    handlers_.loading(load);
            });
        });
        connect(page_, &QWebEnginePage::loadProgress, this, [this](int percent) {
            handOver(this, [this, percent] {
                if (handlers_.progress)
                    handlers_.progress(percent);
            });
        });
        connect(page_, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
            handOver(this, [this, title] {
                if (handlers_.titleChanged)
                    handlers_.titleChanged(title);
            });
        });
        connect(page_, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
            handOver(this, [this, url] {
                if (handlers_.urlChanged)
                    handlers_.urlChanged(url);
            });
        });
        connect(page_, &QWebEnginePage::iconUrlChanged, this, [this](const QUrl& url) {
            handOver(this, [this, url] {
                if (handlers_.iconChanged)
                    handlers_.iconChanged(url);
            });
        });
        if (handlers_.longPress) {
            view_->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(view_, &QWidget::customContextMenuRequested, this, [this] {
                const QWebEngineContextMenuRequest* request = view_->lastContextMenuRequest();
                if (!request)
                    return;
                Press press;
                const bool image = request->mediaType() == QWebEngineContextMenuRequest::MediaTypeImage;
                const bool link = request->linkUrl().isValid() && !request->linkUrl().isEmpty();
                press.hitType = image && link ? 8 : link ? 7 : image ? 5 : 0;
                press.linkUrl = request->linkUrl();
                press.linkText = request->linkText();
                press.mediaUrl = request->mediaUrl();
                // The request is read while the engine's call lasts; what the
                // press opens comes from the event loop.
                if (press.hitType != 0)
                    handOver(this, [this, press] {
                        if (handlers_.longPress)
                            handlers_.longPress(press);
                    });
            });
        }
        connect(page_, &QWebEnginePage::windowCloseRequested, this, [this] {
            handOver(this, [this] {
                if (handlers_.closeRequested)
                    handlers_.closeRequested();
            });
        });
        // The engine takes the answer to a feature's request later.
        connect(page_, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                handOver(this, [this, origin, feature] {
                    if (!handlers_.feature)
                        return;
                    const bool capture = feature == QWebEnginePage::MediaAudioCapture
                        || feature == QWebEnginePage::MediaVideoCapture
                        || feature == QWebEnginePage::MediaAudioVideoCapture;
                    page_->setFeaturePermission(origin, feature,
                        handlers_.feature(origin, int(feature), capture) ? QWebEnginePage::PermissionGrantedByUser
                                                                         : QWebEnginePage::PermissionDeniedByUser);
                });
            });
        connectSignIn();
        connectDownloads();
        connectDrawing();
    }

    ~EngineSurface() override
    {
        // The page goes before its profile, and no handler runs meanwhile.
        page_->disconnect(this);
        view_->setPage(nullptr);
        delete page_;
        delete view_;
    }

    // A load asked for is drawing from now on, before the engine says it started.
    void load(const QUrl& url) override
    {
        startDrawing();
        page_->load(url);
    }
    void setHtml(const QString& html, const QUrl& baseUrl) override
    {
        startDrawing();
        page_->setHtml(html, baseUrl);
    }
    void reload() override
    {
        startDrawing();
        page_->triggerAction(QWebEnginePage::Reload);
    }
    QUrl url() const override { return page_->url(); }
    QString title() const override { return page_->title(); }
    void runJavaScript(const QString& script) override { page_->runJavaScript(script); }

    void addDocumentStartScript(const QString& name, const QString& source) override
    {
        QWebEngineScriptCollection& scripts = page_->scripts();
        for (const QWebEngineScript& old : scripts.find(name))
            scripts.remove(old);
        scripts.insert(documentScript(name, source, QWebEngineScript::MainWorld));
    }
    void addScriptHandler(
        const QString& name, std::function<void(const QString& origin, const QString& body)> receive) override
    {
        if (!relay_) {
            QFile channelScript(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
            if (!channelScript.open(QIODevice::ReadOnly))
                return;
            auto* channel = new QWebChannel(page_);
            relay_ = new ScriptRelay(channel);
            channel->registerObject(QStringLiteral("tolvanaRelay"), relay_);
            page_->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
            page_->scripts().insert(documentScript(QStringLiteral("tolvana.webchannel"),
                QString::fromUtf8(channelScript.readAll()), QWebEngineScript::ApplicationWorld));
        }
        relay_->add(name, std::move(receive));
        QWebEngineScriptCollection& scripts = page_->scripts();
        for (const QWebEngineScript& old : scripts.find(QStringLiteral("tolvana.relay")))
            scripts.remove(old);
        scripts.insert(documentScript(
            QStringLiteral("tolvana.relay"), relayScript(relay_->names()), QWebEngineScript::ApplicationWorld));
    }
    void evaluate(const QString& script, std::function<void(const QVariant&)> done) override
    {
        QPointer<EngineSurface> self(this);
        page_->runJavaScript(script, [self, done = std::move(done)](const QVariant& result) {
            if (self && done)
                handOver(self, [self, done, result] {
                    if (self)
                        done(result);
                });
        });
    }
    bool canGoBack() const override { return page_->history()->canGoBack(); }
    void back() override { page_->triggerAction(QWebEnginePage::Back); }
    QList<QUrl> backUrls() const override
    {
        QList<QUrl> urls;
        const QList<QWebEngineHistoryItem> items = page_->history()->backItems(std::numeric_limits<int>::max());
        for (auto it = items.crbegin(); it != items.crend(); ++it)
            urls.append(it->url());
        return urls;
    }
    void backBy(int steps) override
    {
        if (steps < 1)
            return;
        const QList<QWebEngineHistoryItem> items = page_->history()->backItems(steps);
        if (items.size() == steps)
            page_->history()->goToItem(items.first());
    }
    void forward() override { page_->triggerAction(QWebEnginePage::Forward); }
    void stop() override { page_->triggerAction(QWebEnginePage::Stop); }
    QUrl iconUrl() const override { return page_->iconUrl(); }
    void find(const QString& text, bool backward, std::function<void(const FindResult&)> done) override
    {
        QPointer<EngineSurface> self(this);
        page_->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags(),
            [self, done = std::move(done)](const QWebEngineFindTextResult& found) {
                if (self && done)
                    handOver(self, [self, done, result = FindResult { found.activeMatch(), found.numberOfMatches() }] {
                        if (self)
                            done(result);
                    });
            });
    }
    QImage snapshot() override { return view_->grab().toImage(); }
    Session sessionFor(const QUrl& url) const override
    {
        Session session;
        if (!session_)
            return session;
        for (const QNetworkCookie& cookie : session_->cookies.cookiesForUrl(url))
            session.cookies.append(fromQt(cookie));
        session.signIns = session_->signIns;
        return session;
    }
    EnginePage* page() const { return page_; }
    void apply(const Settings& settings) override { applySettings(settings); }
    void applySettings(const Settings& settings)
    {
        QWebEngineSettings* s = page_->settings();
        setWebAttribute(s, QWebEngineSettings::JavascriptEnabled, settings.scripts);
        setWebAttribute(s, QWebEngineSettings::JavascriptCanOpenWindows, settings.scriptsOpenWindows);
        setWebAttribute(s, QWebEngineSettings::PlaybackRequiresUserGesture, settings.playbackNeedsGesture);
        setWebAttribute(s, QWebEngineSettings::LocalStorageEnabled, settings.localStorage);
        setWebAttribute(s, QWebEngineSettings::LocalContentCanAccessFileUrls, settings.localContentReachesFiles);
        setWebAttribute(s, QWebEngineSettings::LocalContentCanAccessRemoteUrls, settings.localContentReachesRemote);
        setWebAttribute(s, QWebEngineSettings::PluginsEnabled, settings.plugins);
        setWebAttribute(s, QWebEngineSettings::PdfViewerEnabled, settings.pdfViewer);
        setWebAttribute(s, QWebEngineSettings::AutoLoadIconsForPage, settings.pageIcons);
        if (settings.minimumFontSize)
            s->setFontSize(QWebEngineSettings::MinimumFontSize, *settings.minimumFontSize);
        if (settings.background.isValid())
            page_->setBackgroundColor(settings.background);
    }

private:
    // The engine asks for credentials while the request waits, so an answer
    // must be there when the signal returns. One that is not is cancelled
    // for now; once the handler answers, the page loads again and the next
    // request of that server and realm takes the answer.
    void connectSignIn()
    {
        if (!handlers_.signIn)
            return;
        // The engine takes the answer as the signal returns: the question
        // and what the handler does at once run on a stack of their own.
        connect(page_, &QWebEnginePage::authenticationRequired, this,
            [this](const QUrl& url, QAuthenticator* auth) { OwnStack::run([&] { askSignIn(url, auth); }); });
    }
    void askSignIn(const QUrl& url, QAuthenticator* auth)
    {
        const QString key = Session::keyOf(url, auth->realm());
        if (const auto given = signInAnswers_.constFind(key); given != signInAnswers_.constEnd()) {
            auth->setUser(given->user);
            auth->setPassword(given->password);
            signInAnswers_.erase(given);
            return;
        }
        if (signInAsking_.contains(key)) {
            *auth = QAuthenticator();
            return;
        }
        // An answer dropped unanswered counts as a cancel.
        struct Answer {
            QPointer<EngineSurface> surface;
            QString key;
            bool given = false;
            bool inCall = true;
            std::optional<Credentials> credentials;
            ~Answer()
            {
                if (!given && surface)
                    surface->signInAsking_.remove(key);
            }
        };
        auto answer = std::make_shared<Answer>();
        answer->surface = this;
        answer->key = key;
        signInAsking_.insert(key);
        handlers_.signIn(
            SignIn { url, url.host(), auth->realm() }, [answer, url](std::optional<Credentials> credentials) {
                if (answer->given)
                    return;
                answer->given = true;
                answer->credentials = std::move(credentials);
                EngineSurface* self = answer->surface;
                if (!self)
                    return;
                if (answer->credentials && self->session_)
                    self->session_->signIns.insert(answer->key, *answer->credentials);
                if (answer->inCall)
                    return;
                self->signInAsking_.remove(answer->key);
                if (answer->credentials)
                    self->retryWith(answer->key, url, *answer->credentials);
            });
        answer->inCall = false;
        if (!answer->given) {
            *auth = QAuthenticator();
            return;
        }
        signInAsking_.remove(key);
        if (answer->credentials) {
            auth->setUser(answer->credentials->user);
            auth->setPassword(answer->credentials->password);
        } else {
            *auth = QAuthenticator();
        }
    }
    // The page's frames come from its renderer some time after a load
    // ends, and a page shown again draws anew: until a frame of what it now
    // shows has been drawn, the surface carries the property pictures wait
    // for (Screenshot::drawing). Drawn means two animation frames of the
    // page have run, and a moment for the last one to reach the view.
    void connectDrawing()
    {
        connect(page_, &QWebEnginePage::loadStarted, this, [this] { startDrawing(); });
        connect(page_, &QWebEnginePage::loadFinished, this, [this] { awaitFrame(); });
    }
    void whenDrawn(int timeoutMs, std::function<void(bool drawn)> done) override
    {
        if (!property(kDrawingProperty).toBool()) {
            QTimer::singleShot(0, this, [done = std::move(done)] { done(true); });
            return;
        }
        const int waiter = ++lastWaiter_;
        drawnWaiters_.insert(waiter, std::move(done));
        QTimer::singleShot(timeoutMs, this, [this, waiter] {
            if (auto done = drawnWaiters_.take(waiter))
                done(false);
        });
    }
    void setDrawing(bool drawing)
    {
        setProperty(kDrawingProperty, drawing);
        if (drawing)
            return;
        const QHash<int, std::function<void(bool)>> waiting = std::exchange(drawnWaiters_, {});
        for (const std::function<void(bool)>& done : waiting)
            done(true);
    }
    void showEvent(QShowEvent* event) override
    {
        WebSurface::showEvent(event);
        if (!page_->url().isEmpty())
            awaitFrame();
    }
    // A new page is on its way: waits for the old one's frame end here.
    void startDrawing()
    {
        ++frameRound_;
        setDrawing(true);
    }
    void awaitFrame()
    {
        startDrawing();
        const int round = frameRound_;
        page_->runJavaScript(QStringLiteral("window.__tolvanaFrame = 0; requestAnimationFrame(function () {"
                                            " requestAnimationFrame(function () { window.__tolvanaFrame = %1; }); });")
                                 .arg(round),
            QWebEngineScript::ApplicationWorld);
        pollFrame(round, 0);
    }
    void pollFrame(int round, int tries)
    {
        QTimer::singleShot(kFramePollMs, this, [this, round, tries] {
            if (round != frameRound_)
                return;
            if (tries * kFramePollMs >= kFrameWaitMs) {
                setDrawing(false);
                return;
            }
            QPointer<EngineSurface> self(this);
            page_->runJavaScript(QStringLiteral("window.__tolvanaFrame"), QWebEngineScript::ApplicationWorld,
                [self, round, tries](const QVariant& frame) {
                    if (!self)
                        return;
                    handOver(self, [self, round, tries, drawn = frame.toInt()] {
                        if (!self || round != self->frameRound_)
                            return;
                        if (drawn != round) {
                            self->pollFrame(round, tries + 1);
                            return;
                        }
                        QTimer::singleShot(kFrameReachesViewMs, self, [self, round] {
                            if (self && round == self->frameRound_)
                                self->setDrawing(false);
                        });
                    });
                });
        });
    }

    void retryWith(const QString& key, const QUrl& url, const Credentials& credentials)
    {
        signInAnswers_.insert(key, credentials);
        if (url == page_->url() || url == page_->requestedUrl())
            page_->load(url);
        else
            page_->triggerAction(QWebEnginePage::Reload);
    }

    // Downloads are asked for on the profile, which other pages may share:
    // this page's own go to its handler and the engine fetches none of them.
    void connectDownloads()
    {
        if (!handlers_.download)
            return;
        connect(page_->profile(), &QWebEngineProfile::downloadRequested, this, [this](QWebEngineDownloadRequest* d) {
            if (d->page() != page_)
                return;
            const DownloadRequest request { d->url(), d->suggestedFileName(), d->mimeType() };
            d->cancel();
            handOver(this, [this, request] {
                if (handlers_.download)
                    handlers_.download(request);
            });
        });
    }

    static Load loadOf(const QWebEngineLoadingInfo& info)
    {
        Load load;
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            load.status = LoadStatus::Started;
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            load.status = LoadStatus::Succeeded;
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            load.status = LoadStatus::Stopped;
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            load.status = LoadStatus::Failed;
            break;
        }
        load.url = info.url();
        load.errorCode = info.errorCode();
        load.httpStatus = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
        load.errorDomain = int(info.errorDomain());
        load.errorString = info.errorString();
        return load;
    }

    Handlers handlers_;
    QWebEngineProfile* profile_ = nullptr;
    QWebEngineView* view_ = nullptr;
    EnginePage* page_ = nullptr;
    ScriptRelay* relay_ = nullptr;
    QPointer<ProfileSession> session_;
    // Sign-in answers waiting for their server's next request, and the
    // servers (origin and realm) being asked.
    QHash<QString, Credentials> signInAnswers_;
    QSet<QString> signInAsking_;
    // Which wait for a drawn frame is the current one, and who waits for it.
    int frameRound_ = 0;
    int lastWaiter_ = 0;
    QHash<int, std::function<void(bool)>> drawnWaiters_;
};

QWebEnginePage* EnginePage::createWindow(WebWindowType)
{
    if (!handlers_.openWindow)
        return sameWindow();
    // Every page is made by this library, so the one handed back is ours.
    auto* surface
        = static_cast<EngineSurface*>(answerOffTheEngine<WebSurface*>([this] { return handlers_.openWindow(); }));
    return surface ? surface->page() : nullptr;
}

} // namespace

extern "C" Q_DECL_EXPORT WebSurface* tolvana_web_surface_create(
    const WebSurface::Settings* settings, WebSurface::Handlers* handlers, QWidget* parent, QString* error)
{
    // Opened after the application started, the engine draws through the
    // context the application shares (made by WebSurface before this library
    // was opened). Where no such context could be made (no OpenGL on the
    // machine, as on a server without a display) pages draw with the software
    // renderer, chosen before the first page.
    [[maybe_unused]] static const bool software = [] {
        const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
        if (shared && shared->isValid())
            return false;
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    (void)error;
    return new EngineSurface(*settings, std::move(*handlers), parent);
}

#include "WebEngineSurface.moc"
