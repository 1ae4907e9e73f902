#include "BrowserDownloads.h"

#include "dapp/browser/BrowserActions.h"
#include "kit/Toast.h"
#include "os/BackgroundDownloads.h"

#include <QPointer>
#include <QWidget>

namespace browser::downloads {

QString fileNameOf(const QUrl& url, const QString& fallback)
{
    return BackgroundDownloads::fileNameOf(url, fallback);
}

bool queue(QWidget* context, const QUrl& url, const QString& directory, const QString& fileName)
{
    // The texts are read now, inside the engine the browser belongs to.
    const BackgroundDownloads::Notice notice { actions::text(context, QStringLiteral("browser.download.done")),
        actions::text(context, QStringLiteral("browser.download.failed")) };
    QPointer<QWidget> window(context ? context->window() : nullptr);
    return BackgroundDownloads::instance().enqueue(
        url, directory, fileName, notice, [window, notice, fileName](const BackgroundDownloads::Result& result) {
            if (!window || !window->isVisible())
                return;
            const QString name = result.ok ? result.path.section(QLatin1Char('/'), -1) : fileName;
            kit::showToast(window, (result.ok ? notice.done : notice.failed) + QLatin1Char('\n') + name,
                result.ok ? kit::ToastKind::success : kit::ToastKind::error);
        });
}

} // namespace browser::downloads
