#pragma once
// Plays a file or an address (sound, or sound and picture): play, pause,
// stop, seek, volume, the playback state, how far loading has come, and
// errors by kind. Pictures arrive as QImage on frameReady. The playing itself
// is done by the media backend library, opened when the first player is made;
// without it every source fails with a resource error. Sound goes where
// media/SoundOutput.h decides; where that is the speaker file, or nowhere,
// the picture alone keeps the player's clock going (and the source's sound is
// decoded into the speaker file). Main thread only.
#include <QImage>
#include <QObject>
#include <QUrl>
#include <memory>

namespace media {

class PlayerEngine;

class MediaPlayer : public QObject {
    Q_OBJECT
public:
    // The numbers of the media framework's own errors, which logs show.
    enum class Error { None = 0, Resource = 1, Format = 2, Network = 3, Access = 4 };
    Q_ENUM(Error)
    enum class State { Stopped, Playing, Paused };
    Q_ENUM(State)
    enum class Status { NoMedia, Loading, Loaded, Stalled, Buffering, Buffered, End, Invalid };
    Q_ENUM(Status)

    explicit MediaPlayer(QObject* parent = nullptr);
    ~MediaPlayer() override;

    void setSource(const QUrl& source);
    QUrl source() const { return source_; }
    void play();
    void pause();
    void stop();
    void setPosition(qint64 ms);
    qint64 position() const;
    qint64 duration() const;
    // 0 to 1; nothing to set on a machine without a sound device.
    void setVolume(float volume);
    State playbackState() const;
    Status mediaStatus() const;
    Error error() const;
    QString errorString() const;
    // 0 to 1: how full the player's buffer is.
    float bufferProgress() const;
    bool hasAudio() const;

signals:
    void playbackStateChanged(media::MediaPlayer::State state);
    void mediaStatusChanged(media::MediaPlayer::Status status);
    void positionChanged(qint64 ms);
    void durationChanged(qint64 ms);
    void bufferProgressChanged(float progress);
    void errorOccurred(media::MediaPlayer::Error error, const QString& text);
    // Only decoded for a player somebody listens to.
    void frameReady(const QImage& frame);

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    std::unique_ptr<PlayerEngine> engine_;
    QUrl source_;
    Error missingError_ = Error::None;
};

} // namespace media
