#pragma once
// Plays a file or an address (sound, or sound and picture): play, pause,
// stop, seek, volume, the playback state, how far loading has come, and
// errors by kind. Pictures arrive as QImage on frameReady. The playing itself
// is done by the media backend library, opened when the first player is made;
// without it every source fails with a resource error. Sound goes where
// media/SoundOutput.h decides; where that is the speaker file, or nowhere,
// the picture alone keeps the player's clock going (and the source's sound is
// decoded into the speaker file). Main thread only.
//
// A player of a live stream may be made with a thread of its own: the media
// framework then opens, reads, stops and ends the stream there, and no call
// here waits for it (a live stream's read can hold a stop back for as long
// as the network sends nothing). The getters then give what the player last
// reported, and what a call changes is reported afterwards, never within it.
// Such a player reads a network source through a gate (media/StreamGate.h)
// that its stop and its end shut: from then on the stream's server hears
// nothing more from it, whatever the framework's reads were waiting for.
// Its pictures reach frameReady as the main thread takes them: one waits at
// most, the newest, however fast they come.
#include <QImage>
#include <QObject>
#include <QUrl>
#include <memory>

namespace media {

class PlayerEngine;
class StreamGate;
struct SoundOutput;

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

    enum class Threading { Caller, Own };

    explicit MediaPlayer(QObject* parent = nullptr);
    MediaPlayer(Threading threading, QObject* parent = nullptr);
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
    // What a player on its own thread reported last.
    struct Seen {
        State state = State::Stopped;
        Status status = Status::NoMedia;
        Error error = Error::None;
        QString errorString;
        qint64 position = 0;
        qint64 duration = 0;
        float bufferProgress = 0;
        bool hasAudio = false;
    };
    class Remote;
    // The player a player on its own thread has there.
    explicit MediaPlayer(const SoundOutput& output);
    Seen seenOf() const;
    // A report of the player on its own thread; false when it is of a source replaced since.
    bool take(quint64 generation, const Seen& seen);
    // Hands the source to the player on its own thread, a network one through a gate of its own.
    void sendSource();

    std::unique_ptr<PlayerEngine> engine_;
    // Set for a player on its own thread (then engine_ is null).
    Remote* remote_ = nullptr;
    Seen seen_;
    quint64 generation_ = 0;
    QUrl source_;
    // The way in of the source that the player on its own thread reads; shut
    // (gone) when the player stops or ends, or reads another source.
    std::unique_ptr<StreamGate> gate_;
    // Stopped since the source was handed over: a play hands it over again.
    bool sourceShut_ = false;
    Error missingError_ = Error::None;
};

} // namespace media
