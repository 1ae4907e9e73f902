// Leaks one block of our own inside each way the web engine calls our code:
// the answer of a page script (WebSurface::evaluate), a page's message over
// the web channel (addScriptHandler, the path of every dapp request) and a
// console line. Each goes through the product's own surface and its hand-over
// to the event loop. The engine's library has no function names, so the
// suite's suppressions can only name the library as a whole: a leak made
// while the engine's frames are on the stack would be hidden with them.
#include "WebLeakProbe.h"

#include "veneer/WebSurface.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kGiveUpMs = 120000;

void* volatile held = nullptr;

// Each keeps a frame of its own, so that a report names it.
[[gnu::noinline]] void leakInScriptAnswer()
{
    held = new char[48];
}

[[gnu::noinline]] void leakInChannelCall()
{
    held = new char[48];
}

[[gnu::noinline]] void leakInConsoleLine()
{
    held = new char[48];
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
    WebSurface::Handlers handlers;
    if (std::strcmp(way, "web-script") == 0) {
        handlers.loading = [&](const WebSurface::Load& load) {
            if (load.status == WebSurface::LoadStatus::Succeeded)
                surface->evaluate(QStringLiteral("6 * 7"), [&](const QVariant&) { called(leakInScriptAnswer); });
        };
    } else if (std::strcmp(way, "web-console") == 0) {
        handlers.console = [&](const QString&) { called(leakInConsoleLine); };
    } else if (std::strcmp(way, "web-channel") != 0) {
        return 2;
    }
    QWidget window;
    QString error;
    surface = WebSurface::create({}, std::move(handlers), &window, &error);
    if (!surface) {
        std::fprintf(stderr, "no page: %s\n", qPrintable(error));
        return 3;
    }
    if (std::strcmp(way, "web-channel") == 0)
        surface->addScriptHandler(
            QStringLiteral("probe"), [&](const QString&, const QString&) { called(leakInChannelCall); });
    surface->setHtml(QStringLiteral("<html><body><script>"
                                    "window.postMessage({ tolvanaHandler: 'probe', body: 'hello' }, '*');"
                                    "console.log('probe');"
                                    "</script></body></html>"),
        QUrl(QStringLiteral("http://probe.localhost/")));
    QTimer::singleShot(kGiveUpMs, &app, [&] { app.quit(); });
    app.exec();
    delete surface;
    if (status != 0)
        std::fprintf(stderr, "the page never called the probe (%s)\n", way);
    return status;
}
