#pragma once
// A web page in a widget. The browser engine behind it (Qt WebEngine and the
// thirty-odd libraries it pulls in) lives in a library of its own,
// tolvana_web_view, opened from the bundle folder the first time a page is
// made: the program and the App module start without it. When the library
// cannot be opened, create() says why and the caller shows a notice instead
// of the page. Main thread only.
#include "os/Network.h"
#include "veneer/VeneerExport.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

namespace veneer {

class VENEER_EXPORT WebSurface : public QWidget {
    Q_OBJECT
public:
    // The longest message body a page may post to a script handler; longer
    // ones are dropped in the page and never reach the app.
    static constexpr int kMaxScriptMessageChars = 320 * 1024;

    // Anything not set keeps the engine's own default.
    struct Settings {
        // A profile of its own that keeps nothing on disk, instead of the
        // engine's shared one.
        bool privateProfile = false;
        QString userAgent;
        std::optional<bool> scripts;
        std::optional<bool> scriptsOpenWindows;
        std::optional<bool> playbackNeedsGesture;
        std::optional<bool> localStorage;
        std::optional<bool> localContentReachesFiles;
        std::optional<bool> localContentReachesRemote;
        std::optional<bool> plugins;
        std::optional<bool> pdfViewer;
        std::optional<bool> pageIcons;
        std::optional<int> minimumFontSize;
        QColor background;
        // A page meant for a new window loads in this one; false refuses it.
        bool newWindowsStayHere = true;
    };

    enum class LoadStatus { Started, Succeeded, Stopped, Failed };
    struct Load {
        LoadStatus status = LoadStatus::Started;
        QUrl url;
        int errorCode = 0;
        // The error code is the server's HTTP status (its error page shows).
        bool httpStatus = false;
        int errorDomain = 0;
        QString errorString;
    };

    // What a long press hit: hitType 5 an image, 7 a link, 8 an image in a
    // link (0 anything else), with the link's address and text and the
    // image's source.
    struct Press {
        int hitType = 0;
        QUrl linkUrl;
        QString linkText;
        QUrl mediaUrl;
    };

    // A server's sign-in request, for the page or one of its parts: the
    // address asked for, its host and the server's realm.
    struct SignIn {
        QUrl url;
        QString host;
        QString realm;
    };
    struct Credentials {
        QString user;
        QString password;
    };
    // What the page's session holds for a fetch of an address made outside
    // the engine (a file the app downloads for the page): the cookies the
    // page's profile would send there, and the sign-in answers given in the
    // profile's session, by server (its origin) and realm. Only in memory.
    struct Session {
        QList<net::Cookie> cookies;
        QHash<QString, Credentials> signIns;
        // The answer given for the server of `url` and `realm`; none when none was.
        std::optional<Credentials> signInFor(const QUrl& url, const QString& realm) const;
        static QString keyOf(const QUrl& url, const QString& realm);
    };
    // What a download would fetch: its address, the name the server suggests
    // (may be empty) and its type.
    struct DownloadRequest {
        QUrl url;
        QString suggestedFileName;
        QString mimeType;
    };

    // Empty handlers leave the engine's default behaviour.
    struct Handlers {
        // Whether the page may go to url; false refuses it.
        std::function<bool(const QUrl& url, bool isMainFrame)> navigation;
        // Every request the page makes, its parts included; false blocks it.
        // Private profiles only: the shared profile serves other pages too.
        std::function<bool(const QUrl& url)> request;
        // Told when the page asks for a new window (see newWindowsStayHere).
        std::function<void()> newWindow;
        std::function<void(const QString& message)> alert;
        std::function<bool(const QString& message)> confirm;
        std::function<void(const Load& load)> loading;
        std::function<void(int percent)> progress;
        // A feature the page asks for (camera, microphone, ...): true grants,
        // false denies. Without it the request stays unanswered.
        std::function<bool(const QUrl& origin, int feature, bool capture)> feature;
        // What a browser tab follows: the page's title, address and icon
        // as they change, its console lines, and its own close request.
        std::function<void(const QString& title)> titleChanged;
        std::function<void(const QUrl& url)> urlChanged;
        std::function<void(const QUrl& iconUrl)> iconChanged;
        std::function<void(const QString& message)> console;
        std::function<void()> closeRequested;
        // A page for a window the page opened; null refuses the window. The
        // page returned is made by create() and shows what the opener asked.
        // Takes the place of newWindow and newWindowsStayHere when set.
        std::function<WebSurface*()> openWindow;
        // A long press (the context menu) on a link or an image: the
        // engine's own menu does not show.
        std::function<void(const Press& press)> longPress;
        // A server asks for a user name and password (HTTP authentication).
        // Answer once, at once or later: credentials, or none to cancel. A
        // later answer loads the page again and gives them to the server
        // then; the engine keeps them for its session, never on disk (and
        // hands them to sessionFor()). While
        // one question waits, the same server's others are cancelled.
        std::function<void(const SignIn& request, std::function<void(std::optional<Credentials>)> answer)> signIn;
        // A file the page would download. The engine does not fetch it: the
        // handler decides where it goes.
        std::function<void(const DownloadRequest& request)> download;
    };

    // The page, or null with the reason in error when the engine's library
    // cannot be opened.
    static WebSurface* create(const Settings& settings, Handlers handlers, QWidget* parent, QString* error = nullptr);
    // A centred, wrapped text where a page could not be made ("web.unavailable").
    static QWidget* unavailableNotice(const QString& text, QWidget* parent);
    // The library create() opens (a plain name in the bundle folder); tests
    // point it at a missing one.
    static void useLibrary(const QString& name);

    ~WebSurface() override;

    virtual void load(const QUrl& url) = 0;
    virtual void setHtml(const QString& html, const QUrl& baseUrl) = 0;
    virtual void reload() = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    virtual void runJavaScript(const QString& script) = 0;
    // The origin of `url` as a page's script serialises it: scheme, host and
    // a port other than the scheme's default for http(s) and ws(s);
    // "file://" for files; "null" for the rest.
    static QString originOf(const QUrl& url);

    // What a browser tab does with its page. A script added here runs at
    // document start in the main frame of every page loaded afterwards, in
    // the page's own world, in the order added; one of the same name is
    // replaced.
    virtual void addDocumentStartScript(const QString& name, const QString& source) = 0;
    // Lets the page post messages to the app under `name`:
    //   window.postMessage({ tolvanaHandler: name, body: text }, "*")
    // from its main frame. A script of the app's own world, which the page
    // cannot reach, relays them with the posting document's origin as it
    // serialises it ("https://a.example", "http://127.0.0.1:8080", "null");
    // other windows' messages are ignored, and so are bodies longer than
    // kMaxScriptMessageChars. For pages loaded afterwards.
    virtual void addScriptHandler(
        const QString& name, std::function<void(const QString& origin, const QString& body)> receive)
        = 0;
    // The script's result (an invalid value when it gives none) on the main thread.
    virtual void evaluate(const QString& script, std::function<void(const QVariant& result)> done) = 0;
    virtual bool canGoBack() const = 0;
    virtual void back() = 0;
    // The addresses of the history's entries behind the current one, the
    // nearest first.
    virtual QList<QUrl> backUrls() const = 0;
    // Back over `steps` entries at once; nothing when fewer are behind.
    virtual void backBy(int steps) = 0;
    virtual void forward() = 0;
    virtual void stop() = 0;
    virtual QUrl iconUrl() const = 0;
    // Find in page: highlights the matches of text and makes the next one
    // (the previous one with backward) the active match; asked again for the
    // same text it moves on from the active one. An empty text clears the
    // matches. done, when given, gets the outcome on the main thread.
    struct FindResult {
        // The active match, from 1; 0 when there is none.
        int active = 0;
        int matches = 0;
    };
    virtual void find(const QString& text, bool backward, std::function<void(const FindResult& result)> done = {}) = 0;
    // The page as shown now.
    virtual QImage snapshot() = 0;
    // What the page's session holds for a fetch of `url` (see Session).
    virtual Session sessionFor(const QUrl& url) const = 0;
    // Calls `done` once the page has drawn what it now shows (true), or when
    // timeoutMs passed first (false); never after the page went.
    virtual void whenDrawn(int timeoutMs, std::function<void(bool drawn)> done) = 0;
    // Applies the settings to the live page (the profile stays as made).
    virtual void apply(const Settings& settings) = 0;

protected:
    explicit WebSurface(QWidget* parent);
};

} // namespace veneer
