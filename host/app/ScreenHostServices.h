#pragma once
// What the screen hosts need of the rest of the host and of the device, behind
// replaceable functions: opening a link outside the app, the image picker, the
// QR scanner and the web view screen. The program wires the real ones at
// start; tests put in their own. Main thread only.
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class NavigationController;
class ViewController;

// The answers of an image pick (one picture, several, a video, or none), each
// with the text that tells where it came from. A receiver overrides the
// answers it takes; the others reach nobody.
class ImagePickerDelegate {
public:
    virtual ~ImagePickerDelegate() = default;
    virtual void processImagePickerCancelled() { }
    virtual void processImagePickerComplete(const QImage& image, const QString& tag)
    {
        Q_UNUSED(image);
        Q_UNUSED(tag);
    }
    virtual void processImagePickerCompleteArray(const QList<QImage>& images, const QString& tag)
    {
        Q_UNUSED(images);
        Q_UNUSED(tag);
    }
    // durationSeconds: whole seconds, cut.
    virtual void processVideoPickerComplete(const QString& path, int durationSeconds, const QString& tag)
    {
        Q_UNUSED(path);
        Q_UNUSED(durationSeconds);
        Q_UNUSED(tag);
    }
};

// One pick: made for a parent screen and a delegate, then asked for the camera
// or the album; it answers the delegate once.
class ImagePicker {
public:
    virtual ~ImagePicker() = default;
    virtual void takePhoto() = 0;
    // One image with crop, up to nine without.
    virtual void takeAlbum(bool allowVideo) = 0;
};

class ScreenHostServices {
public:
    using UrlOpener = std::function<bool(const QUrl& url)>;
    using PickerFactory
        = std::function<std::unique_ptr<ImagePicker>(ViewController* parent, ImagePickerDelegate* delegate, bool crop)>;
    using ScannerOpener = std::function<void(
        NavigationController* nav, bool hideBottomBar, std::function<void(const QString& text)> scanComplete)>;
    using WebViewFactory = std::function<ViewController*(const QString& url, const QString& title)>;
    using HtmlPageFactory
        = std::function<ViewController*(const QString& html, const QUrl& baseUrl, const QString& title)>;

    // Opens url outside the app; only http, https, mailto and tel addresses
    // reach the opener, anything else is refused (false).
    static bool openExternalUrl(const QUrl& url);
    static bool isOpenableScheme(const QUrl& url);
    static void setUrlOpener(UrlOpener opener);

    static std::unique_ptr<ImagePicker> makeImagePicker(
        ViewController* parent, ImagePickerDelegate* delegate, bool crop);
    static void setPickerFactory(PickerFactory factory);

    // False when no scanner is installed (scanComplete is then never called).
    static bool openScanner(
        NavigationController* nav, bool hideBottomBar, std::function<void(const QString& text)> scanComplete);
    static void setScannerOpener(ScannerOpener opener);

    // The host's web view screen for url with a title; null when none is installed.
    static ViewController* makeWebView(const QString& url, const QString& title);
    static void setWebViewFactory(WebViewFactory factory);
    // The same screen showing a page the host built, resolved against baseUrl;
    // null when none is installed.
    static ViewController* makeHtmlPage(const QString& html, const QUrl& baseUrl, const QString& title);
    static void setHtmlPageFactory(HtmlPageFactory factory);

    // Puts back the defaults (system opener, file-dialog picker, no scanner, no web view).
    static void reset();
};
