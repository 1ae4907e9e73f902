#include "chat/shortvideo/ShortVideoRecordViewController.h"

#include "app/LanguageManager.h"
#include "chat/shortvideo/ShortVideoRecordedDTO.h"
#include "im/base/BasicTool.h"
#include "im/base/FileTool.h"
#include "media/FrameSource.h"
#include "media/MediaAccess.h"
#include "media/MovieFileOutput.h"
#include "os/Clock.h"
#include "os/Log.h"
#include "os/NotificationCenter.h"
#include "screens/ViewControllerFactory.h"
#include "ui/AlertController.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace {

const QString kTag = QStringLiteral("【短视频录制】");
constexpr int kBottomBarHeight = 140;

QString recordButtonStyle(bool recording)
{
    // Start: a red disc in a white ring; stop: a red rounded square in it.
    return recording
        ? hostpalette::sheet(QStringLiteral("QPushButton { background: @red58B; border: 14px solid @white; "
                                            "border-radius: 36px; }"))
        : hostpalette::sheet(QStringLiteral("QPushButton { background: @red58B; border: 5px solid @white; "
                                            "border-radius: 36px; }"));
}

QString roundButtonStyle()
{
    return hostpalette::sheet(
        QStringLiteral("QPushButton { background: @whiteAlpha10; color: @white; border-radius: 20px; "
                       "font-size: 18px; }"));
}

} // namespace

ShortVideoRecordViewController::ShortVideoRecordViewController(const QString& saveDir, QObject* parent)
    : CommonViewController(parent)
    , saveDirForInit_(saveDir)
{
    QPointer<ShortVideoRecordViewController> weak(this);
    timer_.setCallback([weak] {
        if (weak)
            weak->recordTimerAction();
    });
    focusTimer_.setCallback([weak] {
        if (weak)
            weak->focusCursorStep();
    });
}

ShortVideoRecordViewController::~ShortVideoRecordViewController()
{
    timer_.stop();
    focusTimer_.stop();
}

void ShortVideoRecordViewController::install()
{
    ViewControllerFactory::setMaker(QStringLiteral("ShortVideoRecordViewController"), [](const ScreenArguments& args) {
        return new ShortVideoRecordViewController(args.values.value(0).toString());
    });
}

QString ShortVideoRecordViewController::getTempVideoName(const QDateTime& localTime)
{
    return QStringLiteral("shortvideo_%1.mp4").arg(localTime.toString(QStringLiteral("yyyyMMdd_HHmmss")));
}

QString ShortVideoRecordViewController::strWithTime(double seconds)
{
    const int whole = int(seconds);
    return QStringLiteral("%1:%2").arg(whole / 60, 2, 10, QLatin1Char('0')).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

qint32 ShortVideoRecordViewController::recordedLength(qint64 value, qint32 timescale)
{
    const qint64 whole = timescale == 0 ? 0 : value / timescale;
    return qint32(whole + 1);
}

bool ShortVideoRecordViewController::isRecording() const
{
    return captureMovieFileOutput_ && captureMovieFileOutput_->isRecording();
}

QWidget* ShortVideoRecordViewController::loadView()
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("shortVideoRecord"));
    fillBackground(root, hostpalette::black);
    viewVideoContainer_ = new QLabel(root);
    viewVideoContainer_->setObjectName(QStringLiteral("shortVideoRecord.preview"));
    viewVideoContainer_->setAlignment(Qt::AlignCenter);
    viewVideoContainer_->installEventFilter(this);
    imgFocusCursor_ = new QLabel(viewVideoContainer_);
    imgFocusCursor_->setObjectName(QStringLiteral("shortVideoRecord.focus"));
    imgFocusCursor_->resize(kFocusSide, kFocusSide);
    imgFocusCursor_->setStyleSheet(hostpalette::sheet(QStringLiteral("border: 1px solid @amber50B;")));
    imgFocusCursor_->hide();
    imgRecording_ = new QLabel(root);
    imgRecording_->setObjectName(QStringLiteral("shortVideoRecord.recordingMark"));
    imgRecording_->setFixedSize(10, 10);
    imgRecording_->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @red58B; border-radius: 5px;")));
    imgRecording_->hide();
    lbRecordTime_ = new QLabel(QStringLiteral("00:00"), root);
    lbRecordTime_->setObjectName(QStringLiteral("shortVideoRecord.time"));
    lbRecordTime_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @white; font-size: 15px;")));
    btnRecordControl_ = new QPushButton(root);
    btnRecordControl_->setObjectName(QStringLiteral("shortVideoRecord.record"));
    btnRecordControl_->setFixedSize(72, 72);
    btnRecordControl_->setStyleSheet(recordButtonStyle(false));
    btnCameraSwitch_ = new QPushButton(QStringLiteral("⟲"), root);
    btnCameraSwitch_->setObjectName(QStringLiteral("shortVideoRecord.switchCamera"));
    btnCameraSwitch_->setFixedSize(40, 40);
    btnCameraSwitch_->setStyleSheet(roundButtonStyle());
    btnClose_ = new QPushButton(QStringLiteral("✕"), root);
    btnClose_->setObjectName(QStringLiteral("shortVideoRecord.close"));
    btnClose_->setFixedSize(40, 40);
    btnClose_->setStyleSheet(roundButtonStyle());
    for (QPushButton* button : { btnRecordControl_, btnCameraSwitch_, btnClose_ })
        button->setFocusPolicy(Qt::NoFocus);
    return root;
}

void ShortVideoRecordViewController::viewDidLoad()
{
    CommonViewController::viewDidLoad();
    connect(btnRecordControl_, &QPushButton::clicked, this, [this] { btnRecordControlOnClick(); });
    connect(btnCameraSwitch_, &QPushButton::clicked, this, [this] { cameraSwitchBtnOnClick(); });
    connect(btnClose_, &QPushButton::clicked, this, [this] { btnCloseOnClick(); });
    view()->installEventFilter(this);
    layoutControls();
}

void ShortVideoRecordViewController::layoutControls()
{
    QWidget* root = view();
    const int w = root->width();
    const int h = root->height();
    const int bar = kBottomBarHeight + int(BasicTool::getSafeAreaInsets_bottom());
    viewVideoContainer_->setGeometry(0, 0, w, h - bar);
    lbRecordTime_->setGeometry((w - 60) / 2 + 8, h - bar + 8, 60, 20);
    imgRecording_->move((w - 60) / 2 - 6, h - bar + 13);
    btnRecordControl_->move((w - 72) / 2, h - bar + 40);
    btnClose_->move(40, h - bar + 56);
    btnCameraSwitch_->move(w - 40 - 40, h - bar + 56);
}

bool ShortVideoRecordViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize)
        layoutControls();
    if (watched == viewVideoContainer_ && event->type() == QEvent::MouseButtonPress)
        tapScreen(static_cast<QMouseEvent*>(event)->position());
    return CommonViewController::eventFilter(watched, event);
}

void ShortVideoRecordViewController::viewWillAppear(bool animated)
{
    CommonViewController::viewWillAppear(animated);
    if (navigationController())
        navigationController()->setNavigationBarHidden(true, animated);
}

void ShortVideoRecordViewController::viewWillDisappear(bool animated)
{
    CommonViewController::viewWillDisappear(animated);
    if (navigationController())
        navigationController()->setNavigationBarHidden(false, false);
}

void ShortVideoRecordViewController::viewDidAppear(bool animated)
{
    CommonViewController::viewDidAppear(animated);
    initRecordVideo();
    startCarmera();
}

void ShortVideoRecordViewController::viewDidDisappear(bool animated)
{
    CommonViewController::viewDidDisappear(animated);
    stopVideoRecoding();
    removeRecordTimer();
    NotificationCenter::defaultCenter().removeObservers(this);
    stopCarmera();
}

void ShortVideoRecordViewController::initRecordVideo()
{
    initOK_ = false;
    captureSession_.reset();
    captureMovieFileOutput_.reset();
    captureDeviceInput_ = media::cameraDevice(media::CameraPosition::Back);
    if (!captureDeviceInput_) {
        Log::warn(kTag + QStringLiteral("取得后置摄像头时出现问题(发生于：getCameraDeviceWithPosition:)！"));
        return;
    }
    microphone_ = media::defaultAudioDevice();
    if (!media::cameraAccess()) {
        Log::warn(
            kTag + QStringLiteral("取得录像设备输入对象时出错，错误原因：%1").arg(QStringLiteral("no camera access")));
        return;
    }
    if (!microphone_ || !media::microphoneAccess()) {
        Log::warn(
            kTag + QStringLiteral("取得录音设备输入对象时出错，错误原因：%1").arg(QStringLiteral("no microphone")));
        return;
    }
    captureMovieFileOutput_ = media::MovieFileOutput::create(*captureDeviceInput_, microphone_);
    captureMovieFileOutput_->setMaxRecordedDurationMs(kMaxRecordMs);
    if (!captureMovieFileOutput_->setSessionPreset(kSessionPreset))
        Log::info(kTag + QStringLiteral("相机不支持 640×480，使用默认画面尺寸"));
    connect(captureMovieFileOutput_.get(), &media::MovieFileOutput::didFinishRecording, this,
        [this](const QString& path, qint64 value, int timescale, const QString& error) {
            didFinishRecording(path, value, timescale, error);
        });
    captureSession_ = media::openCamera(*captureDeviceInput_);
    connect(captureSession_.get(), &media::FrameSource::frameReady, this,
        [this](const QImage& frame) { showFrame(frame); });
    initOK_ = true;
}

void ShortVideoRecordViewController::showFrame(const QImage& frame)
{
    if (!viewVideoContainer_ || frame.isNull())
        return;
    // Aspect fill: the picture covers the preview area, cut at its edges.
    const QSize area = viewVideoContainer_->size();
    const QImage filled = frame.scaled(area, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    viewVideoContainer_->setPixmap(QPixmap::fromImage(
        filled.copy(QRect(QPoint((filled.width() - area.width()) / 2, (filled.height() - area.height()) / 2), area))));
}

void ShortVideoRecordViewController::startCarmera()
{
    if (captureSession_) {
        captureSession_->start();
        return;
    }
    QPointer<ShortVideoRecordViewController> weak(this);
    BasicTool::showAlert(BasicTool::localizedString(QStringLiteral("general_tip")), kCameraFailed(),
        BasicTool::localizedString(QStringLiteral("general_confirm_btn")), this, [weak] {
            if (weak)
                weak->back();
        });
}

void ShortVideoRecordViewController::stopCarmera()
{
    if (captureSession_)
        captureSession_->stop();
}

void ShortVideoRecordViewController::btnRecordControlOnClick()
{
    btnRecordControl_->setEnabled(false);
    if (isRecording()) {
        refreshControlUI(false);
        stopVideoRecoding();
    } else {
        startVideoRecording();
    }
    btnRecordControl_->setEnabled(true);
}

void ShortVideoRecordViewController::startVideoRecording()
{
    if (!initOK_) {
        BasicTool::showAlertError(kInitFailed(), this);
        return;
    }
    const std::optional<QString> path = getTempVideoPath();
    if (!path) {
        BasicTool::showAlertError(kNoSaveDir(), this);
        return;
    }
    path_ = *path;
    cancelledRecording_ = false;
    refreshControlUI(true);
    stopVideoRecoding();
    // The phone begins a background task here, so that a recording survives
    // the app leaving the screen; a desktop program keeps running behind
    // other windows, so there is no task to begin or end.
    if (!captureMovieFileOutput_->startRecording(path_)) {
        Log::warn(kTag + QStringLiteral("录制启动失败：%1").arg(path_));
        refreshControlUI(false);
        BasicTool::showAlertError(kInitFailed(), this);
        return;
    }
    addRecordTimer();
}

std::optional<QString> ShortVideoRecordViewController::getTempVideoPath()
{
    if (!QFileInfo(saveDirForInit_).isDir()) {
        Log::info(kTag + QStringLiteral("视频保存目录 %1 不存在，马上尝试创建之...").arg(saveDirForInit_));
        FileTool::tryCreateDirs(saveDirForInit_);
        if (!QFileInfo(saveDirForInit_).isDir())
            return std::nullopt;
    }
    QString dir = saveDirForInit_;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir + getTempVideoName(Clock::current().now().toLocalTime());
}

void ShortVideoRecordViewController::stopVideoRecoding()
{
    if (isRecording())
        captureMovieFileOutput_->stopRecording();
}

void ShortVideoRecordViewController::refreshControlUI(bool recording)
{
    if (recording) {
        lbRecordTime_->setText(QStringLiteral("00:00"));
        btnRecordControl_->setStyleSheet(recordButtonStyle(true));
        btnCameraSwitch_->hide();
    } else {
        removeRecordTimer();
        imgRecording_->hide();
        btnRecordControl_->setStyleSheet(recordButtonStyle(false));
        btnCameraSwitch_->show();
    }
}

void ShortVideoRecordViewController::addRecordTimer()
{
    time_ = 0;
    timer_.start(kTimerMs);
}

void ShortVideoRecordViewController::removeRecordTimer()
{
    timer_.stop();
}

void ShortVideoRecordViewController::recordTimerAction()
{
    time_ += 0.5f;
    imgRecording_->setVisible(!imgRecording_->isVisible());
    lbRecordTime_->setText(strWithTime(time_));
}

void ShortVideoRecordViewController::didFinishRecording(
    const QString& path, qint64 value, int timescale, const QString& error)
{
    if (cancelledRecording_) {
        Log::info(kTag + QStringLiteral("当前录制是用户主动取消的，本次视频录制完成的代理调用通知，将被忽略！"));
        // The platform may write the file after the cancel removed it.
        FileTool::removeFile(path);
        return;
    }
    const qint32 length = recordedLength(value, timescale);
    Log::info(kTag
        + QStringLiteral("视频录制完成, val=%1, timescale=%2, realDuration=%3秒.")
            .arg(value)
            .arg(timescale)
            .arg(length));
    refreshControlUI(false);
    if (!error.isEmpty() || !QFileInfo::exists(path)) {
        // A recording that left no file is nothing to send.
        Log::warn(kTag + QStringLiteral("视频文件没有写成：%1").arg(error));
        BasicTool::showAlertError(kInitFailed(), this);
        return;
    }
    const ShortVideoRecordedDTO dto { path, length, length > 9 };
    NotificationCenter::defaultCenter().post(
        ShortVideoRecordedDTO::kNotificationRecordCompleteShortVideo, nullptr, dto.toUserInfo());
    backOnly();
}

void ShortVideoRecordViewController::back()
{
    if (!isRecording()) {
        backOnly();
        return;
    }
    auto* alert = new AlertController(kCloseTitle(), kCloseMessage());
    QPointer<ShortVideoRecordViewController> weak(this);
    alert->addAction({ LanguageManager::sharedManager().localizedString(QStringLiteral("general_ok")),
        AlertAction::Style::Default, [weak] {
            if (!weak)
                return;
            weak->cancelRecordingNoConfirm(true);
            weak->backOnly();
        } });
    alert->addAction({ LanguageManager::sharedManager().localizedString(QStringLiteral("general_cancel")),
        AlertAction::Style::Cancel, {} });
    presentViewController(alert, true);
}

void ShortVideoRecordViewController::backOnly()
{
    if (navigationController() && navigationController()->topViewController() == this)
        navigationController()->popViewController(true);
}

void ShortVideoRecordViewController::cancelRecordingNoConfirm(bool deleteFile)
{
    cancelledRecording_ = true;
    if (!isRecording()) {
        Log::info(kTag + QStringLiteral("当前未在录制中，cancelRecording时直接通出当前界面即可。"));
        return;
    }
    Log::info(kTag
        + QStringLiteral("当前正在录制中，cancelRecording时需先停止录制相关逻辑(deleteFile?%1)。。。").arg(deleteFile));
    stopVideoRecoding();
    refreshControlUI(false);
    if (deleteFile && QFileInfo::exists(path_)) {
        const bool removed = FileTool::removeFile(path_);
        Log::info(kTag + QStringLiteral("录制的临时视频 %1 文件删除成功了吗？%2").arg(path_).arg(removed));
    }
}

void ShortVideoRecordViewController::cameraSwitchBtnOnClick()
{
    if (!captureDeviceInput_ || isRecording())
        return;
    const media::CameraPosition next = captureDeviceInput_->position == media::CameraPosition::Front
        ? media::CameraPosition::Back
        : media::CameraPosition::Front;
    // The new camera is checked before the current one is given up, so a
    // refused switch keeps the picture.
    const std::optional<media::CaptureDevice> device = media::cameraDevice(next);
    if (!device || !captureMovieFileOutput_ || !captureMovieFileOutput_->setCamera(*device)) {
        Log::warn(kTag + QStringLiteral("切换摄像头失败"));
        return;
    }
    const bool running = captureSession_ && captureSession_->isRunning();
    auto frames = media::openCamera(*device);
    if (captureSession_)
        captureSession_->stop();
    captureSession_ = std::move(frames);
    connect(captureSession_.get(), &media::FrameSource::frameReady, this,
        [this](const QImage& frame) { showFrame(frame); });
    captureDeviceInput_ = device;
    if (running)
        captureSession_->start();
}

void ShortVideoRecordViewController::tapScreen(const QPointF& point)
{
    setFocusCursorWithPoint(point);
}

void ShortVideoRecordViewController::setFocusCursorWithPoint(const QPointF& point)
{
    // The square marks the point: it shrinks from 1.5 times its size to its
    // own over a second, then goes. The file-fed camera has no focus to set,
    // a device camera focuses by itself.
    focusPoint_ = point;
    focusStartedMs_ = Clock::current().nowMs();
    placeFocusCursor(kFocusStartScale);
    imgFocusCursor_->show();
    imgFocusCursor_->raise();
    focusTimer_.start(kFocusStepMs);
}

void ShortVideoRecordViewController::placeFocusCursor(double scale)
{
    const int side = qRound(kFocusSide * scale);
    imgFocusCursor_->setGeometry(
        qRound(focusPoint_.x() - side / 2.0), qRound(focusPoint_.y() - side / 2.0), side, side);
}

void ShortVideoRecordViewController::focusCursorStep()
{
    if (!imgFocusCursor_)
        return;
    const double done = qBound(0.0, double(Clock::current().nowMs() - focusStartedMs_) / kFocusAnimationMs, 1.0);
    placeFocusCursor(kFocusStartScale + (1.0 - kFocusStartScale) * done);
    if (done >= 1.0) {
        focusTimer_.stop();
        imgFocusCursor_->hide();
    }
}
