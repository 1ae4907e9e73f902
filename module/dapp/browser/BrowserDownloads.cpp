#include "BrowserDownloads.h"

#include "dapp/browser/BrowserActions.h"
#include "kit/Toast.h"
#include "os/BackgroundDownloads.h"
#include "veneer/WebSurface.h"

#include <QPointer>
#include <QWidget>

namespace browser::downloads {

QString fileNameOf(const QUrl& url, const QString& fallback)
{
    return BackgroundDownloads::fileNameOf(url, fallback);
}

bool queue(QWidget* context, const QUrl& url, const QString& directory, const QString& fileName,
    const veneer::WebSurface* page)
{
    std::optional<BackgroundDownloads::Session> session;
    if (page) {
        const veneer::WebSurface::Session held = page->sessionFor(url);
        session = BackgroundDownloads::Session { held.cookies,
            [held](const QUrl& server, const QString& realm) -> std::optional<std::pair<QString, QString>> {
                if (const std::optional<veneer::WebSurface::Credentials> given = held.signInFor(server, realm))
                    return std::pair { given->user, given->password };
                return std::nullopt;
            } };
    }
    // The texts are read now, inside the engine the browser belongs to.
    const BackgroundDownloads::Notice notice { actions::text(context, QStringLiteral("browser.download.done")),
        actions::text(context, QStringLiteral("browser.download.failed")) };
    QPointer<QWidget> window(context ? context->window() : nullptr);
    return BackgroundDownloads::instance().enqueue(
        url, directory, fileName, notice,
        [window, notice, fileName](const BackgroundDownloads::Result& result) {
            if (!window || !window->isVisible())
                return;
            const QString name = result.ok ? result.path.section(QLatin1Char('/'), -1) : fileName;
            kit::showToast(window, (result.ok ? notice.done : notice.failed) + QLatin1Char('\n') + name,
                result.ok ? kit::ToastKind::success : kit::ToastKind::error);
        },
        nullptr, std::move(session));
}

} // namespace browser::downloads
