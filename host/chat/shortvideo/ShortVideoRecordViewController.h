#pragma once
// The full-screen camera screen that records one short video of at most 10 s
// for a chat: the back camera's picture, a record button (tap to start, tap
// to stop), a camera switch hidden while recording, a close button that asks
// before it throws a running recording away, and tap-to-focus. A recording
// that ends (stop tap, the 10 s limit, or the platform) is posted as a
// ShortVideoRecordedDTO with "__NC_For_RecordCompleteShortVideo__" and the
// screen leaves; confirming, naming, uploading and sending are the chat's.
// Main thread only.
#include "app/LanguageManager.h"
#include "media/CaptureDevice.h"
#include "os/Timer.h"
#include "screens/CommonViewController.h"

#include <QDateTime>
#include <QPointF>
#include <QSize>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
namespace media {
class FrameSource;
class MovieFileOutput;
}

class ShortVideoRecordViewController : public CommonViewController {
    Q_OBJECT
public:
    static constexpr qint64 kMaxRecordMs = 10000;
    static constexpr int kTimerMs = 500;
    static constexpr QSize kSessionPreset { 640, 480 };
    // The focus square: its side, and its shrink from 1.5 times that.
    static constexpr int kFocusSide = 60;
    static constexpr double kFocusStartScale = 1.5;
    static constexpr qint64 kFocusAnimationMs = 1000;
    static constexpr int kFocusStepMs = 20;
    static QString kCameraFailed()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("record_camera_failed"));
    }
    static QString kInitFailed()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("record_init_failed"));
    }
    static QString kNoSaveDir()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("record_no_save_dir"));
    }
    static QString kCloseTitle()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("general_prompt"));
    }
    static QString kCloseMessage()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("record_close_message"));
    }

    // saveDir ends in "/".
    explicit ShortVideoRecordViewController(const QString& saveDir, QObject* parent = nullptr);
    ~ShortVideoRecordViewController() override;
    // Lets the view-controller factory make this screen.
    static void install();

    // "shortvideo_<yyyyMMdd_HHmmss>.mp4" of the local time.
    static QString getTempVideoName(const QDateTime& localTime);
    // "%02d:%02d" of whole minutes and seconds.
    static QString strWithTime(double seconds);
    // The recorded length in whole seconds plus one.
    static qint32 recordedLength(qint64 value, qint32 timescale);

    bool initOK() const { return initOK_; }
    bool isRecording() const;
    float time() const { return time_; }
    QString path() const { return path_; }

    void btnRecordControlOnClick();
    void cameraSwitchBtnOnClick();
    void btnCloseOnClick() { back(); }
    void tapScreen(const QPointF& point);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void layoutControls();
    void showFrame(const QImage& frame);
    void initRecordVideo();
    void startCarmera();
    void stopCarmera();
    void startVideoRecording();
    void stopVideoRecoding();
    void refreshControlUI(bool recording);
    void addRecordTimer();
    void removeRecordTimer();
    void recordTimerAction();
    std::optional<QString> getTempVideoPath();
    void back();
    void backOnly();
    void cancelRecordingNoConfirm(bool deleteFile);
    void didFinishRecording(const QString& path, qint64 value, int timescale, const QString& error);
    void setFocusCursorWithPoint(const QPointF& point);
    void placeFocusCursor(double scale);
    void focusCursorStep();

    QString saveDirForInit_;
    bool initOK_ = false;
    bool cancelledRecording_ = false;
    float time_ = 0;
    Timer timer_;
    Timer focusTimer_;
    QPointF focusPoint_;
    qint64 focusStartedMs_ = 0;
    QString path_;
    std::optional<media::CaptureDevice> captureDeviceInput_;
    std::optional<media::CaptureDevice> microphone_;
    std::unique_ptr<media::FrameSource> captureSession_;
    std::unique_ptr<media::MovieFileOutput> captureMovieFileOutput_;

    QLabel* viewVideoContainer_ = nullptr;
    QLabel* imgFocusCursor_ = nullptr;
    QLabel* imgRecording_ = nullptr;
    QLabel* lbRecordTime_ = nullptr;
    QPushButton* btnCameraSwitch_ = nullptr;
    QPushButton* btnRecordControl_ = nullptr;
    QPushButton* btnClose_ = nullptr;
};
