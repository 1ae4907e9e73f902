#pragma once
// The kit's full-screen QR scanner page. A screen pushes it and waits: it
// closes with the text of the first code read, live from the camera or from a
// photo picked in the library, or with no result when the user goes back.
// Widgets: "scanCamera.album", "scanCamera.preview", "scanCamera.torch",
// "scanCamera.switchCamera", "scanCamera.denied"; the back arrow is the app
// bar's "appBar.back". Main thread only.
#include "media/QrCode.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QWidget>
#include <memory>

class QLabel;

namespace media {
class FrameSource;
}

namespace kit {

// The scanner the page drives: the camera's frames and the codes read in
// them, and pictures in files read on request.
class ScannerController : public QObject {
    Q_OBJECT
public:
    explicit ScannerController(QObject* parent = nullptr);
    ~ScannerController() override;

    void start();
    void stop();
    void dispose();
    bool isInitialized() const { return initialized_; }
    bool isRunning() const;
    void toggleTorch();
    bool isTorchOn() const;
    void switchCamera();
    // What the scanner buttons show: the torch's state and the cameras.
    enum class TorchState { off, on, unavailable };
    TorchState torchState() const;
    int cameraCount() const;
    bool isFrontCamera() const;
    // The codes in a picture file (empty when none or unreadable).
    QList<media::DecodedCode> analyzeImage(const QString& path);

signals:
    // Every frame shown, and the codes found in a frame (possibly none).
    void frame(const QImage& frame);
    void detected(const QList<media::DecodedCode>& codes);
    // Started, stopped, the torch or the camera changed, or the first frame came.
    void stateChanged();

private:
    std::unique_ptr<media::FrameSource> source_;
    bool initialized_ = false;
    bool sawFrame_ = false;
};

class RScanCameraDialog : public QWidget {
    Q_OBJECT
public:
    explicit RScanCameraDialog(QWidget* parent = nullptr);
    ~RScanCameraDialog() override;

    ScannerController* scannerController() const { return scannerController_; }
    bool permissionDenied() const { return permissionDenied_; }
    bool acceptsResult() const { return acceptResult_; }

    // One detection of the scanner: the first code closes the page, once.
    void onDetect(const QList<media::DecodedCode>& codes);
    QCoro::Task<void> pickFromAlbum();

private:
    void setUpCamera();
    void build();
    void onApplicationStateChanged(Qt::ApplicationState state);

    ScannerController* scannerController_ = nullptr;
    QMetaObject::Connection barcodeSubscription_;
    bool acceptResult_ = true;
    bool permissionDenied_ = false;
    QWidget* body_ = nullptr;
    QLabel* preview_ = nullptr;
};

} // namespace kit
