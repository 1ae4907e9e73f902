// The engines behind MediaPlayer and SoundEffect, over Qt Multimedia.
#include "media/PacedWavFeed.h"
#include "media/SoundOutput.h"
#include "media/backend/FrameImage.h"
#include "media/backend/Parts.h"
#include "os/Log.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QVideoFrame>
#include <QVideoSink>

namespace media::qt {
namespace {

MediaPlayer::Status statusOf(QMediaPlayer::MediaStatus status)
{
    switch (status) {
    case QMediaPlayer::NoMedia:
        return MediaPlayer::Status::NoMedia;
    case QMediaPlayer::LoadingMedia:
        return MediaPlayer::Status::Loading;
    case QMediaPlayer::LoadedMedia:
        return MediaPlayer::Status::Loaded;
    case QMediaPlayer::StalledMedia:
        return MediaPlayer::Status::Stalled;
    case QMediaPlayer::BufferingMedia:
        return MediaPlayer::Status::Buffering;
    case QMediaPlayer::BufferedMedia:
        return MediaPlayer::Status::Buffered;
    case QMediaPlayer::EndOfMedia:
        return MediaPlayer::Status::End;
    case QMediaPlayer::InvalidMedia:
        break;
    }
    return MediaPlayer::Status::Invalid;
}

MediaPlayer::State stateOf(QMediaPlayer::PlaybackState state)
{
    switch (state) {
    case QMediaPlayer::PlayingState:
        return MediaPlayer::State::Playing;
    case QMediaPlayer::PausedState:
        return MediaPlayer::State::Paused;
    case QMediaPlayer::StoppedState:
        break;
    }
    return MediaPlayer::State::Stopped;
}

MediaPlayer::Error errorOf(QMediaPlayer::Error error)
{
    switch (error) {
    case QMediaPlayer::NoError:
        return MediaPlayer::Error::None;
    case QMediaPlayer::ResourceError:
        return MediaPlayer::Error::Resource;
    case QMediaPlayer::FormatError:
        return MediaPlayer::Error::Format;
    case QMediaPlayer::NetworkError:
        return MediaPlayer::Error::Network;
    case QMediaPlayer::AccessDeniedError:
        return MediaPlayer::Error::Access;
    }
    return MediaPlayer::Error::Resource;
}

// 16-bit samples of a decoded buffer of any sample format.
QByteArray int16Samples(const QAudioBuffer& buffer)
{
    const QAudioFormat::SampleFormat format = buffer.format().sampleFormat();
    if (format == QAudioFormat::Int16)
        return QByteArray(buffer.constData<char>(), buffer.byteCount());
    const qsizetype n = buffer.sampleCount();
    QByteArray pcm(n * 2, Qt::Uninitialized);
    auto* out = reinterpret_cast<qint16*>(pcm.data());
    for (qsizetype i = 0; i < n; ++i) {
        switch (format) {
        case QAudioFormat::UInt8:
            out[i] = qint16((int(buffer.constData<quint8>()[i]) - 128) << 8);
            break;
        case QAudioFormat::Int32:
            out[i] = qint16(buffer.constData<qint32>()[i] >> 16);
            break;
        case QAudioFormat::Float:
            out[i] = qint16(qBound(-1.0f, buffer.constData<float>()[i], 1.0f) * 32767);
            break;
        default:
            out[i] = 0;
        }
    }
    return pcm;
}

// Where sound goes to the speaker file, the source's sound is decoded beside
// the player and written there as a speaker would play it: in real time from
// the first decoded sound, standing still while the player is paused. Each
// playback from the start is added to what the file heard before. The decoder runs on the
// player's thread; the paced file's timers run on the main thread, so the file
// is made, fed and closed there, in the order the decoder asks.
class SpeakerFileFeed : public QObject {
public:
    explicit SpeakerFileFeed(QString path)
        : path_(std::move(path))
    {
        onMain([file = file_] { file->feed = std::make_unique<PacedWavFeed>(); });
        QAudioFormat format;
        format.setSampleFormat(QAudioFormat::Int16);
        decoder_.setAudioFormat(format);
        connect(&decoder_, &QAudioDecoder::bufferReady, this, [this] {
            const QAudioBuffer buffer = decoder_.read();
            if (!buffer.isValid())
                return;
            if (!open_) {
                open_ = true;
                onMain([file = file_, path = path_, rate = buffer.format().sampleRate(),
                           channels = buffer.format().channelCount(), paused = paused_] {
                    if (file->feed->open(path, rate, channels) && paused)
                        file->feed->pause();
                });
            }
            onMain([file = file_, pcm = int16Samples(buffer)] { file->feed->append(pcm); });
        });
        connect(&decoder_, &QAudioDecoder::finished, this, [this] {
            onMain([file = file_] {
                Log::info(QStringLiteral("[Media] the sound for the speaker file is decoded: %1 bytes wait to play")
                        .arg(file->feed->pendingBytes()));
                file->feed->endInput();
            });
        });
        connect(&decoder_, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this, [this](QAudioDecoder::Error) {
            Log::warn(QStringLiteral("[Media] the sound for the speaker file: %1").arg(decoder_.errorString()));
        });
    }
    ~SpeakerFileFeed() override
    {
        // The decoder ends first: nothing it decodes reaches the file after.
        decoder_.stop();
        onMain([file = file_] { file->feed.reset(); });
    }
    void setSource(const QUrl& source)
    {
        stop();
        source_ = source;
    }
    void play()
    {
        if (paused_) {
            paused_ = false;
            onMain([file = file_] { file->feed->resume(); });
            return;
        }
        if (decoder_.isDecoding() || open_ || source_.isEmpty())
            return;
        decoder_.setSource(source_);
        decoder_.start();
    }
    void pause()
    {
        if (!decoder_.isDecoding() && !open_)
            return;
        paused_ = true;
        onMain([file = file_] { file->feed->pause(); });
    }
    void stop()
    {
        paused_ = false;
        decoder_.stop();
        open_ = false;
        onMain([file = file_] { file->feed->close(); });
    }

private:
    struct File {
        std::unique_ptr<PacedWavFeed> feed;
    };
    // At once on the main thread, queued from any other.
    template <typename F> static void onMain(F fn) { QMetaObject::invokeMethod(qApp, std::move(fn)); }

    QString path_;
    QUrl source_;
    QAudioDecoder decoder_;
    // Touched on the main thread only; shared with what is queued to it.
    std::shared_ptr<File> file_ = std::make_shared<File>();
    // Whether the file was opened for this playback (the decoder's side of it).
    bool open_ = false;
    bool paused_ = false;
};

class QtPlayerEngine : public QObject, public PlayerEngine {
public:
    QtPlayerEngine(MediaPlayer& owner, const SoundOutput& output)
        : owner_(owner)
    {
        // Qt gets an output only where sound goes to a device (media/SoundOutput.h):
        // without one (a server, a test box) an audio output stalls or
        // crashes, and an unseen picture sink keeps the clock going.
        if (output.kind == SoundOutput::Kind::Device) {
            audio_ = std::make_unique<QAudioOutput>();
            player_.setAudioOutput(audio_.get());
        } else {
            wantSink();
        }
        if (output.kind == SoundOutput::Kind::File)
            speakerFile_ = std::make_unique<SpeakerFileFeed>(output.file);
        MediaPlayer* to = &owner_;
        connect(&player_, &QMediaPlayer::playbackStateChanged, this,
            [to](QMediaPlayer::PlaybackState state) { emit to->playbackStateChanged(stateOf(state)); });
        connect(&player_, &QMediaPlayer::mediaStatusChanged, this,
            [to](QMediaPlayer::MediaStatus status) { emit to->mediaStatusChanged(statusOf(status)); });
        moving_.start();
        connect(&player_, &QMediaPlayer::positionChanged, this, [this, to](qint64 ms) {
            // A player starved of its stream still nudges its position a
            // millisecond now and then: only a position that moves about as
            // time does, or jumps back (a seek, a new start), is news.
            const qint64 now = moving_.elapsed();
            const bool moves = ms < lastPosition_ || 2 * (ms - lastPosition_) >= now - lastPositionAt_;
            lastPosition_ = ms;
            lastPositionAt_ = now;
            if (moves)
                emit to->positionChanged(ms);
        });
        connect(&player_, &QMediaPlayer::durationChanged, this, [to](qint64 ms) { emit to->durationChanged(ms); });
        connect(&player_, &QMediaPlayer::bufferProgressChanged, this,
            [to](float progress) { emit to->bufferProgressChanged(progress); });
        connect(&player_, &QMediaPlayer::errorOccurred, this,
            [to](QMediaPlayer::Error error, const QString& text) { emit to->errorOccurred(errorOf(error), text); });
    }
    ~QtPlayerEngine() override
    {
        // The player goes first, while the output and sink it feeds still live.
        player_.setVideoSink(nullptr);
        player_.setAudioOutput(nullptr);
    }

    void setSource(const QUrl& source) override
    {
        if (speakerFile_)
            speakerFile_->setSource(source);
        player_.setSource(source);
    }
    void play() override
    {
        if (speakerFile_)
            speakerFile_->play();
        player_.play();
    }
    void pause() override
    {
        if (speakerFile_)
            speakerFile_->pause();
        player_.pause();
    }
    void stop() override
    {
        if (speakerFile_)
            speakerFile_->stop();
        player_.stop();
    }
    void setPosition(qint64 ms) override { player_.setPosition(ms); }
    qint64 position() const override { return player_.position(); }
    qint64 duration() const override { return player_.duration(); }
    void setVolume(float volume) override
    {
        if (audio_)
            audio_->setVolume(volume);
    }
    MediaPlayer::State playbackState() const override { return stateOf(player_.playbackState()); }
    MediaPlayer::Status mediaStatus() const override { return statusOf(player_.mediaStatus()); }
    MediaPlayer::Error error() const override { return errorOf(player_.error()); }
    QString errorString() const override { return player_.errorString(); }
    float bufferProgress() const override { return player_.bufferProgress(); }
    bool hasAudio() const override { return player_.hasAudio(); }
    void wantFrames() override
    {
        framesWanted_ = true;
        wantSink();
    }

private:
    void wantSink()
    {
        if (sink_)
            return;
        sink_ = std::make_unique<QVideoSink>();
        forwardNewest(*sink_, *this, [this](const QVideoFrame& frame) {
            if (framesWanted_)
                emit owner_.frameReady(imageOf(frame));
        });
        player_.setVideoSink(sink_.get());
    }

    MediaPlayer& owner_;
    std::unique_ptr<QAudioOutput> audio_;
    std::unique_ptr<SpeakerFileFeed> speakerFile_;
    std::unique_ptr<QVideoSink> sink_;
    QMediaPlayer player_;
    bool framesWanted_ = false;
    // The last position the framework gave, and when.
    QElapsedTimer moving_;
    qint64 lastPosition_ = 0;
    qint64 lastPositionAt_ = 0;
};

class QtSoundEngine : public SoundEngine {
public:
    void setSource(const QUrl& source) override { effect_.setSource(source); }
    void play() override { effect_.play(); }
    void stop() override { effect_.stop(); }
    bool isPlaying() const override { return effect_.isPlaying(); }
    bool isLoading() const override { return effect_.status() == QSoundEffect::Loading; }

private:
    QSoundEffect effect_;
};

} // namespace

std::unique_ptr<PlayerEngine> makePlayer(MediaPlayer& owner, const SoundOutput& output)
{
    return std::make_unique<QtPlayerEngine>(owner, output);
}

std::unique_ptr<SoundEngine> makeSound()
{
    return std::make_unique<QtSoundEngine>();
}

} // namespace media::qt
