#pragma once
// Playing a sound from bytes in memory (WAV), and recording the microphone as
// 8000 Hz mono 16-bit PCM into a CAF file. Sound goes where media/SoundOutput.h
// decides: the speaker file "media.speakerFile", or the device's default
// output through the media backend (media/Backend.h). The microphone is the
// PCM or WAV file named by "media.microphoneFile", or the device's default
// input. Main thread only.
#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>

namespace media {

class AudioPlayer : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<AudioPlayer>()>;
    using QObject::QObject;
    // The platform's player, or the one a test installed; null when there is
    // nowhere to play (no sound output and no speaker file).
    static std::unique_ptr<AudioPlayer> create();
    static void setFactory(Factory factory);
    // A player into the WAV file at path (a speaker file), whatever the
    // machine has.
    static std::unique_ptr<AudioPlayer> toSpeakerFile(const QString& path);

    // False when the bytes cannot be played.
    virtual bool play(const QByteArray& wav) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;

signals:
    // Playback ended by itself (ok) or on a decoding error, whose reason is error.
    void finished(bool ok, const QString& error);
};

class AudioRecorder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Null when there is nothing to record from (no microphone and no
    // microphone file).
    static std::unique_ptr<AudioRecorder> create();

    // Level metering: the average power of the last 0.1 s, in decibels
    // (0 full scale, -160 silence).
    static constexpr double kSilence = -160;

    virtual bool start() = 0;
    // Seconds since start() on Clock::current(); 0 when not recording.
    double currentTime() const;
    virtual double averagePower() const = 0;
    // Stops and writes the samples as a CAF file at path; false when nothing
    // was recorded or the file cannot be written.
    virtual bool stopInto(const QString& path) = 0;
    virtual void cancel() = 0;
    virtual bool isRecording() const = 0;

protected:
    void markStarted();
    // The level of 8000 Hz mono 16-bit samples, in decibels.
    static double powerOf(const QByteArray& pcm);
    // Writes the samples as a CAF file at path, whole or not at all; true
    // when there were samples and the file was written.
    static bool writeSamples(const QString& path, const QByteArray& pcm);

private:
    qint64 startedMs_ = -1;
};

// The CAF layout the voice converter reads: "caff", "desc", "free", "data".
QByteArray cafFileOfPcm(const QByteArray& pcm);

} // namespace media
