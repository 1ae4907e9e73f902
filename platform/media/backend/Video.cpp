// The camera, video files as frame sources, and recording the camera into a
// movie file, through Qt Multimedia.
#include "media/backend/FrameImage.h"
#include "media/backend/Parts.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaPlayer>
#include <QMediaRecorder>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace media::qt {
namespace {

class VideoFileSource : public FrameSource {
public:
    explicit VideoFileSource(const QString& path)
    {
        player_.setVideoSink(&sink_);
        player_.setSource(QUrl::fromLocalFile(path));
        forwardNewest(sink_, *this, [this](const QVideoFrame& frame) {
            if (running_)
                emit frameReady(imageOf(frame));
        });
        // The file plays again from its start for as long as the camera is
        // on. Qt's own looping gives no frame after the first pass here (the
        // player goes on without a picture), so the end of each pass starts
        // the next one.
        connect(&player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia && running_) {
                player_.setPosition(0);
                player_.play();
            }
        });
    }
    void start() override
    {
        running_ = true;
        player_.play();
    }
    void stop() override
    {
        running_ = false;
        player_.pause();
    }
    bool isRunning() const override { return running_; }

private:
    // The sink outlives the player, which hands it frames from its own threads.
    QVideoSink sink_;
    QMediaPlayer player_;
    bool running_ = false;
};

class CameraSource : public FrameSource {
public:
    explicit CameraSource(const QCameraDevice& device)
        : camera_(device)
    {
        session_.setCamera(&camera_);
        session_.setVideoSink(&sink_);
        forwardNewest(sink_, *this, [this](const QVideoFrame& frame) { emit frameReady(imageOf(frame)); });
    }
    void start() override { camera_.start(); }
    void stop() override { camera_.stop(); }
    bool isRunning() const override { return camera_.isActive(); }
    void switchCamera() override
    {
        const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
        if (devices.size() < 2)
            return;
        const qsizetype at = devices.indexOf(camera_.cameraDevice());
        const bool running = camera_.isActive();
        camera_.setCameraDevice(devices[(at + 1) % devices.size()]);
        if (running)
            camera_.start();
    }
    void toggleTorch() override
    {
        FrameSource::toggleTorch();
        if (camera_.isTorchModeSupported(QCamera::TorchOn))
            camera_.setTorchMode(torchOn_ ? QCamera::TorchOn : QCamera::TorchOff);
    }
    bool hasTorch() const override { return camera_.isTorchModeSupported(QCamera::TorchOn); }
    int cameraCount() const override { return int(QMediaDevices::videoInputs().size()); }
    bool isFrontCamera() const override { return camera_.cameraDevice().position() == QCameraDevice::FrontFace; }

private:
    // The session goes first, while the camera and the sink it links still live.
    QVideoSink sink_;
    QCamera camera_;
    QMediaCaptureSession session_;
};

// A device camera through Qt Multimedia's capture session and recorder.
class DeviceMovieOutput : public MovieFileOutput {
public:
    DeviceMovieOutput(const CaptureDevice& camera, const std::optional<CaptureDevice>& microphone)
    {
        setCamera(camera);
        if (microphone) {
            audio_ = std::make_unique<QAudioInput>();
            for (const QAudioDevice& input : QMediaDevices::audioInputs()) {
                if (input.id() == microphone->deviceId)
                    audio_->setDevice(input);
            }
            session_.setAudioInput(audio_.get());
        }
        session_.setRecorder(&recorder_);
        QMediaFormat format(QMediaFormat::MPEG4);
        format.setVideoCodec(QMediaFormat::VideoCodec::H264);
        format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
        recorder_.setMediaFormat(format);
        connect(&recorder_, &QMediaRecorder::recorderStateChanged, this, [this](QMediaRecorder::RecorderState state) {
            if (state == QMediaRecorder::StoppedState && recording_) {
                recording_ = false;
                emit didFinishRecording(path_, recorder_.duration(), 1000, error_);
            }
        });
        connect(&recorder_, &QMediaRecorder::durationChanged, this, [this](qint64 ms) {
            if (maxMs_ > 0 && ms >= maxMs_)
                recorder_.stop();
        });
        connect(&recorder_, &QMediaRecorder::errorOccurred, this,
            [this](QMediaRecorder::Error, const QString& text) { error_ = text; });
    }
    bool startRecording(const QString& path) override
    {
        if (recording_ || !camera_)
            return false;
        path_ = path;
        error_.clear();
        camera_->start();
        recorder_.setOutputLocation(QUrl::fromLocalFile(path));
        recording_ = true;
        recorder_.record();
        return true;
    }
    void stopRecording() override { recorder_.stop(); }
    bool isRecording() const override { return recording_; }
    bool setCamera(const CaptureDevice& camera) override
    {
        for (const QCameraDevice& device : QMediaDevices::videoInputs()) {
            if (device.id() == camera.deviceId) {
                camera_ = std::make_unique<QCamera>(device);
                session_.setCamera(camera_.get());
                if (preset_.isValid())
                    applyPreset();
                return true;
            }
        }
        return false;
    }
    bool setSessionPreset(const QSize& size) override
    {
        preset_ = size;
        return applyPreset();
    }

private:
    bool applyPreset()
    {
        if (!camera_)
            return false;
        for (const QCameraFormat& format : camera_->cameraDevice().videoFormats()) {
            if (format.resolution() == preset_) {
                camera_->setCameraFormat(format);
                recorder_.setVideoResolution(preset_);
                return true;
            }
        }
        recorder_.setVideoResolution(QSize());
        return false;
    }

    QSize preset_;
    QMediaCaptureSession session_;
    QMediaRecorder recorder_;
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QAudioInput> audio_;
    QString path_;
    QString error_;
    bool recording_ = false;
};

} // namespace

std::unique_ptr<FrameSource> makeCamera(const QByteArray& deviceId)
{
    for (const QCameraDevice& device : QMediaDevices::videoInputs()) {
        if (device.id() == deviceId)
            return std::make_unique<CameraSource>(device);
    }
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (!device.isNull())
        return std::make_unique<CameraSource>(device);
    return nullptr;
}

std::unique_ptr<FrameSource> makeVideoFileSource(const QString& path)
{
    return std::make_unique<VideoFileSource>(path);
}

std::unique_ptr<MovieFileOutput> makeMovieOutput(
    const CaptureDevice& camera, const std::optional<CaptureDevice>& microphone)
{
    return std::make_unique<DeviceMovieOutput>(camera, microphone);
}

} // namespace media::qt
