#include "media/AudioPlayback.h"

#include "media/Backend.h"
#include "media/CaptureDevice.h"
#include "media/PacedWavFeed.h"
#include "media/PcmResampler.h"
#include "media/SoundOutput.h"
#include "os/Clock.h"
#include "os/Log.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <cmath>

namespace media {
namespace {

AudioPlayer::Factory& playerFactory()
{
    static AudioPlayer::Factory factory;
    return factory;
}

// The speaker file takes the samples in real time, so that a playback lasts
// as long as on a speaker and a test sees it grow.
class SpeakerFilePlayer : public AudioPlayer {
public:
    explicit SpeakerFilePlayer(QString path)
        : path_(std::move(path))
        , feed_([this] { drained(); })
    {
    }
    bool play(const QByteArray& wav) override
    {
        std::optional<WavPcm> pcm = pcmOfWav(wav);
        if (!pcm || pcm->samples.isEmpty())
            return false;
        stop();
        if (!feed_.open(path_, pcm->sampleRate, pcm->channelCount))
            return false;
        ++playback_;
        playing_ = true;
        feed_.append(pcm->samples);
        feed_.endInput();
        return true;
    }
    void stop() override
    {
        playing_ = false;
        feed_.close();
    }
    bool isPlaying() const override { return playing_; }

private:
    void drained()
    {
        playing_ = false;
        // Afterwards: the listener may drop this player, and with it the timer
        // that runs this; a playback started meanwhile has not ended.
        QMetaObject::invokeMethod(
            this,
            [this, playback = playback_] {
                if (playback == playback_)
                    emit finished(true, {});
            },
            Qt::QueuedConnection);
    }

    QString path_;
    PacedWavFeed feed_;
    quint64 playback_ = 0;
    bool playing_ = false;
};

// The configured file stands for the microphone: it plays round and round in
// real time from the start of each recording (media/CaptureDevice.h), at its
// own rate and channels, and what it plays while recording is the voice,
// mixed to mono and resampled to 8000 Hz. A recording lasts as long as it was
// held and keeps the file's pitch.
class FileRecorder : public AudioRecorder {
public:
    explicit FileRecorder(CaptureDevice device)
        : device_(std::move(device))
    {
    }
    bool start() override
    {
        cancel();
        capture_ = openMicrophone(device_);
        resampler_.emplace(capture_->sampleRate(), capture_->channelCount(), kVoiceRate);
        connect(capture_.get(), &AudioCapture::samplesReady, this,
            [this](const QByteArray& pcm) { pcm_ += resampler_->push(pcm); });
        capture_->start();
        markStarted();
        return true;
    }
    bool stopInto(const QString& path) override
    {
        if (!capture_)
            return false;
        // The microphone hands over what it heard up to now.
        capture_->stop();
        pcm_ += resampler_->finish();
        capture_.reset();
        const bool written = writeSamples(path, pcm_);
        pcm_.clear();
        return written;
    }
    void cancel() override
    {
        capture_.reset();
        resampler_.reset();
        pcm_.clear();
    }
    // The level of the last 0.1 s recorded.
    double averagePower() const override
    {
        return capture_ && pcm_.size() >= kMeterBytes ? powerOf(pcm_.right(kMeterBytes)) : kSilence;
    }
    bool isRecording() const override { return capture_ != nullptr; }

private:
    static constexpr int kVoiceRate = 8000;
    static constexpr int kMeterBytes = kVoiceRate / 10 * 2;

    CaptureDevice device_;
    std::unique_ptr<AudioCapture> capture_;
    std::optional<PcmResampler> resampler_;
    QByteArray pcm_;
};

QByteArray chunk(const char* type, const QByteArray& body)
{
    char size[8];
    qToBigEndian(quint64(body.size()), size);
    return QByteArray(type, 4) + QByteArray(size, 8) + body;
}

} // namespace

std::unique_ptr<AudioPlayer> AudioPlayer::create()
{
    if (playerFactory())
        return playerFactory()();
    const SoundOutput output = soundOutput();
    if (output.kind == SoundOutput::Kind::File)
        return toSpeakerFile(output.file);
    if (output.kind == SoundOutput::Kind::Device)
        return backend()->audioPlayer();
    Log::warn(QStringLiteral("[Media] no sound output and no speaker file: nothing plays"));
    return nullptr;
}

std::unique_ptr<AudioPlayer> AudioPlayer::toSpeakerFile(const QString& path)
{
    return std::make_unique<SpeakerFilePlayer>(path);
}

void AudioPlayer::setFactory(Factory factory)
{
    playerFactory() = std::move(factory);
}

void AudioRecorder::markStarted()
{
    startedMs_ = Clock::current().nowMs();
}

double AudioRecorder::currentTime() const
{
    if (startedMs_ < 0 || !isRecording())
        return 0;
    return double(Clock::current().nowMs() - startedMs_) / 1000.0;
}

double AudioRecorder::powerOf(const QByteArray& pcm)
{
    const qsizetype n = pcm.size() / 2;
    if (n == 0)
        return kSilence;
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const double s = qFromLittleEndian<qint16>(reinterpret_cast<const uchar*>(pcm.constData()) + 2 * i) / 32768.0;
        sum += s * s;
    }
    const double rms = std::sqrt(sum / double(n));
    return rms > 0 ? qMax(kSilence, 20 * std::log10(rms)) : kSilence;
}

bool AudioRecorder::writeSamples(const QString& path, const QByteArray& pcm)
{
    if (pcm.isEmpty())
        return false;
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(cafFileOfPcm(pcm)) >= 0 && out.commit();
}

std::unique_ptr<AudioRecorder> AudioRecorder::create()
{
    const std::optional<CaptureDevice> microphone = defaultAudioDevice();
    if (microphone && !microphone->file.isEmpty())
        return std::make_unique<FileRecorder>(*microphone);
    if (microphone && backend())
        return backend()->microphoneRecorder();
    Log::warn(QStringLiteral("[Media] no microphone and no microphone file: nothing records"));
    return nullptr;
}

QByteArray cafFileOfPcm(const QByteArray& pcm)
{
    // The description: 8000 Hz linear PCM, 2 bytes a packet, 1 frame a packet, 1 channel, 16 bits.
    QByteArray desc(32, '\0');
    qToBigEndian(8000.0, desc.data());
    desc.replace(8, 4, "lpcm");
    qToBigEndian(quint32(2), desc.data() + 12); // signed integer samples, little-endian
    qToBigEndian(quint32(2), desc.data() + 16);
    qToBigEndian(quint32(1), desc.data() + 20);
    qToBigEndian(quint32(1), desc.data() + 24);
    qToBigEndian(quint32(16), desc.data() + 28);
    return QByteArray("caff\0\1\0\0", 8) + chunk("desc", desc) + chunk("free", QByteArray(16, '\0'))
        + chunk("data", pcm);
}

} // namespace media
