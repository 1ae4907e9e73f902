#pragma once
// Samples into the speaker file no faster than a speaker would play them: what
// is appended waits until Clock::current() reaches its time, so that a
// playback into the speaker file lasts as long as on a speaker and a reader
// sees the file grow as it would hear it. Each playback is added to what the
// file heard before (media/SpeakerFile.h). Main thread only.
#include "media/SpeakerFile.h"
#include "os/Timer.h"

#include <functional>
#include <memory>

namespace media {

class PacedWavFeed {
public:
    // Called once when input has ended and all of it is written.
    explicit PacedWavFeed(std::function<void()> onDrained = {});

    // Starts a playback into the speaker file at `path`; its time starts now.
    bool open(const QString& path, int sampleRate, int channelCount);
    bool isOpen() const { return source_ != nullptr; }
    // Samples to be written once their time has come (whole frames).
    void append(const QByteArray& pcm);
    // No more samples follow: the feed drains what it holds, then reports.
    void endInput();
    // A paused feed writes nothing and its time stands still.
    void pause();
    void resume();
    void close();
    // Bytes appended and not yet written.
    qint64 pendingBytes() const { return pending_.size(); }

private:
    void writeDue();

    std::function<void()> onDrained_;
    std::unique_ptr<SpeakerFile::Source> source_;
    int frameBytes_ = 2;
    int sampleRate_ = 8000;
    QByteArray pending_;
    qint64 written_ = 0;
    // Milliseconds of play so far, up to the last resume; then since it.
    qint64 playedMs_ = 0;
    qint64 resumedAt_ = -1;
    bool inputEnded_ = false;
    Timer timer_;
};

} // namespace media
