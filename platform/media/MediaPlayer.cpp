#include "media/MediaPlayer.h"

#include "media/Backend.h"

#include <QMetaMethod>

namespace media {

MediaPlayer::MediaPlayer(QObject* parent)
    : QObject(parent)
{
    if (Backend* media = backend())
        engine_ = media->player(*this);
}

MediaPlayer::~MediaPlayer() = default;

void MediaPlayer::connectNotify(const QMetaMethod& signal)
{
    if (engine_ && signal == QMetaMethod::fromSignal(&MediaPlayer::frameReady))
        engine_->wantFrames();
}

void MediaPlayer::setSource(const QUrl& source)
{
    source_ = source;
    if (engine_) {
        engine_->setSource(source);
        return;
    }
    // Without a backend every source fails as the framework fails one it
    // cannot open: afterwards, not inside this call.
    missingError_ = source.isEmpty() ? Error::None : Error::Resource;
    if (source.isEmpty())
        return;
    QMetaObject::invokeMethod(
        this,
        [this, source] {
            if (source_ != source)
                return;
            emit mediaStatusChanged(Status::Invalid);
            emit errorOccurred(Error::Resource, errorString());
        },
        Qt::QueuedConnection);
}

void MediaPlayer::play()
{
    if (engine_)
        engine_->play();
}

void MediaPlayer::pause()
{
    if (engine_)
        engine_->pause();
}

void MediaPlayer::stop()
{
    if (engine_)
        engine_->stop();
}

void MediaPlayer::setPosition(qint64 ms)
{
    if (engine_)
        engine_->setPosition(ms);
}

qint64 MediaPlayer::position() const
{
    return engine_ ? engine_->position() : 0;
}

qint64 MediaPlayer::duration() const
{
    return engine_ ? engine_->duration() : 0;
}

void MediaPlayer::setVolume(float volume)
{
    if (engine_)
        engine_->setVolume(volume);
}

MediaPlayer::State MediaPlayer::playbackState() const
{
    return engine_ ? engine_->playbackState() : State::Stopped;
}

MediaPlayer::Status MediaPlayer::mediaStatus() const
{
    if (engine_)
        return engine_->mediaStatus();
    return missingError_ == Error::None ? Status::NoMedia : Status::Invalid;
}

MediaPlayer::Error MediaPlayer::error() const
{
    return engine_ ? engine_->error() : missingError_;
}

QString MediaPlayer::errorString() const
{
    if (engine_)
        return engine_->errorString();
    return missingError_ == Error::None ? QString() : QStringLiteral("no media backend");
}

float MediaPlayer::bufferProgress() const
{
    return engine_ ? engine_->bufferProgress() : 0;
}

bool MediaPlayer::hasAudio() const
{
    return engine_ && engine_->hasAudio();
}

} // namespace media
