#include "media/CaptureDevice.h"

#include "media/Backend.h"
#include "media/SoundOutput.h"
#include "os/Clock.h"
#include "os/Config.h"
#include "os/Log.h"
#include "os/Timer.h"

#include <QFile>

namespace media {
namespace {

const QString kTag = QStringLiteral("【CaptureDevice】");
constexpr int kChunkMs = 20;

// A file stands for the microphone: its samples are sent in real time, from
// the start again when they run out.
class FileAudioCapture : public AudioCapture {
public:
    explicit FileAudioCapture(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            Log::warn(kTag + QStringLiteral("microphone file not readable"));
            return;
        }
        pcm_ = file.readAll();
        readWaveHeader();
        // Whole frames only.
        const int frame = 2 * channels_;
        pcm_.truncate(pcm_.size() - pcm_.size() % frame);
        timer_.setCallback([this] { emitDue(); });
    }
    void start() override
    {
        if (timer_.isActive())
            return;
        started_ = Clock::current().nowMs();
        sentFrames_ = 0;
        timer_.start(kChunkMs, true);
    }
    // What was due up to the stop is handed over first, as a microphone
    // hands over what it heard.
    void stop() override
    {
        if (!timer_.isActive())
            return;
        timer_.stop();
        emitDue();
    }
    bool isRunning() const override { return timer_.isActive(); }
    int sampleRate() const override { return rate_; }
    int channelCount() const override { return channels_; }

private:
    // A RIFF WAVE file gives its 16-bit PCM; anything else is taken as raw 8000 Hz mono.
    void readWaveHeader()
    {
        if (!pcm_.startsWith("RIFF"))
            return;
        const std::optional<WavPcm> wav = pcmOfWav(pcm_);
        pcm_ = wav ? wav->samples : QByteArray();
        if (wav) {
            rate_ = wav->sampleRate;
            channels_ = wav->channelCount;
        }
    }
    void emitDue()
    {
        const int frameBytes = 2 * channels_;
        const qint64 frames = pcm_.size() / frameBytes;
        if (frames == 0)
            return;
        const qint64 due = (Clock::current().nowMs() - started_) * rate_ / 1000 - sentFrames_;
        if (due <= 0)
            return;
        QByteArray chunk;
        chunk.reserve(due * frameBytes);
        for (qint64 left = due; left > 0;) {
            const qint64 at = (sentFrames_ + (due - left)) % frames;
            const qint64 take = qMin(left, frames - at);
            chunk.append(pcm_.constData() + at * frameBytes, take * frameBytes);
            left -= take;
        }
        sentFrames_ += due;
        emit samplesReady(chunk);
    }

    QByteArray pcm_;
    int rate_ = 8000;
    int channels_ = 1;
    qint64 started_ = 0;
    qint64 sentFrames_ = 0;
    Timer timer_;
};

// A microphone the machine cannot open: never sends a sample.
class UnavailableCapture : public AudioCapture {
public:
    void start() override { }
    void stop() override { }
    bool isRunning() const override { return false; }
    int sampleRate() const override { return 8000; }
    int channelCount() const override { return 1; }
};

QString cameraFile()
{
    return Config::instance().string(QStringLiteral("media.cameraFile"));
}

QString microphoneFile()
{
    return Config::instance().string(QStringLiteral("media.microphoneFile"));
}

} // namespace

std::optional<CaptureDevice> cameraDevice(CameraPosition position)
{
    CaptureDevice device;
    device.kind = CaptureDevice::Kind::Camera;
    device.position = position;
    const QString file = cameraFile();
    if (!file.isEmpty()) {
        device.file = file;
        return device;
    }
    Backend* media = backend();
    const std::optional<QByteArray> id = media ? media->cameraAt(position) : std::nullopt;
    if (!id)
        return std::nullopt;
    device.deviceId = *id;
    return device;
}

std::optional<CaptureDevice> defaultAudioDevice()
{
    CaptureDevice device;
    device.kind = CaptureDevice::Kind::Microphone;
    const QString file = microphoneFile();
    if (!file.isEmpty()) {
        device.file = file;
        return device;
    }
    Backend* media = backend();
    device.deviceId = media ? media->defaultAudioInputId() : QByteArray();
    if (device.deviceId.isEmpty())
        return std::nullopt;
    return device;
}

std::unique_ptr<FrameSource> openCamera(const CaptureDevice& device)
{
    if (!device.file.isEmpty())
        return FrameSource::fromFile(device.file);
    return FrameSource::forCamera(device.deviceId);
}

std::unique_ptr<AudioCapture> openMicrophone(const CaptureDevice& device)
{
    if (!device.file.isEmpty())
        return std::make_unique<FileAudioCapture>(device.file);
    if (Backend* media = backend())
        return media->microphone(device.deviceId);
    return std::make_unique<UnavailableCapture>();
}

bool microphoneAccess()
{
    return Config::instance().boolean(QStringLiteral("media.microphoneAccess"), true);
}

} // namespace media
