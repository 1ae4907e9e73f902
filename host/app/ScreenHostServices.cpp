#include "app/ScreenHostServices.h"

#include "app/LanguageManager.h"
#include "os/Log.h"
#include "ui/ViewController.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QPointer>

namespace {

// The desktop stand-in of the phone's photo album: a file dialog over the
// pictures folder; the camera is the same dialog, as the machine has none.
class FileDialogImagePicker : public ImagePicker {
public:
    FileDialogImagePicker(ViewController* parent, ImagePickerDelegate* delegate, bool crop)
        : parent_(parent)
        , delegate_(delegate)
        , crop_(crop)
    {
    }
    ~FileDialogImagePicker() override
    {
        if (dialog_)
            dialog_->deleteLater();
    }

    void takePhoto() override { open(false); }
    void takeAlbum(bool) override { open(!crop_); }

private:
    void open(bool many)
    {
        QWidget* parentWidget = parent_ ? parent_->view()->window() : nullptr;
        dialog_ = new QFileDialog(
            parentWidget, LanguageManager::sharedManager().localizedString(QStringLiteral("pick_image_title")));
        dialog_->setFileMode(many ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        dialog_->setNameFilter(QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
        ImagePickerDelegate* delegate = delegate_;
        QPointer<QFileDialog> dialog = dialog_;
        QObject::connect(dialog_, &QFileDialog::finished, dialog_, [dialog, delegate, many](int result) {
            if (!dialog)
                return;
            const QStringList files = dialog->selectedFiles();
            if (result != QDialog::Accepted || files.isEmpty()) {
                delegate->processImagePickerCancelled();
                return;
            }
            QList<QImage> images;
            for (const QString& file : files.mid(0, 9))
                images.append(QImage(file));
            if (many && images.size() > 1)
                delegate->processImagePickerCompleteArray(images,
                    QStringLiteral(
                        "图片选择wrapper处理完成从【相册】-多图")); // text-check: allow (pick source tag, logged only)
            else
                delegate->processImagePickerComplete(images.first(),
                    QStringLiteral(
                        "图片选择wrapper处理完成从【相册】")); // text-check: allow (pick source tag, logged only)
        });
        dialog_->open();
    }

    QPointer<ViewController> parent_;
    ImagePickerDelegate* delegate_;
    bool crop_;
    QPointer<QFileDialog> dialog_;
};

struct Services {
    ScreenHostServices::UrlOpener urlOpener;
    ScreenHostServices::PickerFactory pickerFactory;
    ScreenHostServices::ScannerOpener scannerOpener;
    ScreenHostServices::WebViewFactory webViewFactory;
    ScreenHostServices::HtmlPageFactory htmlPageFactory;
};

Services& services()
{
    static Services s;
    return s;
}

} // namespace

bool ScreenHostServices::isOpenableScheme(const QUrl& url)
{
    static const QStringList allowed { QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
        QStringLiteral("tel") };
    return url.isValid() && allowed.contains(url.scheme().toLower())
        && (url.scheme().startsWith(QLatin1String("http"), Qt::CaseInsensitive) ? !url.host().isEmpty()
                                                                                : !url.path().isEmpty());
}

bool ScreenHostServices::openExternalUrl(const QUrl& url)
{
    if (!isOpenableScheme(url))
        return false;
    if (services().urlOpener)
        return services().urlOpener(url);
    return QDesktopServices::openUrl(url);
}

void ScreenHostServices::setUrlOpener(UrlOpener opener)
{
    services().urlOpener = std::move(opener);
}

std::unique_ptr<ImagePicker> ScreenHostServices::makeImagePicker(
    ViewController* parent, ImagePickerDelegate* delegate, bool crop)
{
    if (services().pickerFactory)
        return services().pickerFactory(parent, delegate, crop);
    return std::make_unique<FileDialogImagePicker>(parent, delegate, crop);
}

void ScreenHostServices::setPickerFactory(PickerFactory factory)
{
    services().pickerFactory = std::move(factory);
}

bool ScreenHostServices::openScanner(
    NavigationController* nav, bool hideBottomBar, std::function<void(const QString&)> scanComplete)
{
    if (!services().scannerOpener) {
        Log::warn(QStringLiteral("【BaseVeneer】没有可用的扫码界面"));
        return false;
    }
    services().scannerOpener(nav, hideBottomBar, std::move(scanComplete));
    return true;
}

void ScreenHostServices::setScannerOpener(ScannerOpener opener)
{
    services().scannerOpener = std::move(opener);
}

ViewController* ScreenHostServices::makeWebView(const QString& url, const QString& title)
{
    return services().webViewFactory ? services().webViewFactory(url, title) : nullptr;
}

void ScreenHostServices::setWebViewFactory(WebViewFactory factory)
{
    services().webViewFactory = std::move(factory);
}

ViewController* ScreenHostServices::makeHtmlPage(const QString& html, const QUrl& baseUrl, const QString& title)
{
    return services().htmlPageFactory ? services().htmlPageFactory(html, baseUrl, title) : nullptr;
}

void ScreenHostServices::setHtmlPageFactory(HtmlPageFactory factory)
{
    services().htmlPageFactory = std::move(factory);
}

void ScreenHostServices::reset()
{
    services() = Services {};
}
