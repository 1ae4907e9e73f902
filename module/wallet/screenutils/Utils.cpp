#include "Utils.h"

#include "WalletText.h"
#include "camera/ScanCameraDialog.h"
#include "kit/CustomPop.h"
#include "media/MediaAccess.h"
#include "os/Log.h"
#include "shell/Navigator.h"
#include "shell/PushAndWait.h"
#include "shell/ShellContext.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/utils/WalletToastHost.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace {

std::function<bool(const QString&)>& urlLauncher()
{
    // The platform's opener is process-wide, like the desktop it hands links to.
    static std::function<bool(const QString&)> launcher;
    return launcher;
}

void hideKeyboard(QWidget* context)
{
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    Q_UNUSED(context);
}

} // namespace

QCoro::Task<QVariant> pushWalletPage(QWidget* context, QWidget* page)
{
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(context);
    if (!navigator)
        navigator = kit::CustomPop::rootNavigator(context);
    co_return co_await shell::pushAndWait(navigator, page);
}

QCoro::Task<QString> Utils::scanQRCode(QWidget* context)
{
    hideKeyboard(context);
    co_return co_await scanQrFromCameraOrGallery(context);
}

QCoro::Task<QString> Utils::scanQrFromCameraOrGallery(QWidget* context)
{
    QPointer<QWidget> self(context);
    if (!media::cameraAccess()) {
        WalletToastHost::show(context, i18nIn(context, QString::fromUtf8(kNoPermission)));
        co_return QString();
    }
    const QVariant result = co_await pushWalletPage(context, new kit::RScanCameraDialog);
    if (!self || !result.isValid())
        co_return QString();
    const QString text = result.toString();
    co_return text == QLatin1String("Cancel") ? QString() : text;
}

bool Utils::isLaunchable(const QString& address)
{
    const QUrl url(address.trimmed());
    const QString scheme = url.scheme().toLower();
    return url.isValid()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http") || scheme == QLatin1String("mailto")
            || scheme == QLatin1String("tel"));
}

void Utils::launchURL(QWidget* context, const QString& address, const std::optional<QString>& failureText)
{
    bool opened = false;
    if (isLaunchable(address)) {
        const QString link = address.trimmed();
        opened = urlLauncher() ? urlLauncher()(link) : QDesktopServices::openUrl(QUrl(link));
    } else {
        Log::warn(QStringLiteral("wallet link refused: not a web, mail or telephone address"));
    }
    if (!opened && failureText)
        WalletToastHost::show(context, *failureText);
}

void Utils::setUrlLauncher(std::function<bool(const QString&)> launcher)
{
    urlLauncher() = std::move(launcher);
}

QString Utils::formatQrcodeAddress(const QString& text)
{
    static const QLatin1String prefix("ethereum:");
    if (!text.startsWith(prefix))
        return text;
    const int start = int(prefix.size());
    int end = int(text.indexOf(QLatin1Char('?')));
    if (end < start)
        end = int(text.size());
    return text.mid(start, end - start);
}

QString Utils::saveImage(const QImage& image)
{
    const media::PhotoAccess access = media::photoAccess();
    if (access == media::PhotoAccess::DeniedBefore || access == media::PhotoAccess::DeniedNow)
        throw WalletCoreError(QString::fromUtf8(kNoAlbumPermission));
    if (!media::saveToAlbum(image))
        throw WalletCoreError(QStringLiteral("image not saved"));
    // The album names its own files; callers need no path.
    return QString();
}
