#pragma once
// The system screen recorder: records what the key window shows, frame by
// frame, while on; stopping hands a preview screen that plays the frames and
// offers to save them. Main thread only.
#include "os/Timer.h"
#include "ui/ViewController.h"

#include <QImage>
#include <QList>
#include <functional>

namespace conference {

class ScreenRecordingPreviewController;

class PreviewControllerDelegate {
public:
    virtual ~PreviewControllerDelegate() = default;
    virtual void previewControllerDidFinish(ScreenRecordingPreviewController* preview) = 0;
};

class ScreenRecordingPreviewController : public ViewController {
    Q_OBJECT
public:
    explicit ScreenRecordingPreviewController(QList<QImage> frames, QObject* parent = nullptr);
    void setPreviewControllerDelegate(PreviewControllerDelegate* delegate) { delegate_ = delegate; }
    int frameCount() const { return frames_.size(); }
    // The "done" button.
    void finish();

protected:
    QWidget* loadView() override;

private:
    QList<QImage> frames_;
    PreviewControllerDelegate* delegate_ = nullptr;
};

class ScreenRecorder : public QObject {
    Q_OBJECT
public:
    using StartHandler = std::function<void(const QString& error)>;
    using StopHandler = std::function<void(ScreenRecordingPreviewController* preview, const QString& error)>;
    static constexpr int kFrameIntervalMs = 200;

    static ScreenRecorder& sharedRecorder();
    // Whether recording can run ("media.screenRecorder", on unless set false).
    bool isAvailable() const;
    bool isRecording() const { return recording_; }
    void startRecording(StartHandler handler);
    // The preview is parentless; the presenter adopts it.
    void stopRecording(StopHandler handler);

private:
    ScreenRecorder();
    void capture();
    bool recording_ = false;
    QList<QImage> frames_;
    Timer timer_;
};

} // namespace conference
