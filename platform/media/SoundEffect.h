#pragma once
// A short sound effect from a local WAV file, played once, where
// media/SoundOutput.h sends sound: the speaker file, or the device through the
// media backend library (opened with the first effect), which reads the sound
// in the background. With neither, nothing plays. Main thread only.
#include <QUrl>
#include <memory>

namespace media {

class SoundEngine;

class SoundEffect {
public:
    SoundEffect();
    ~SoundEffect();
    SoundEffect(const SoundEffect&) = delete;
    SoundEffect& operator=(const SoundEffect&) = delete;

    void setSource(const QUrl& source);
    QUrl source() const { return source_; }
    void play();
    void stop();
    bool isPlaying() const;
    // The file is still being read.
    bool isLoading() const;

private:
    std::unique_ptr<SoundEngine> engine_;
    QUrl source_;
};

} // namespace media
