#pragma once
// The QR scanner: the camera's picture (or the configured file's) filling the
// screen, the sweeping scan area over it, a transparent top bar (back, more)
// and a bottom area (torch, hint, my QR, album). The first code read, from
// the camera or an album photo, closes the scanner and goes to the completion
// as text; the text is not interpreted here.
// Widgets: "scan.titleItems", "scan.back", "scan.more", "scan.bottomItems",
// "scan.flash", "scan.myQR", "scan.photo", "scan.preview", "scan.hint",
// "scan.area". Main thread only.
#include "app/ScreenHostServices.h"
#include "media/QrCode.h"
#include "screens/CommonViewController.h"

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class ScanAreaView;
namespace media {
class FrameSource;
}

class QQLBXScanViewController : public CommonViewController, public ImagePickerDelegate {
    Q_OBJECT
public:
    explicit QQLBXScanViewController(bool hideBottomBar = true, QObject* parent = nullptr);
    ~QQLBXScanViewController() override;

    // The top bar's distance from the top when the view's safe area says
    // nothing: the inset of a phone with a notch.
    static constexpr int kTitleTopFallback = 47;

    // Called at most once, after the scanner has been popped, with the text.
    std::function<void(const QString&)> scanResult;
    bool isScanning() const;
    bool isTorchOn() const;

    void doBack();
    void doMore();
    void openOrCloseFlash();
    void myQRCode();
    void openPhoto();
    void scanResultWithArray(const QList<media::DecodedCode>& results);
    void popAlertMsgWithScanResult(const QString& text);

    void processImagePickerCancelled() override;
    void processImagePickerComplete(const QImage& image, const QString& tag) override;
    void processImagePickerCompleteArray(const QList<QImage>& images, const QString& tag) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void drawTitleItems();
    void drawBottomItems();
    void layoutItems();
    void viewSafeAreaInsetsDidChange();
    void startScan();
    void stopScan();
    void onFrame(const QImage& frame);
    void decodePicked(const QImage& image);
    void showNextVCWithScanResult(const media::DecodedCode& result);

    std::unique_ptr<media::FrameSource> source_;
    std::unique_ptr<ImagePicker> picker_;
    bool paused_ = false;
    bool delivered_ = false;
    QImage scanImage_;
    QLabel* preview_ = nullptr;
    ScanAreaView* scanArea_ = nullptr;
    QWidget* titleItemsView_ = nullptr;
    QWidget* bottomItemsView_ = nullptr;
    QPushButton* btnFlash_ = nullptr;
    QPushButton* btnMyQR_ = nullptr;
    QPushButton* btnPhoto_ = nullptr;
    QLabel* bottomLabel_ = nullptr;
    int titleTop_ = kTitleTopFallback;
    bool watchingSafeArea_ = false;
};
