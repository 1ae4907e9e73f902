#pragma once
// A voice player for tests: records the WAV bytes it was asked to play and
// plays until stopped or until the test ends the playback. Bytes that are no
// WAV are refused, as the platform's player cannot play them.
#include "media/AudioPlayback.h"

#include <QList>

namespace testsupport {

class FakeAudioPlayer : public media::AudioPlayer {
public:
    explicit FakeAudioPlayer(QList<QByteArray>* played)
        : played_(played)
    {
    }
    bool play(const QByteArray& wav) override
    {
        if (!wav.startsWith("RIFF"))
            return false;
        played_->append(wav);
        playing_ = true;
        return true;
    }
    void stop() override { playing_ = false; }
    bool isPlaying() const override { return playing_; }
    // The playback ends by itself.
    void end()
    {
        playing_ = false;
        emit finished(true, {});
    }
    // The playback breaks off on a decoding error.
    void fail(const QString& why)
    {
        playing_ = false;
        emit finished(false, why);
    }

private:
    QList<QByteArray>* played_;
    bool playing_ = false;
};

} // namespace testsupport
