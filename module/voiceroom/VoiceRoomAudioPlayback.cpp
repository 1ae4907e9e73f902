#include "VoiceRoomAudioPlayback.h"

#include "ClockDelay.h"
#include "os/Clock.h"
#include "os/Log.h"

namespace voiceroom {

namespace {
const QString kTag = QStringLiteral("【VoiceRoom/AudioOnly】");
}

VoiceRoomAudioPlayback::VoiceRoomAudioPlayback(VoiceRoomNative* native, QObject* parent)
    : QObject(parent)
    , native_(native)
{
}

VoiceRoomAudioPlayback::~VoiceRoomAudioPlayback() = default;

void VoiceRoomAudioPlayback::makePlayer()
{
    // Audio only: the room's stream may carry a picture, which nobody shows.
    // On a thread of its own: stopping a live stream waits for its read,
    // which a stalled stream holds back for good.
    player_ = new media::MediaPlayer(media::MediaPlayer::Threading::Own, this);
}

media::MediaPlayer* VoiceRoomAudioPlayback::player()
{
    if (!player_)
        makePlayer();
    return player_;
}

void VoiceRoomAudioPlayback::markState(bool playing, bool buffering, bool error, bool starting)
{
    sharedPlaying = playing;
    sharedBuffering = buffering;
    sharedError = error;
    sharedStarting = starting;
    sharedStateChangedAt = Clock::current().nowMs();
}

void VoiceRoomAudioPlayback::ensureSubscriptions()
{
    if (sharedSubscriptionsReady)
        return;
    sharedSubscriptionsReady = true;
    media::MediaPlayer* current = player();
    connect(current, &media::MediaPlayer::positionChanged, this, [this, current](qint64 position) {
        if (sharedResetting || current != player_ || current->error() != media::MediaPlayer::Error::None)
            return;
        sharedLastProgressAt = Clock::current().nowMs();
        if (position <= 0)
            return;
        sharedBuffering = false;
        sharedStarting = false;
        if (!sharedPlaying) {
            sharedPlaying = true;
            sharedStateChangedAt = Clock::current().nowMs();
            if (ownerOnPlaybackConfirmed)
                ownerOnPlaybackConfirmed();
        }
    });
}

bool VoiceRoomAudioPlayback::looksHealthy(const QString& url, qint64 bgCompensationMs) const
{
    if (sharedUrl != url || sharedError)
        return false;
    const qint64 now = Clock::current().nowMs();
    if (sharedPlaying)
        return sharedLastProgressAt && now - *sharedLastProgressAt <= bgCompensationMs + 4000;
    if (sharedBuffering || sharedStarting) {
        if (!sharedStateChangedAt)
            return false;
        return now - *sharedStateChangedAt <= (sharedLastProgressAt ? 4000 : 2000);
    }
    return false;
}

QCoro::Task<void> VoiceRoomAudioPlayback::destroySharedPlayback(bool clearSource)
{
    sharedResetting = true;
    markState(false, false, false, false);
    sharedStateChangedAt.reset();
    sharedLastProgressAt.reset();
    audioPreparedAt_.reset();
    sharedOwnerId = 0;
    if (clearSource)
        sharedUrl.reset();
    media::MediaPlayer* old = player_;
    makePlayer();
    sharedSubscriptionsReady = false;
    sharedResetting = false;
    emit playerReplaced();
    if (old) {
        // The old player goes without blocking anybody; its failures do not matter.
        old->disconnect(this);
        old->stop();
        old->deleteLater();
    }
    co_return;
}

QCoro::Task<void> VoiceRoomAudioPlayback::forceReinitFromNetworkRecovery()
{
    if (!ownerForceReinit) {
        Log::info(kTag + QStringLiteral("network recovery: no active owner"));
        co_return;
    }
    co_await ownerForceReinit();
}

bool VoiceRoomAudioPlayback::restartFromLiveEdge()
{
    if (sharedExiting || !sharedUrl || sharedUrl->isEmpty())
        return false;
    media::MediaPlayer* current = player();
    current->stop();
    current->setSource(QUrl());
    current->setSource(QUrl(*sharedUrl));
    current->play();
    markState(false, true, false, true);
    return true;
}

QCoro::Task<void> VoiceRoomAudioPlayback::preparePlaybackAudioSession()
{
    QPointer<VoiceRoomAudioPlayback> self(this);
    if (preparing_) {
        while (self && preparing_)
            if (!co_await clockDelay(20))
                co_return;
        co_return;
    }
    const qint64 now = Clock::current().nowMs();
    if (audioPreparedAt_ && now - *audioPreparedAt_ < 2000)
        co_return;
    if (!native_)
        co_return;
    preparing_ = true;
    const std::optional<QVariant> reply = co_await native_->invoke(QStringLiteral("prepareLivePlaybackAudio"));
    if (!self)
        co_return;
    preparing_ = false;
    if (reply)
        audioPreparedAt_ = Clock::current().nowMs();
}

} // namespace voiceroom
