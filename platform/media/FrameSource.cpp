#include "media/FrameSource.h"

#include "os/Config.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "os/Timer.h"

#include <QCamera>
#include <QFileInfo>
#include <QImageReader>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace media {
namespace {

class ImageFileSource : public FrameSource {
public:
    ImageFileSource(QImage image, int intervalMs)
        : image_(std::move(image))
        , intervalMs_(intervalMs)
    {
        timer_.setCallback([this] { emit frameReady(image_); });
    }
    void start() override { timer_.start(intervalMs_, true); }
    void stop() override { timer_.stop(); }
    bool isRunning() const override { return timer_.isActive(); }

private:
    QImage image_;
    int intervalMs_;
    Timer timer_;
};

class VideoFileSource : public FrameSource {
public:
    explicit VideoFileSource(const QString& path)
    {
        player_.setVideoSink(&sink_);
        player_.setSource(QUrl::fromLocalFile(path));
        player_.setLoops(QMediaPlayer::Infinite);
        connect(&sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            if (running_ && frame.isValid())
                emit frameReady(frame.toImage());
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
        connect(&sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            if (frame.isValid())
                emit frameReady(frame.toImage());
        });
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

class SilentSource : public FrameSource {
public:
    void start() override { running_ = true; }
    void stop() override { running_ = false; }
    bool isRunning() const override { return running_; }

private:
    bool running_ = false;
};

} // namespace

void FrameSource::enableDecoding()
{
    if (decodingEnabled_)
        return;
    decodingEnabled_ = true;
    connect(this, &FrameSource::frameReady, this, [this](const QImage& frame) {
        if (decoding_)
            return;
        decoding_ = true;
        QPointer<FrameSource> self(this);
        DispatchQueue::global().async([self, frame] {
            const auto codes = decodeQrCodes(frame);
            DispatchQueue::main().async([self, codes] {
                if (!self)
                    return;
                self->decoding_ = false;
                if (self->isRunning())
                    emit self->codesFound(codes);
            });
        });
    });
}

std::unique_ptr<FrameSource> FrameSource::fromFile(const QString& path, int intervalMs)
{
    QImageReader reader(path);
    if (reader.canRead()) {
        const QImage image = reader.read();
        if (!image.isNull())
            return std::make_unique<ImageFileSource>(image, intervalMs);
    }
    if (QFileInfo::exists(path))
        return std::make_unique<VideoFileSource>(path);
    Log::warn(QStringLiteral("【FrameSource】camera file not found: %1").arg(path));
    return std::make_unique<SilentSource>();
}

std::unique_ptr<FrameSource> FrameSource::forCamera(const QByteArray& deviceId)
{
    for (const QCameraDevice& device : QMediaDevices::videoInputs()) {
        if (device.id() == deviceId)
            return std::make_unique<CameraSource>(device);
    }
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (!device.isNull())
        return std::make_unique<CameraSource>(device);
    return std::make_unique<SilentSource>();
}

std::unique_ptr<FrameSource> FrameSource::create()
{
    const QString file = Config::instance().string(QStringLiteral("media.cameraFile"));
    if (!file.isEmpty())
        return fromFile(file);
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (!device.isNull())
        return std::make_unique<CameraSource>(device);
    return std::make_unique<SilentSource>();
}

} // namespace media
