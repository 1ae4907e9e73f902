#include "rtmp/RtmpStream.h"

#include "os/Log.h"
#include "rtmp/FlvEncoder.h"
#include "rtmp/RtmpConnection.h"
#include "rtmp/RtmpCore.h"

#include <QTimer>

namespace rtmp {
namespace {

const QString kTag = QStringLiteral("【RTMP】");
// Silence fills the audio track only when the microphone lags this far behind.
constexpr qint64 kAudioSlackMs = 300;
constexpr int kMaxFramesInFlight = 2;

} // namespace

StreamCore::StreamCore() = default;

StreamCore::~StreamCore()
{
    delete timer_;
}

void StreamCore::setSettings(const VideoCodecSettings& video, const AudioCodecSettings& audio)
{
    QMutexLocker lock(&settingsMutex_);
    video_ = video;
    audio_ = audio;
}

void StreamCore::setFrame(const QImage& frame)
{
    frame_ = frame;
}

void StreamCore::addSamples(const QByteArray& pcm, int rate, int channels)
{
    if (encoder_ && !encoder_->encodeAudio(pcm, rate, channels) && connection_)
        Log::warn(kTag + QStringLiteral("audio not encoded"));
}

bool StreamCore::startPublishing(ConnectionCore* connection)
{
    stopPublishing();
    VideoCodecSettings video;
    AudioCodecSettings audio;
    {
        QMutexLocker lock(&settingsMutex_);
        video = video_;
        audio = audio_;
    }
    connection_ = connection;
    auto encoder = std::make_unique<FlvEncoder>(
        video, audio, [connection](const QByteArray& flv) { return connection->write(flv); });
    QString error;
    if (!encoder->open(&error)) {
        Log::warn(kTag + QStringLiteral("encoder not opened: ") + error);
        connection_ = nullptr;
        return false;
    }
    encoder_ = std::move(encoder);
    clock_.start();
    timer_ = new QTimer;
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, [this] { tick(); });
    timer_->start(1000 / qMax(1, video.frameRate));
    tick();
    return true;
}

void StreamCore::stopPublishing()
{
    delete timer_;
    timer_ = nullptr;
    encoder_.reset();
    connection_ = nullptr;
}

void StreamCore::tick()
{
    if (!encoder_)
        return;
    const qint64 now = clock_.elapsed();
    bool ok = frame_.isNull() || encoder_->encodeVideo(frame_, mirrored_, now);
    if (ok && encoder_->audioMs() < now - kAudioSlackMs)
        ok = encoder_->padSilence(now - kAudioSlackMs / 2);
    if (!ok) {
        Log::warn(kTag + QStringLiteral("encoding stopped"));
        stopPublishing();
    }
}

RtmpStream::RtmpStream(RtmpConnection* connection, QObject* parent)
    : QObject(parent)
    , connection_(connection->core())
    , core_(std::make_shared<StreamCore>())
{
    core_->setSettings(video_, audio_);
}

RtmpStream::~RtmpStream()
{
    close();
}

void RtmpStream::setVideoSettings(const VideoCodecSettings& settings)
{
    video_ = settings;
    core_->setSettings(video_, audio_);
}

void RtmpStream::setAudioSettings(const AudioCodecSettings& settings)
{
    audio_ = settings;
    core_->setSettings(video_, audio_);
}

void RtmpStream::attachCamera(const std::optional<media::CaptureDevice>& device, int track,
    const std::function<void(VideoCaptureUnit&)>& configure)
{
    Q_UNUSED(track);
    if (camera_) {
        camera_->stop();
        camera_.reset();
    }
    if (!device)
        return;
    if (configure)
        configure(unit_);
    core_->setMirrored(unit_.isVideoMirrored);
    camera_ = media::openCamera(*device);
    std::weak_ptr<StreamCore> weak = core_;
    std::shared_ptr<ConnectionCore> connection = connection_;
    connect(camera_.get(), &media::FrameSource::frameReady, this, [weak, connection](const QImage& frame) {
        auto core = weak.lock();
        if (!core || core->framesInFlight >= kMaxFramesInFlight)
            return;
        ++core->framesInFlight;
        connection->post([core, frame] {
            --core->framesInFlight;
            core->setFrame(frame);
        });
    });
    camera_->start();
}

void RtmpStream::attachAudio(const std::optional<media::CaptureDevice>& device, int track)
{
    Q_UNUSED(track);
    if (microphone_) {
        microphone_->stop();
        microphone_.reset();
    }
    if (!device)
        return;
    microphone_ = media::openMicrophone(*device);
    std::weak_ptr<StreamCore> weak = core_;
    std::shared_ptr<ConnectionCore> connection = connection_;
    media::AudioCapture* microphone = microphone_.get();
    connect(
        microphone, &media::AudioCapture::samplesReady, this, [weak, connection, microphone](const QByteArray& pcm) {
            auto core = weak.lock();
            if (!core)
                return;
            const int rate = microphone->sampleRate();
            const int channels = microphone->channelCount();
            connection->post([core, pcm, rate, channels] { core->addSamples(pcm, rate, channels); });
        });
    microphone_->start();
}

void RtmpStream::publish(const QString& name, const QString& type)
{
    Q_UNUSED(type);
    auto core = core_;
    auto connection = connection_;
    const QByteArray bytes = name.toUtf8();
    connection_->post([connection, core, bytes] { connection->publish(core.get(), bytes); });
}

void RtmpStream::close()
{
    attachCamera(std::nullopt);
    attachAudio(std::nullopt);
    auto core = core_;
    auto connection = connection_;
    // The connection forgets the stream on its thread, where it may be writing.
    connection_->post([connection, core] { connection->unpublish(core.get()); });
}

} // namespace rtmp
