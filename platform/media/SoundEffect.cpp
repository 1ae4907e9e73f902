#include "media/SoundEffect.h"

#include "media/Backend.h"

namespace media {

SoundEffect::SoundEffect()
{
    if (Backend* media = backend())
        engine_ = media->sound();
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
