#pragma once
// The QR scanner: the camera's picture (or the configured file's) under a top
// bar (back, more) and a bottom area (torch, hint, my QR, album). The first
// code read, from the camera or an album photo, closes the scanner and goes to
// the completion as text; the text is not interpreted here.
// Widgets: "scan.back", "scan.more", "scan.flash", "scan.myQR", "scan.photo",
// "scan.preview", "scan.hint". Main thread only.
#include "screens/CommonViewController.h"

#include "app/ScreenHostServices.h"
#include "media/QrCode.h"

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
namespace media {
class FrameSource;
}

class QQLBXScanViewController : public CommonViewController, public ImagePickerDelegate {
    Q_OBJECT
public:
    explicit QQLBXScanViewController(bool hideBottomBar = true, QObject* parent = nullptr);
    ~QQLBXScanViewController() override;

    // Called at most once, after the scanner has been popped, with the text.
    std::function<void(const QString&)> scanResult;
    bool hidesBottomBar() const { return hideBottomBar_; }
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
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void drawTitleItems();
    void drawBottomItems();
    void startScan();
    void stopScan();
    void onFrame(const QImage& frame);
    void decodePicked(const QImage& image);
    void showNextVCWithScanResult(const media::DecodedCode& result);

    bool hideBottomBar_;
    std::unique_ptr<media::FrameSource> source_;
    std::unique_ptr<ImagePicker> picker_;
    bool paused_ = false;
    bool delivered_ = false;
    QImage scanImage_;
    QLabel* preview_ = nullptr;
    QPushButton* btnFlash_ = nullptr;
};
