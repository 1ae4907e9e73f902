#pragma once
// The wallet screens' small utilities: scanning a QR code with the kit's
// scanner page, opening links, reading an address out of a scanned text, and
// saving a picture to the photo album. The asynchronous ones return to the
// UI thread; `context` is a widget of the calling screen (it names the
// engine and the navigator).
#include <QCoroTask>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

struct Utils {
    // text-check: allow (the wallet catalogue's source key)
    static constexpr const char* kNoPermission = "没有权限";
    // text-check: allow (the wallet catalogue's source key)
    static constexpr const char* kNoAlbumPermission = "没有读取相册的权限，请允许app读取您的相册用于保存图片";

    // Hides the keyboard, then scans.
    static QCoro::Task<QString> scanQRCode(QWidget* context);
    // "" when the camera is refused (after the toast), the scan is cancelled
    // or the page closes without a code.
    static QCoro::Task<QString> scanQrFromCameraOrGallery(QWidget* context);
    // Hands the address to the platform; a refusal or failure shows
    // `failureText` as a toast when one is given. Only web, mail and
    // telephone links are opened: links come from the back end.
    static void launchURL(
        QWidget* context, const QString& address, const std::optional<QString>& failureText = std::nullopt);
    static bool isLaunchable(const QString& address);
    // What follows "ethereum:" up to the first "?"; any other text unchanged.
    static QString formatQrcodeAddress(const QString& text);
    // Saves the picture to the album and gives its path; throws
    // WalletCoreError with kNoAlbumPermission when photo access is refused.
    static QString saveImage(const QImage& image);

    // The platform's URL opener; tests replace it (null restores the default).
    static void setUrlLauncher(std::function<bool(const QString&)> launcher);
};

// Pushes a page on the nearest navigator of `context` and yields what it is
// popped with (invalid without a navigator or when it goes first).
QCoro::Task<QVariant> pushWalletPage(QWidget* context, QWidget* page);
