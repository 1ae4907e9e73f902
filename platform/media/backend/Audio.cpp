// Sound from memory, the microphone recorded to a file and the microphone as
// a stream of samples, through Qt Multimedia.
#include "media/backend/Parts.h"
#include "os/Log.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSource>
#include <QBuffer>
#include <QMediaDevices>
#include <QMediaPlayer>

namespace media::qt {
namespace {

class QtAudioPlayer : public AudioPlayer {
public:
    QtAudioPlayer()
    {
        player_.setAudioOutput(&output_);
        connect(&player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia)
                emit finished(true, {});
        });
        connect(&player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
            Log::warn(QStringLiteral("【AudioPlayer】%1").arg(text));
            emit finished(false, text);
        });
    }
    bool play(const QByteArray& wav) override
    {
        if (wav.isEmpty())
            return false;
        player_.stop();
        buffer_.close();
        buffer_.setData(wav);
        buffer_.open(QIODevice::ReadOnly);
        player_.setSourceDevice(&buffer_, QUrl(QStringLiteral("voice.wav")));
        player_.play();
        return true;
    }
    void stop() override { player_.stop(); }
    bool isPlaying() const override { return player_.playbackState() == QMediaPlayer::PlayingState; }

private:
    // Declared before the player, so that they outlive it: the player reads
    // the buffer and feeds the output from its own threads until it is gone.
    QAudioOutput output_;
    QBuffer buffer_;
    QMediaPlayer player_;
};

QAudioFormat voiceFormat()
{
    QAudioFormat format;
    format.setSampleRate(8000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

class MicrophoneRecorder : public AudioRecorder {
public:
    bool start() override
    {
        pcm_.clear();
        source_ = std::make_unique<QAudioSource>(QMediaDevices::defaultAudioInput(), voiceFormat());
        device_ = source_->start();
        if (!device_)
            return false;
        markStarted();
        connect(device_, &QIODevice::readyRead, this, [this] { pcm_.append(device_->readAll()); });
        return true;
    }
    bool stopInto(const QString& path) override
    {
        if (source_) {
            if (device_)
                pcm_.append(device_->readAll());
            source_->stop();
            source_.reset();
            device_ = nullptr;
        }
        return writeSamples(path, pcm_);
    }
    void cancel() override
    {
        if (source_)
            source_->stop();
        source_.reset();
        device_ = nullptr;
        pcm_.clear();
    }
    bool isRecording() const override { return source_ != nullptr; }
    double averagePower() const override { return source_ ? powerOf(pcm_.right(1600)) : kSilence; }

private:
    std::unique_ptr<QAudioSource> source_;
    QIODevice* device_ = nullptr;
    QByteArray pcm_;
};

class DeviceAudioCapture : public AudioCapture {
public:
    explicit DeviceAudioCapture(const QAudioDevice& device)
        : device_(device)
    {
        format_.setSampleRate(44100);
        format_.setChannelCount(1);
        format_.setSampleFormat(QAudioFormat::Int16);
        if (!device_.isFormatSupported(format_)) {
            const QAudioFormat preferred = device_.preferredFormat();
            format_.setSampleRate(preferred.sampleRate());
            format_.setChannelCount(qBound(1, preferred.channelCount(), 2));
        }
    }
    void start() override
    {
        if (source_)
            return;
        source_ = std::make_unique<QAudioSource>(device_, format_);
        io_ = source_->start();
        if (!io_) {
            source_.reset();
            return;
        }
        connect(io_, &QIODevice::readyRead, this, [this] {
            const QByteArray pcm = io_->readAll();
            if (!pcm.isEmpty())
                emit samplesReady(pcm);
        });
    }
    void stop() override
    {
        if (source_)
            source_->stop();
        source_.reset();
        io_ = nullptr;
    }
    bool isRunning() const override { return source_ != nullptr; }
    int sampleRate() const override { return format_.sampleRate(); }
    int channelCount() const override { return format_.channelCount(); }

private:
    QAudioDevice device_;
    QAudioFormat format_;
    std::unique_ptr<QAudioSource> source_;
    QIODevice* io_ = nullptr;
};

} // namespace

std::unique_ptr<AudioPlayer> makeAudioPlayer()
{
    return std::make_unique<QtAudioPlayer>();
}

std::unique_ptr<AudioRecorder> makeMicrophoneRecorder()
{
    return std::make_unique<MicrophoneRecorder>();
}

std::unique_ptr<AudioCapture> makeMicrophone(const QByteArray& deviceId)
{
    for (const QAudioDevice& input : QMediaDevices::audioInputs()) {
        if (input.id() == deviceId)
            return std::make_unique<DeviceAudioCapture>(input);
    }
    return std::make_unique<DeviceAudioCapture>(QMediaDevices::defaultAudioInput());
}

} // namespace media::qt
