#include "media/MediaPlayer.h"

#include "media/Backend.h"
#include "media/StreamGate.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QMutex>
#include <QPointer>
#include <QThread>

namespace media {

// The main thread's side of a player on its own thread. Everything on that
// thread is in Side, touched there only, by the calls queued to `home` in
// the order they were made. What the player there reports is queued back to
// the main thread with what it then held; a report of a source replaced since
// is dropped, as the framework drops it.
class MediaPlayer::Remote {
public:
    // The newest picture on its way to the main thread; one at most is.
    struct FrameBox {
        QMutex mutex;
        QImage frame;
        bool waiting = false;
    };
    struct Side {
        QObject* home = nullptr;
        std::unique_ptr<MediaPlayer> player;
        quint64 generation = 0;
        bool framesForwarded = false;
        std::shared_ptr<FrameBox> frames = std::make_shared<FrameBox>();
    };

    Remote(MediaPlayer* owner, const SoundOutput& output)
        : owner_(owner)
        , thread_(new QThread)
        , home_(new QObject)
    {
        thread_->setObjectName(QStringLiteral("media player"));
        home_->moveToThread(thread_);
        QObject::connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
        thread_->start();
        post([output, owner = owner_, home = home_](Side& side) {
            side.home = home;
            side.player.reset(new MediaPlayer(output));
            hook(side, owner);
        });
    }

    ~Remote()
    {
        // The player ends on its thread, however long its stream holds it
        // there; then the thread ends and goes.
        post([](Side& side) { side.player.reset(); });
        QMetaObject::invokeMethod(
            home_,
            [home = home_] {
                home->deleteLater();
                QThread::currentThread()->quit();
            },
            Qt::QueuedConnection);
    }

    void post(std::function<void(Side&)> fn)
    {
        QMetaObject::invokeMethod(home_, [side = side_, fn = std::move(fn)] { fn(*side); }, Qt::QueuedConnection);
    }

    void wantFrames()
    {
        post([owner = owner_](Side& side) {
            if (side.framesForwarded || !side.player)
                return;
            side.framesForwarded = true;
            QObject::connect(side.player.get(), &MediaPlayer::frameReady, side.home,
                [at = &side, owner](const QImage& frame) { forwardFrame(*at, owner, frame); });
        });
    }

private:
    // Queues the picture to the main thread, or puts it in place of the one
    // that still waits there: a main thread that falls behind skips pictures.
    static void forwardFrame(const Side& side, QPointer<MediaPlayer> owner, const QImage& frame)
    {
        if (!side.player)
            return;
        const std::shared_ptr<FrameBox> box = side.frames;
        {
            QMutexLocker lock(&box->mutex);
            box->frame = frame;
            if (box->waiting)
                return;
            box->waiting = true;
        }
        QMetaObject::invokeMethod(
            qApp,
            [owner, box, generation = side.generation] {
                QImage newest;
                {
                    QMutexLocker lock(&box->mutex);
                    newest = std::exchange(box->frame, QImage());
                    box->waiting = false;
                }
                if (owner && generation >= owner->generation_ && !newest.isNull())
                    emit owner->frameReady(newest);
            },
            Qt::QueuedConnection);
    }

    // Queues what the player did, and what it holds now, to the main thread.
    template <typename Emit> static void report(const Side& side, QPointer<MediaPlayer> owner, Emit emitIt)
    {
        // A player says its last words while it ends: nobody hears them.
        if (!side.player)
            return;
        const Seen seen = side.player->seenOf();
        QMetaObject::invokeMethod(
            qApp,
            [owner, generation = side.generation, seen, emitIt] {
                if (owner && owner->take(generation, seen))
                    emitIt(*owner);
            },
            Qt::QueuedConnection);
    }

    static void hook(Side& side, QPointer<MediaPlayer> owner)
    {
        MediaPlayer* player = side.player.get();
        Side* at = &side;
        QObject::connect(player, &MediaPlayer::playbackStateChanged, side.home, [at, owner](State state) {
            report(*at, owner, [state](MediaPlayer& to) { emit to.playbackStateChanged(state); });
        });
        QObject::connect(player, &MediaPlayer::mediaStatusChanged, side.home, [at, owner](Status status) {
            report(*at, owner, [status](MediaPlayer& to) { emit to.mediaStatusChanged(status); });
        });
        QObject::connect(player, &MediaPlayer::positionChanged, side.home,
            [at, owner](qint64 ms) { report(*at, owner, [ms](MediaPlayer& to) { emit to.positionChanged(ms); }); });
        QObject::connect(player, &MediaPlayer::durationChanged, side.home,
            [at, owner](qint64 ms) { report(*at, owner, [ms](MediaPlayer& to) { emit to.durationChanged(ms); }); });
        QObject::connect(player, &MediaPlayer::bufferProgressChanged, side.home, [at, owner](float progress) {
            report(*at, owner, [progress](MediaPlayer& to) { emit to.bufferProgressChanged(progress); });
        });
        QObject::connect(player, &MediaPlayer::errorOccurred, side.home, [at, owner](Error error, const QString& text) {
            report(*at, owner, [error, text](MediaPlayer& to) { emit to.errorOccurred(error, text); });
        });
    }

    // Made on the main thread; read there only.
    QPointer<MediaPlayer> owner_;
    QThread* thread_;
    QObject* home_;
    std::shared_ptr<Side> side_ = std::make_shared<Side>();
};

MediaPlayer::MediaPlayer(QObject* parent)
    : MediaPlayer(Threading::Caller, parent)
{
}

MediaPlayer::MediaPlayer(Threading threading, QObject* parent)
    : QObject(parent)
{
    Backend* media = backend();
    if (!media)
        return;
    if (threading == Threading::Own) {
        // The framework is set up here, not on the player's thread: a thread
        // that sets it up while the program ends races the program's exit.
        media->prepareFramework();
        remote_ = new Remote(this, soundOutput());
    } else
        engine_ = media->player(*this, soundOutput());
}

MediaPlayer::MediaPlayer(const SoundOutput& output)
{
    if (Backend* media = backend())
        engine_ = media->player(*this, output);
}

MediaPlayer::~MediaPlayer()
{
    // The gate first: a read of the framework that waits on the stream ends,
    // and the player's thread gets to its end.
    gate_.reset();
    delete remote_;
}

MediaPlayer::Seen MediaPlayer::seenOf() const
{
    Seen seen;
    seen.state = playbackState();
    seen.status = mediaStatus();
    seen.error = error();
    seen.errorString = errorString();
    seen.position = position();
    seen.duration = duration();
    seen.bufferProgress = bufferProgress();
    seen.hasAudio = hasAudio();
    return seen;
}

bool MediaPlayer::take(quint64 generation, const Seen& seen)
{
    if (generation < generation_)
        return false;
    // A source that failed to open stays failed until the next one, though
    // the framework, told to play it, forgets its error and says it plays.
    const bool failed = seen_.error != Error::None;
    const Seen before = seen_;
    seen_ = seen;
    if (failed && seen.error == Error::None) {
        seen_.error = before.error;
        seen_.errorString = before.errorString;
    }
    return true;
}

void MediaPlayer::connectNotify(const QMetaMethod& signal)
{
    if (signal != QMetaMethod::fromSignal(&MediaPlayer::frameReady))
        return;
    if (engine_)
        engine_->wantFrames();
    else if (remote_)
        remote_->wantFrames();
}

void MediaPlayer::setSource(const QUrl& source)
{
    source_ = source;
    if (remote_) {
        sendSource();
        return;
    }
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

void MediaPlayer::sendSource()
{
    // Until the player says otherwise: the new source, loading, stopped.
    seen_ = Seen();
    seen_.status = source_.isEmpty() ? Status::NoMedia : Status::Loading;
    Backend* media = backend();
    gate_ = media ? media->streamGate(source_) : nullptr;
    sourceShut_ = false;
    const QUrl read = gate_ ? gate_->address() : source_;
    remote_->post([read, generation = ++generation_](Remote::Side& side) {
        side.generation = generation;
        side.player->setSource(read);
    });
}

void MediaPlayer::play()
{
    // A stopped network stream is read again through a gate of its own.
    if (remote_ && sourceShut_)
        sendSource();
    if (remote_)
        remote_->post([](Remote::Side& side) { side.player->play(); });
    if (engine_)
        engine_->play();
}

void MediaPlayer::pause()
{
    if (remote_)
        remote_->post([](Remote::Side& side) { side.player->pause(); });
    if (engine_)
        engine_->pause();
}

void MediaPlayer::stop()
{
    if (remote_) {
        // Stopped at once, as the framework says within its stop: what the
        // player did before it is news nobody waits for.
        const bool wasStopped = seen_.state == State::Stopped;
        seen_.state = State::Stopped;
        seen_.position = 0;
        // A stopped player reads no more of its stream, whatever its read waits for.
        if (gate_) {
            gate_.reset();
            sourceShut_ = true;
        }
        remote_->post([generation = ++generation_](Remote::Side& side) {
            side.generation = generation;
            side.player->stop();
        });
        if (!wasStopped)
            emit playbackStateChanged(State::Stopped);
        return;
    }
    if (engine_)
        engine_->stop();
}

void MediaPlayer::setPosition(qint64 ms)
{
    if (remote_)
        remote_->post([ms](Remote::Side& side) { side.player->setPosition(ms); });
    if (engine_)
        engine_->setPosition(ms);
}

qint64 MediaPlayer::position() const
{
    if (remote_)
        return seen_.position;
    return engine_ ? engine_->position() : 0;
}

qint64 MediaPlayer::duration() const
{
    if (remote_)
        return seen_.duration;
    return engine_ ? engine_->duration() : 0;
}

void MediaPlayer::setVolume(float volume)
{
    if (remote_)
        remote_->post([volume](Remote::Side& side) { side.player->setVolume(volume); });
    if (engine_)
        engine_->setVolume(volume);
}

MediaPlayer::State MediaPlayer::playbackState() const
{
    if (remote_)
        return seen_.state;
    return engine_ ? engine_->playbackState() : State::Stopped;
}

MediaPlayer::Status MediaPlayer::mediaStatus() const
{
    if (remote_)
        return seen_.status;
    if (engine_)
        return engine_->mediaStatus();
    return missingError_ == Error::None ? Status::NoMedia : Status::Invalid;
}

MediaPlayer::Error MediaPlayer::error() const
{
    if (remote_)
        return seen_.error;
    return engine_ ? engine_->error() : missingError_;
}

QString MediaPlayer::errorString() const
{
    if (remote_)
        return seen_.errorString;
    if (engine_)
        return engine_->errorString();
    return missingError_ == Error::None ? QString() : QStringLiteral("no media backend");
}

float MediaPlayer::bufferProgress() const
{
    if (remote_)
        return seen_.bufferProgress;
    return engine_ ? engine_->bufferProgress() : 0;
}

bool MediaPlayer::hasAudio() const
{
    if (remote_)
        return seen_.hasAudio;
    return engine_ && engine_->hasAudio();
}

} // namespace media
