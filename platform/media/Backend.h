#pragma once
// The media backend: everything of this layer that goes through Qt
// Multimedia lives in the library tolvana_media_backend, which backend()
// opens from the bundle folder at the first use of one of its features, so
// that the program starts without Qt Multimedia and the sound libraries it
// needs. The library exports one function, tolvana_media_backend, returning
// the Backend below; this layer calls through it. Main thread only.
#include "media/AudioPlayback.h"
#include "media/CaptureDevice.h"
#include "media/FrameSource.h"
#include "media/MediaPlayer.h"
#include "media/MovieFileOutput.h"
#include "media/SoundOutput.h"
#include "media/StreamGate.h"

#include <QUrl>
#include <memory>
#include <optional>

namespace media {

// The backend's side of a MediaPlayer: it emits the player's signals.
class PlayerEngine {
public:
    virtual ~PlayerEngine() = default;
    virtual void setSource(const QUrl& source) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setPosition(qint64 ms) = 0;
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    virtual void setVolume(float volume) = 0;
    virtual MediaPlayer::State playbackState() const = 0;
    virtual MediaPlayer::Status mediaStatus() const = 0;
    virtual MediaPlayer::Error error() const = 0;
    virtual QString errorString() const = 0;
    virtual float bufferProgress() const = 0;
    virtual bool hasAudio() const = 0;
    // Somebody listens to frameReady: pictures are decoded from now on.
    virtual void wantFrames() = 0;
};

class SoundEngine {
public:
    virtual ~SoundEngine() = default;
    virtual void setSource(const QUrl& source) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual bool isLoading() const = 0;
};

class Backend {
public:
    // The version both sides are built with; a library of another one is not
    // used. version() stays the first entry of the table, so that a library
    // of any version answers it.
    static constexpr int kVersion = 3;
    virtual int version() const = 0;

    virtual bool hasAudioOutput() = 0;
    virtual bool hasAudioInput() = 0;
    virtual bool hasVideoInput() = 0;
    // The default microphone's id; empty when there is none.
    virtual QByteArray defaultAudioInputId() = 0;
    // The camera at the position (a computer's unplaced camera counts as the front one).
    virtual std::optional<QByteArray> cameraAt(CameraPosition position) = 0;

    virtual std::unique_ptr<AudioPlayer> audioPlayer() = 0;
    virtual std::unique_ptr<AudioRecorder> microphoneRecorder() = 0;
    // The microphone with the id, or the default one.
    virtual std::unique_ptr<AudioCapture> microphone(const QByteArray& deviceId) = 0;
    // The camera with the id, or the default one; null when the machine has none.
    virtual std::unique_ptr<FrameSource> camera(const QByteArray& deviceId) = 0;
    // The frames of a video file, round and round.
    virtual std::unique_ptr<FrameSource> videoFile(const QString& path) = 0;
    virtual std::unique_ptr<MovieFileOutput> movieOutput(
        const CaptureDevice& camera, const std::optional<CaptureDevice>& microphone)
        = 0;
    // A player's engine, sending its sound where `output` says (decided on the
    // main thread: the engine may be made on a player's own thread).
    virtual std::unique_ptr<PlayerEngine> player(MediaPlayer& owner, const SoundOutput& output) = 0;
    virtual std::unique_ptr<SoundEngine> sound() = 0;
    // Sets the media framework up on the calling thread (the main thread),
    // once: a player's own thread then finds it ready, and never sets it up
    // itself while the program ends.
    virtual void prepareFramework() = 0;
    // A gate for an http or https source a player reads (media/StreamGate.h);
    // null for any other source, or when no loopback port can be had.
    virtual std::unique_ptr<StreamGate> streamGate(const QUrl& source) = 0;

protected:
    ~Backend() = default;
};

// The backend, opened at the first call; null when it cannot be opened (said
// once in the log).
Backend* backend();

} // namespace media
