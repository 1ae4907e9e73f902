// The engines behind MediaPlayer and SoundEffect, over Qt Multimedia.
#include "media/backend/Parts.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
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

class QtPlayerEngine : public QObject, public PlayerEngine {
public:
    explicit QtPlayerEngine(MediaPlayer& owner)
        : owner_(owner)
    {
        // A machine without any sound device (a server, a test box) stalls
        // an audio output: an unseen picture sink keeps the clock going.
        if (!QMediaDevices::audioOutputs().isEmpty()) {
            audio_ = std::make_unique<QAudioOutput>();
            player_.setAudioOutput(audio_.get());
        } else {
            wantSink();
        }
        MediaPlayer* to = &owner_;
        connect(&player_, &QMediaPlayer::playbackStateChanged, this,
            [to](QMediaPlayer::PlaybackState state) { emit to->playbackStateChanged(stateOf(state)); });
        connect(&player_, &QMediaPlayer::mediaStatusChanged, this,
            [to](QMediaPlayer::MediaStatus status) { emit to->mediaStatusChanged(statusOf(status)); });
        connect(&player_, &QMediaPlayer::positionChanged, this, [to](qint64 ms) { emit to->positionChanged(ms); });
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

    void setSource(const QUrl& source) override { player_.setSource(source); }
    void play() override { player_.play(); }
    void pause() override { player_.pause(); }
    void stop() override { player_.stop(); }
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
        connect(sink_.get(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            if (framesWanted_ && frame.isValid())
                emit owner_.frameReady(frame.toImage());
        });
        player_.setVideoSink(sink_.get());
    }

    MediaPlayer& owner_;
    std::unique_ptr<QAudioOutput> audio_;
    std::unique_ptr<QVideoSink> sink_;
    QMediaPlayer player_;
    bool framesWanted_ = false;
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

std::unique_ptr<PlayerEngine> makePlayer(MediaPlayer& owner)
{
    return std::make_unique<QtPlayerEngine>(owner);
}

std::unique_ptr<SoundEngine> makeSound()
{
    return std::make_unique<QtSoundEngine>();
}

} // namespace media::qt
