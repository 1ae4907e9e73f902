#include "media/SoundEffect.h"

#include "media/AudioPlayback.h"
#include "media/Backend.h"
#include "media/SoundOutput.h"
#include "os/Log.h"

#include <QFile>

namespace media {
namespace {

// The effect's samples go to the speaker file.
class SpeakerFileSound : public SoundEngine {
public:
    explicit SpeakerFileSound(const QString& path)
        : player_(AudioPlayer::toSpeakerFile(path))
    {
    }
    void setSource(const QUrl& source) override { path_ = source.toLocalFile(); }
    void play() override
    {
        QFile in(path_);
        if (!in.open(QIODevice::ReadOnly) || !player_->play(in.readAll()))
            Log::warn(QStringLiteral("[Media] sound effect not playable: %1").arg(path_));
    }
    void stop() override { player_->stop(); }
    bool isPlaying() const override { return player_->isPlaying(); }
    bool isLoading() const override { return false; }

private:
    std::unique_ptr<AudioPlayer> player_;
    QString path_;
};

} // namespace

SoundEffect::SoundEffect()
{
    const SoundOutput output = soundOutput();
    if (output.kind == SoundOutput::Kind::File)
        engine_ = std::make_unique<SpeakerFileSound>(output.file);
    else if (output.kind == SoundOutput::Kind::Device)
        engine_ = backend()->sound();
    else
        Log::info(QStringLiteral("[Media] no sound output: the sound effect stays silent"));
}

SoundEffect::~SoundEffect() = default;

void SoundEffect::setSource(const QUrl& source)
{
    source_ = source;
    if (engine_)
        engine_->setSource(source);
}

void SoundEffect::play()
{
    if (engine_)
        engine_->play();
}

void SoundEffect::stop()
{
    if (engine_)
        engine_->stop();
}

bool SoundEffect::isPlaying() const
{
    return engine_ && engine_->isPlaying();
}

bool SoundEffect::isLoading() const
{
    return engine_ && engine_->isLoading();
}

} // namespace media
