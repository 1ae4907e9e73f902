#include "media/AudioPlayback.h"

#include "media/Backend.h"
#include "os/Clock.h"
#include "os/Config.h"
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

// Without the media backend nothing plays.
class UnavailablePlayer : public AudioPlayer {
public:
    bool play(const QByteArray&) override { return false; }
    void stop() override { }
    bool isPlaying() const override { return false; }
};

// The configured file stands for the microphone: its samples are what a
// recording of any length gets.
class FileRecorder : public AudioRecorder {
public:
    explicit FileRecorder(QString path)
        : path_(std::move(path))
    {
    }
    bool start() override
    {
        recording_ = true;
        markStarted();
        return true;
    }
    bool stopInto(const QString& path) override
    {
        recording_ = false;
        return writeSamples(path, samples());
    }
    void cancel() override { recording_ = false; }
    // The file's level at the time recorded so far, round and round.
    double averagePower() const override
    {
        const QByteArray pcm = samples();
        if (!recording_ || pcm.size() < 1600)
            return kSilence;
        const qsizetype at = (qsizetype(currentTime() * 8000) * 2) % pcm.size() / 2 * 2;
        const QByteArray window = at + 1600 <= pcm.size() ? pcm.mid(at, 1600) : pcm.mid(pcm.size() - 1600);
        return powerOf(window);
    }
    bool isRecording() const override { return recording_; }

private:
    QByteArray samples() const
    {
        if (!samplesRead_) {
            samplesRead_ = true;
            QFile in(path_);
            if (in.open(QIODevice::ReadOnly))
                pcm_ = in.readAll();
            if (pcm_.startsWith("RIFF") && pcm_.size() > 44)
                pcm_ = pcm_.mid(44);
        }
        return pcm_;
    }

    QString path_;
    bool recording_ = false;
    mutable bool samplesRead_ = false;
    mutable QByteArray pcm_;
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
    if (Backend* media = backend())
        return media->audioPlayer();
    return std::make_unique<UnavailablePlayer>();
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
    const QString file = Config::instance().string(QStringLiteral("media.microphoneFile"));
    if (file.isEmpty()) {
        Backend* media = backend();
        if (media && media->hasAudioInput())
            return media->microphoneRecorder();
    }
    // Without a microphone nothing is recorded.
    return std::make_unique<FileRecorder>(file);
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
