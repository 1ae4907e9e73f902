#include "media/FrameSource.h"

#include "media/Backend.h"
#include "os/Config.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "os/Timer.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPointer>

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
    if (QFileInfo::exists(path)) {
        if (Backend* media = backend())
            return media->videoFile(path);
    } else {
        Log::warn(QStringLiteral("【FrameSource】camera file not found: %1").arg(path));
    }
    return std::make_unique<SilentSource>();
}

std::unique_ptr<FrameSource> FrameSource::forCamera(const QByteArray& deviceId)
{
    Backend* media = backend();
    if (std::unique_ptr<FrameSource> camera = media ? media->camera(deviceId) : nullptr)
        return camera;
    return std::make_unique<SilentSource>();
}

std::unique_ptr<FrameSource> FrameSource::create()
{
    const QString file = Config::instance().string(QStringLiteral("media.cameraFile"));
    if (!file.isEmpty())
        return fromFile(file);
    // No camera has an empty id: the default one.
    return forCamera({});
}

} // namespace media
