// Leaks one block of our own inside each way the web engine calls our code,
// through the product's own surface: the answer of a page script
// (WebSurface::evaluate), a page's message over the web channel
// (addScriptHandler, the path of every dapp request), a console line, what a
// page tells as it loads (its loading, progress, title, address and icon),
// whether it may go somewhere and fetch something, its alert and confirm,
// the window it opens (made by the app, or this one again), the feature it
// asks for, the file it would download, its close request, a server's
// sign-in question and a long press on the page. The engine's
// library has no function names, so the suite's suppressions can only name
// the library as a whole: a leak made while the engine's frames are on the
// stack would be hidden with them.
#include "WebLeakProbe.h"

#include "veneer/WebSurface.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

constexpr int kGiveUpMs = 120000;

void* volatile held = nullptr;

// Each keeps a frame of its own, so that a report names it.
#define TOLVANA_LEAK_IN(name)                                                                                          \
    [[gnu::noinline]] void name()                                                                                      \
    {                                                                                                                  \
        held = new char[48];                                                                                           \
    }
TOLVANA_LEAK_IN(leakInScriptAnswer)
TOLVANA_LEAK_IN(leakInChannelCall)
TOLVANA_LEAK_IN(leakInConsoleLine)
TOLVANA_LEAK_IN(leakInLoading)
TOLVANA_LEAK_IN(leakInProgress)
TOLVANA_LEAK_IN(leakInTitle)
TOLVANA_LEAK_IN(leakInAddress)
TOLVANA_LEAK_IN(leakInIcon)
TOLVANA_LEAK_IN(leakInNavigation)
TOLVANA_LEAK_IN(leakInRequest)
TOLVANA_LEAK_IN(leakInAlert)
TOLVANA_LEAK_IN(leakInConfirm)
TOLVANA_LEAK_IN(leakInOpenWindow)
TOLVANA_LEAK_IN(leakInNewWindow)
TOLVANA_LEAK_IN(leakInFeature)
TOLVANA_LEAK_IN(leakInDownload)
TOLVANA_LEAK_IN(leakInCloseRequest)
TOLVANA_LEAK_IN(leakInSignIn)
TOLVANA_LEAK_IN(leakInLongPress)
#undef TOLVANA_LEAK_IN

// A picture of one pixel, for the page's icon.
constexpr char kIcon[] = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAj"
                         "CB0C8AAAAASUVORK5CYII=";

// How often a long press is tried again until the page takes one: its
// renderer may not take input yet when it has first drawn.
constexpr int kPressAgainMs = 200;

// A server that asks every request for a user name and password.
class SignInServer : public QTcpServer {
public:
    SignInServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    socket->write("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"probe\"\r\n"
                                  "Content-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
            }
        });
    }
};

// A right press and release at `at` of the page's own widget, as a long press reaches it.
void pressOn(QWidget* page, QPoint at)
{
    QWidget* target = page->focusProxy() ? page->focusProxy() : page;
    while (target->focusProxy())
        target = target->focusProxy();
    for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::RightButton,
            type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
}

} // namespace

int runWebLeakProbe(int argc, char** argv, const char* way, bool free)
{
    using veneer::WebSurface;
    // As the test programs run their pages: offscreen, and as root the
    // renderer starts only without the sandbox.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QApplication app(argc, argv);
    int status = 4; // no call came
    const auto called = [&](void (*leak)()) {
        leak();
        if (free)
            delete[] static_cast<char*>(held);
        held = nullptr;
        status = 0;
        app.quit();
    };
    WebSurface* surface = nullptr;
    WebSurface::Settings settings;
    WebSurface::Handlers handlers;
    // What the page does besides posting a message and a console line.
    QString script;
    QString head;
    const QString name = QString::fromLatin1(way).mid(4);
    if (name == QLatin1String("script")) {
        handlers.loading = [&](const WebSurface::Load& load) {
            if (load.status == WebSurface::LoadStatus::Succeeded)
                surface->evaluate(QStringLiteral("6 * 7"), [&](const QVariant&) { called(leakInScriptAnswer); });
        };
    } else if (name == QLatin1String("console")) {
        handlers.console = [&](const QString&) { called(leakInConsoleLine); };
    } else if (name == QLatin1String("loading")) {
        handlers.loading = [&](const WebSurface::Load&) { called(leakInLoading); };
    } else if (name == QLatin1String("progress")) {
        handlers.progress = [&](int) { called(leakInProgress); };
    } else if (name == QLatin1String("title")) {
        head = QStringLiteral("<title>probe</title>");
        handlers.titleChanged = [&](const QString&) { called(leakInTitle); };
    } else if (name == QLatin1String("address")) {
        handlers.urlChanged = [&](const QUrl&) { called(leakInAddress); };
    } else if (name == QLatin1String("icon")) {
        settings.pageIcons = true;
        head = QStringLiteral("<link rel=\"icon\" href=\"%1\">").arg(QLatin1String(kIcon));
        handlers.iconChanged = [&](const QUrl&) { called(leakInIcon); };
    } else if (name == QLatin1String("navigation")) {
        handlers.navigation = [&](const QUrl&, bool) {
            called(leakInNavigation);
            return true;
        };
    } else if (name == QLatin1String("request")) {
        // Asked of a private profile's pages only; nothing listens there.
        settings.privateProfile = true;
        script = QStringLiteral("var i = new Image(); i.src = 'http://127.0.0.1:9/probe.png';");
        handlers.request = [&](const QUrl&) {
            called(leakInRequest);
            return false;
        };
    } else if (name == QLatin1String("alert")) {
        script = QStringLiteral("alert('probe');");
        handlers.alert = [&](const QString&) { called(leakInAlert); };
    } else if (name == QLatin1String("confirm")) {
        script = QStringLiteral("confirm('probe');");
        handlers.confirm = [&](const QString&) {
            called(leakInConfirm);
            return true;
        };
    } else if (name == QLatin1String("openWindow")) {
        settings.scriptsOpenWindows = true;
        script = QStringLiteral("window.open('about:blank');");
        handlers.openWindow = [&]() -> WebSurface* {
            called(leakInOpenWindow);
            return nullptr;
        };
    } else if (name == QLatin1String("newWindow")) {
        settings.scriptsOpenWindows = true;
        settings.newWindowsStayHere = false;
        script = QStringLiteral("window.open('about:blank');");
        handlers.newWindow = [&] { called(leakInNewWindow); };
    } else if (name == QLatin1String("feature")) {
        script = QStringLiteral("navigator.geolocation.getCurrentPosition(function () {}, function () {});"
                                "Notification.requestPermission();");
        handlers.feature = [&](const QUrl&, int, bool) {
            called(leakInFeature);
            return false;
        };
    } else if (name == QLatin1String("download")) {
        script = QStringLiteral("var a = document.createElement('a'); a.href = 'data:text/plain,probe';"
                                "a.download = 'probe.txt'; document.body.appendChild(a); a.click();");
        handlers.download = [&](const WebSurface::DownloadRequest&) { called(leakInDownload); };
    } else if (name == QLatin1String("close")) {
        script = QStringLiteral("window.close();");
        handlers.closeRequested = [&] { called(leakInCloseRequest); };
    } else if (name == QLatin1String("signIn")) {
        handlers.signIn
            = [&](const WebSurface::SignIn&, std::function<void(std::optional<WebSurface::Credentials>)> answer) {
                  called(leakInSignIn);
                  answer(std::nullopt);
              };
    } else if (name == QLatin1String("longPress")) {
        // An image inside a link over the page's corner.
        script = QStringLiteral("document.body.style.margin = '0';");
        head = QStringLiteral("<style>img { display: block; width: 200px; height: 200px; }</style>");
        handlers.longPress = [&](const WebSurface::Press&) { called(leakInLongPress); };
        handlers.loading = [&](const WebSurface::Load& load) {
            if (load.status != WebSurface::LoadStatus::Succeeded)
                return;
            auto* again = new QTimer(surface);
            QObject::connect(again, &QTimer::timeout, surface, [&] { pressOn(surface, QPoint(50, 50)); });
            surface->whenDrawn(kGiveUpMs, [again](bool) { again->start(kPressAgainMs); });
        };
    } else if (name != QLatin1String("channel")) {
        return 2;
    }
    QWidget window;
    QString error;
    surface = WebSurface::create(settings, std::move(handlers), &window, &error);
    if (!surface) {
        std::fprintf(stderr, "no page: %s\n", qPrintable(error));
        return 3;
    }
    if (name == QLatin1String("channel"))
        surface->addScriptHandler(
            QStringLiteral("probe"), [&](const QString&, const QString&) { called(leakInChannelCall); });
    SignInServer server;
    if (name == QLatin1String("signIn")) {
        if (!server.listen(QHostAddress::LocalHost)) {
            std::fprintf(stderr, "no server: %s\n", qPrintable(server.errorString()));
            return 3;
        }
        surface->load(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort())));
    } else {
        if (name == QLatin1String("longPress")) {
            window.resize(400, 400);
            surface->resize(400, 400);
            window.show();
            script += QStringLiteral("var a = document.createElement('a'); a.href = 'http://probe.localhost/next';"
                                     "var i = document.createElement('img'); i.src = '%1';"
                                     "a.appendChild(i); document.body.appendChild(a);")
                          .arg(QLatin1String(kIcon));
        }
        surface->setHtml(QStringLiteral("<html><head>%1</head><body><script>"
                                        "window.postMessage({ tolvanaHandler: 'probe', body: 'hello' }, '*');"
                                        "console.log('probe');%2"
                                        "</script></body></html>")
                             .arg(head, script),
            QUrl(QStringLiteral("http://probe.localhost/")));
    }
    QTimer::singleShot(kGiveUpMs, &app, [&] { app.quit(); });
    app.exec();
    delete surface;
    if (status != 0)
        std::fprintf(stderr, "the page never called the probe (%s)\n", way);
    return status;
}
