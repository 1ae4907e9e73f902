#include "veneer/WebSurface.h"

#include "veneer/ModuleLibrary.h"

#include <QHash>
#include <QLabel>
#include <QOpenGLContext>
#include <QVBoxLayout>
#include <memory>

// QtGui's setter of the context every later GL context shares; exported by
// it, though outside its public headers.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace veneer {
namespace {

using Create = WebSurface* (*)(const WebSurface::Settings* settings, WebSurface::Handlers* handlers, QWidget* parent,
    QString* error);

QString& libraryName()
{
    static QString name = QStringLiteral("tolvana_web_view");
    return name;
}

// The engine draws through a GL context the application shares, and looks
// for one when its library is opened. It is made here, at the first page,
// not at the start (Qt::AA_ShareOpenGLContexts), where it loaded the GL
// driver and picked a GL configuration for a first window that draws without
// GL. As at the start, it is shared whether or not it could be made: where no
// GL context can be made (no display, no driver) it stays invalid and pages
// draw with the software renderer.
void shareGlContext()
{
    static const bool shared = [] {
        if (QOpenGLContext::globalShareContext())
            return true;
        // Lives as long as the process: the engine's contexts share it.
        auto* context = new QOpenGLContext;
        const bool made = context->create();
        qt_gl_set_global_share_context(context);
        return made;
    }();
    (void)shared;
}

// The engine's library stays open once opened: its pages hold its code.
Create createFunction(QString& reason)
{
    static QHash<QString, std::shared_ptr<ModuleLibrary>> libraries;
    std::shared_ptr<ModuleLibrary>& library = libraries[libraryName()];
    if (!library) {
        shareGlContext();
        library = ModuleLibrary::named(libraryName());
    }
    const auto function = reinterpret_cast<Create>(library->resolve(QStringLiteral("tolvana_web_surface_create")));
    if (!function)
        reason = library->errorString().isEmpty() ? QStringLiteral("%1 makes no web pages").arg(library->name())
                                                  : library->errorString();
    return function;
}

} // namespace

WebSurface::WebSurface(QWidget* parent)
    : QWidget(parent)
{
}

WebSurface::~WebSurface() = default;

void WebSurface::useLibrary(const QString& name)
{
    libraryName() = name;
}

WebSurface* WebSurface::create(const Settings& settings, Handlers handlers, QWidget* parent, QString* error)
{
    QString reason;
    const Create function = createFunction(reason);
    WebSurface* surface = function ? function(&settings, &handlers, parent, &reason) : nullptr;
    if (!surface && reason.isEmpty())
        reason = QStringLiteral("the web engine made no page");
    if (error)
        *error = reason;
    return surface;
}

QString WebSurface::Session::keyOf(const QUrl& url, const QString& realm)
{
    return originOf(url) + QLatin1Char('\n') + realm;
}

std::optional<WebSurface::Credentials> WebSurface::Session::signInFor(const QUrl& url, const QString& realm) const
{
    const auto given = signIns.constFind(keyOf(url, realm));
    if (given == signIns.constEnd())
        return std::nullopt;
    return *given;
}

QString WebSurface::originOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file"))
        return QStringLiteral("file://");
    const bool secure = scheme == QLatin1String("https") || scheme == QLatin1String("wss");
    if (!secure && scheme != QLatin1String("http") && scheme != QLatin1String("ws"))
        return QStringLiteral("null");
    if (url.host().isEmpty())
        return QStringLiteral("null");
    const int port = url.port();
    const bool defaultPort = port == -1 || port == (secure ? 443 : 80);
    // Hosts print as the page prints them: IPv6 in brackets, names in lower case.
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    const QString shownHost = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return scheme + QStringLiteral("://") + shownHost
        + (defaultPort ? QString() : QLatin1Char(':') + QString::number(port));
}

QWidget* WebSurface::unavailableNotice(const QString& text, QWidget* parent)
{
    auto* notice = new QWidget(parent);
    notice->setObjectName(QStringLiteral("web.unavailable"));
    auto* column = new QVBoxLayout(notice);
    column->setContentsMargins(24, 24, 24, 24);
    auto* label = new QLabel(text, notice);
    label->setObjectName(QStringLiteral("web.unavailableText"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    column->addStretch(1);
    column->addWidget(label);
    column->addStretch(1);
    return notice;
}

} // namespace veneer
