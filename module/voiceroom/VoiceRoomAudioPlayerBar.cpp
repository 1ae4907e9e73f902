#include "VoiceRoomAudioPlayerBar.h"

#include "ClockDelay.h"
#include "os/Clock.h"
#include "os/Log.h"

namespace voiceroom {
namespace {

const QString kTag = QStringLiteral("【VoiceRoom/AudioOnly】");
const QString kRetryTag = QStringLiteral("【AudioPlayer】");

using Player = media::MediaPlayer;

bool playingState(Player* player)
{
    // A player that failed to open its source still claims to play; it is not.
    if (player->error() != Player::Error::None)
        return false;
    const Player::Status status = player->mediaStatus();
    return player->playbackState() == Player::State::Playing
        && (status == Player::Status::Buffered || status == Player::Status::Loaded);
}

} // namespace

VoiceRoomAudioPlayerBar::VoiceRoomAudioPlayerBar(VoiceRoomAudioPlayback* shared, QString hlsUrl, bool quickRecovery,
    bool alreadyLive, StateCallback onStateChanged, Timings timings, QObject* parent)
    : QObject(parent)
    , shared_(shared)
    , hlsUrl_(std::move(hlsUrl))
    , quickRecovery_(quickRecovery)
    , alreadyLive_(alreadyLive)
    , onStateChanged_(std::move(onStateChanged))
    , timings_(std::move(timings))
{
    instanceOwnerId_ = ++shared_->ownerIdCounter;
    shared_->ensureSubscriptions();
    syncFromSharedState();
    subscribe();
    connect(shared_, &VoiceRoomAudioPlayback::playerReplaced, this, [this] { subscribe(); });
    initPlayer(hlsUrl_);
}

VoiceRoomAudioPlayerBar::~VoiceRoomAudioPlayerBar()
{
    disposed_ = true;
    ++operationSerial_;
    retryTimer_.stop();
    bufferWatchdog_.stop();
    clearSilenceWatchdog();
    disconnect(stateConnection_);
    disconnect(statusConnection_);
    disconnect(errorConnection_);
    if (ownsSharedPlayback()) {
        // The playback goes on for whoever mounts the next bar.
        shared_->ownerOnPlaybackConfirmed = nullptr;
        shared_->ownerForceReinit = nullptr;
        shared_->sharedOwnerId = 0;
    }
}

bool VoiceRoomAudioPlayerBar::shouldHardRecreate(const QString& error)
{
    const QString lower = error.toLower();
    return lower.contains(QLatin1String("timeout")) || lower.contains(QLatin1String("darwinaudioerror"))
        || lower.contains(QLatin1String("failed to set source"))
        || lower.contains(QLatin1String("avplayeritem.status.failed"))
        || lower.contains(QLatin1String("platformexception"));
}

void VoiceRoomAudioPlayerBar::subscribe()
{
    if (!shared_)
        return;
    disconnect(stateConnection_);
    disconnect(statusConnection_);
    disconnect(errorConnection_);
    Player* player = shared_->player();
    stateConnection_ = connect(player, &Player::playbackStateChanged, this, [this] { onPlayerStateChanged(); });
    statusConnection_ = connect(player, &Player::mediaStatusChanged, this, [this](Player::Status status) {
        if (status == Player::Status::End && !disposed_ && !shared_->sharedResetting && !shared_->sharedExiting
            && ownsSharedPlayback()) {
            shared_->sharedPlaying = shared_->sharedBuffering = shared_->sharedStarting = false;
            isPlaying_ = isLoading_ = false;
            notify();
            return;
        }
        onPlayerStateChanged();
    });
    errorConnection_ = connect(player, &Player::errorOccurred, this, [this](Player::Error, const QString& text) {
        // Failures while starting are the start's own; later ones take the retry path.
        if (disposed_ || shared_->sharedResetting || !ownsSharedPlayback() || isStarting_)
            return;
        Log::warn(kTag + QStringLiteral("playback error: ") + text);
        recreateBeforeRetry_ = shouldHardRecreate(text);
        shared_->markState(false, false, true, false);
        isStarting_ = false;
        hasError_ = true;
        isLoading_ = false;
        isPlaying_ = false;
        notify();
        scheduleRetry(operationSerial_);
    });
}

int VoiceRoomAudioPlayerBar::beginOperation(bool claim)
{
    if (claim)
        claimSharedOwnership();
    return ++operationSerial_;
}

void VoiceRoomAudioPlayerBar::claimSharedOwnership()
{
    shared_->sharedOwnerId = instanceOwnerId_;
    QPointer<VoiceRoomAudioPlayerBar> self(this);
    shared_->ownerOnPlaybackConfirmed = [self] {
        if (!self || self->disposed_ || !self->ownsSharedPlayback())
            return;
        self->clearSilenceWatchdog();
        self->isPlaying_ = true;
        self->isLoading_ = false;
        self->isStarting_ = false;
        self->weakNetwork_ = false;
        self->notify();
        self->scheduleSilenceWatchdog(self->hlsUrl_, self->operationSerial_);
    };
    shared_->ownerForceReinit = [self] { return reinitAfterRecovery(self); };
}

// Static with its argument copied into the frame: the hook that starts it may
// be replaced by another bar while it waits.
QCoro::Task<void> VoiceRoomAudioPlayerBar::reinitAfterRecovery(QPointer<VoiceRoomAudioPlayerBar> bar)
{
    if (!bar || bar->disposed_ || !bar->ownsSharedPlayback() || bar->hlsUrl_.isEmpty())
        co_return;
    Log::info(kTag + QStringLiteral("reinit after network recovery"));
    const int op = bar->beginOperation(false);
    co_await bar->rebuildForStall(op, bar->hlsUrl_);
}

bool VoiceRoomAudioPlayerBar::isOperationCurrent(int op, const QString& url) const
{
    return !disposed_ && op == operationSerial_ && ownsSharedPlayback() && hlsUrl_ == url;
}

bool VoiceRoomAudioPlayerBar::isOperationRelevantAfterReset(int op, const QString& url) const
{
    return !disposed_ && shared_ && op == operationSerial_ && hlsUrl_ == url;
}

void VoiceRoomAudioPlayerBar::syncFromSharedState()
{
    currentUrl_ = shared_->sharedUrl;
    isStarting_ = shared_->sharedStarting;
    isPlaying_ = shared_->sharedPlaying;
    isLoading_ = shared_->sharedBuffering;
    hasError_ = shared_->sharedError;
}

void VoiceRoomAudioPlayerBar::notify()
{
    if (onStateChanged_)
        onStateChanged_(isPlaying_, isLoading_, hasError_);
}

QCoro::Task<void> VoiceRoomAudioPlayerBar::initPlayer(QString url)
{
    if (url.isEmpty()) {
        Log::info(kTag + QStringLiteral("no address to play"));
        co_return;
    }
    QPointer<VoiceRoomAudioPlayerBar> self(this);
    const int op = beginOperation(true);
    if (!isOperationCurrent(op, url))
        co_return;
    shared_->ensureSubscriptions();
    const bool reuse = shared_->sharedUrl == url && shared_->sharedPlaying && shared_->looksHealthy(url);
    currentUrl_ = url;
    if (reuse) {
        co_await shared_->preparePlaybackAudioSession();
        if (!self || !isOperationCurrent(op, url))
            co_return;
        syncFromSharedState();
        notify();
        co_return;
    }
    shared_->player()->stop();
    if (!isOperationCurrent(op, url))
        co_return;
    shared_->sharedUrl = url;
    shared_->markState(false, true, false, true);
    hasError_ = false;
    isLoading_ = true;
    isPlaying_ = false;
    isStarting_ = true;
    weakNetwork_ = false;
    notify();
    co_await startAudioOnlyPlayback(url, op, false);
}

QCoro::Task<bool> VoiceRoomAudioPlayerBar::startAudioOnlyPlayback(QString url, int op, bool allowReuseExisting)
{
    QPointer<VoiceRoomAudioPlayerBar> self(this);
    if (allowReuseExisting && shared_->sharedUrl == url && shared_->sharedPlaying && shared_->looksHealthy(url)) {
        co_await shared_->preparePlaybackAudioSession();
        if (!self || !isOperationCurrent(op, url))
            co_return false;
        syncFromSharedState();
        notify();
        co_return true;
    }
    isStarting_ = true;
    hasError_ = false;
    isLoading_ = true;
    isPlaying_ = false;
    notify();
    Log::info(kTag
        + QStringLiteral("start op=%1 url=%2 retry=%3 quick=%4 live=%5")
            .arg(op)
            .arg(url)
            .arg(retryCount_)
            .arg(quickRecovery_)
            .arg(alreadyLive_));
    QString failure;
    if (retryCount_ == 0 && !quickRecovery_ && !alreadyLive_) {
        // The stream needs a moment to produce its first segments.
        if (!co_await clockDelay(timings_.startupWaitMs))
            co_return false;
        if (!self || !isOperationCurrent(op, url))
            co_return false;
    }
    co_await shared_->preparePlaybackAudioSession();
    if (!self || !isOperationCurrent(op, url))
        co_return false;
    Player* player = shared_->player();
    player->stop();

    // Accepted once the media loads; refused by an error; 8 s without either is a time-out.
    auto decided = std::make_shared<std::optional<QString>>();
    QMetaObject::Connection status = connect(player, &Player::mediaStatusChanged, this, [decided](Player::Status s) {
        if (decided->has_value())
            return;
        if (s == Player::Status::Loaded || s == Player::Status::Buffering || s == Player::Status::Buffered)
            *decided = QString();
        else if (s == Player::Status::Invalid)
            *decided = QStringLiteral("invalid media");
    });
    QMetaObject::Connection error
        = connect(player, &Player::errorOccurred, this, [decided](Player::Error, const QString& text) {
              if (!decided->has_value())
                  *decided = text.isEmpty() ? QStringLiteral("player error") : text;
          });
    // The same address again would be ignored as "no change": clear it first.
    player->setSource(QUrl());
    player->setSource(QUrl(url));
    player->play();
    for (qint64 waited = 0; !decided->has_value() && waited < timings_.playAcceptMs; waited += 50) {
        if (!co_await clockDelay(50) || !self)
            co_return false;
    }
    disconnect(status);
    disconnect(error);
    if (!isOperationCurrent(op, url)) {
        Log::info(kTag + QStringLiteral("start op=%1 is stale").arg(op));
        co_return false;
    }
    failure = decided->has_value() ? **decided : QStringLiteral("TimeoutException: play not accepted");
    if (failure.isEmpty()) {
        shared_->sharedUrl = url;
        if (!shared_->sharedPlaying)
            shared_->markState(false, true, false, true);
        scheduleBufferWatchdog(url, op);
        retryCount_ = 0;
        Log::info(kTag + QStringLiteral("play accepted op=%1").arg(op));
        onPlayerStateChanged();
        co_return true;
    }
    Log::warn(kTag + QStringLiteral("start failed: ") + failure);
    player->stop();
    recreateBeforeRetry_ = shouldHardRecreate(failure);
    shared_->markState(false, false, true, false);
    isStarting_ = false;
    hasError_ = true;
    isLoading_ = false;
    notify();
    scheduleRetry(op);
    co_return false;
}

void VoiceRoomAudioPlayerBar::onPlayerStateChanged()
{
    if (disposed_ || !shared_ || shared_->sharedResetting)
        return;
    Player* player = shared_->player();
    const bool playing = playingState(player);
    if (!playing && !ownsSharedPlayback())
        return;
    if (playing)
        isStarting_ = false;
    shared_->sharedPlaying = playing || (shared_->sharedPlaying && player->playbackState() == Player::State::Playing);
    shared_->sharedBuffering = shared_->sharedStarting && !playing;
    shared_->sharedError = false;
    shared_->sharedStateChangedAt = Clock::current().nowMs();
    if (playing)
        shared_->sharedStarting = false;
    isPlaying_ = shared_->sharedPlaying;
    isLoading_ = isStarting_ && !playing;
    hasError_ = false;
    if (playing) {
        weakNetwork_ = false;
        bufferWatchdog_.stop();
        scheduleSilenceWatchdog(hlsUrl_, operationSerial_);
    } else if (isLoading_ || shared_->sharedBuffering || shared_->sharedStarting) {
        scheduleBufferWatchdog(hlsUrl_, operationSerial_);
    }
    notify();
}

void VoiceRoomAudioPlayerBar::scheduleRetry(int op)
{
    retryTimer_.stop();
    bufferWatchdog_.stop();
    if (hlsUrl_.isEmpty())
        return;
    QPointer<VoiceRoomAudioPlayerBar> self(this);
    if (retryCount_ < timings_.retryDelaysMs.size()) {
        const qint64 delay = timings_.retryDelaysMs.value(retryCount_);
        ++retryCount_;
        Log::info(kRetryTag + QStringLiteral("retry #%1 in %2 s").arg(retryCount_).arg(double(delay) / 1000.0));
        retryTimer_.setCallback([self, op]() {
            [](QPointer<VoiceRoomAudioPlayerBar> bar, int op) -> QCoro::Task<void> {
                if (!bar || !bar->isOperationCurrent(op, bar->hlsUrl_))
                    co_return;
                if (bar->recreateBeforeRetry_) {
                    bar->recreateBeforeRetry_ = false;
                    co_await bar->shared_->destroySharedPlayback(false);
                    if (!bar || !bar->isOperationRelevantAfterReset(op, bar->hlsUrl_))
                        co_return;
                }
                bar->currentUrl_.reset();
                co_await bar->initPlayer(bar->hlsUrl_);
            }(self, op);
        });
        retryTimer_.start(delay, false);
        return;
    }
    retryTimer_.setCallback([self] {
        if (!self || self->hlsUrl_.isEmpty())
            return;
        self->retryCount_ = 0;
        self->reload();
    });
    retryTimer_.start(timings_.longRetryMs, false);
}

QCoro::Task<void> VoiceRoomAudioPlayerBar::reload()
{
    if (hlsUrl_.isEmpty() || disposed_)
        co_return;
    beginOperation(true);
    retryTimer_.stop();
    retryCount_ = 0;
    currentUrl_.reset();
    co_await initPlayer(hlsUrl_);
}

QCoro::Task<void> VoiceRoomAudioPlayerBar::rebuildForStall(int op, QString url)
{
    QPointer<VoiceRoomAudioPlayerBar> self(this);
    co_await shared_->destroySharedPlayback(false);
    if (!self || !isOperationRelevantAfterReset(op, url))
        co_return;
    currentUrl_.reset();
    isStarting_ = false;
    retryCount_ = 0;
    co_await initPlayer(hlsUrl_);
}

void VoiceRoomAudioPlayerBar::scheduleBufferWatchdog(const QString& url, int op)
{
    if (url.isEmpty())
        return;
    QPointer<VoiceRoomAudioPlayerBar> self(this);
    bufferWatchdog_.setCallback([self, url, op] {
        if (!self || !self->isOperationCurrent(op, url) || self->hlsUrl_.isEmpty())
            return;
        VoiceRoomAudioPlayback* s = self->shared_;
        if (!self->isLoading_ && !self->isStarting_
            && !(s->sharedUrl == url && (s->sharedBuffering || s->sharedStarting) && !s->sharedPlaying))
            return;
        Log::warn(kTag + QStringLiteral("buffering too long, rebuilding"));
        self->rebuildForStall(op, url);
    });
    bufferWatchdog_.start(timings_.bufferWatchdogMs, false);
}

void VoiceRoomAudioPlayerBar::scheduleSilenceWatchdog(const QString& url, int op)
{
    clearSilenceWatchdog();
    if (url.isEmpty())
        return;
    QPointer<VoiceRoomAudioPlayerBar> self(this);
    silenceWatchdog_.setCallback([self, url, op] {
        if (!self || !self->isOperationCurrent(op, url))
            return;
        const auto last = self->shared_->sharedLastProgressAt;
        if (last && Clock::current().nowMs() - *last < 3000)
            return;
        Log::warn(kTag + QStringLiteral("playing state but no audio progress"));
        self->rebuildForStall(op, url);
    });
    silenceWatchdog_.start(timings_.silenceWatchdogMs, false);
    stallCheck_.setCallback([self, url, op] {
        if (!self || !self->isOperationCurrent(op, url)) {
            if (self)
                self->stallCheck_.stop();
            return;
        }
        VoiceRoomAudioPlayback* s = self->shared_;
        if (s->playbackInterrupted || !(s->sharedPlaying || s->sharedBuffering || s->sharedStarting))
            return;
        const qint64 threshold = s->sharedPlaying ? self->timings_.stallPlayingMs : self->timings_.stallBufferingMs;
        const auto last = s->sharedLastProgressAt;
        if (last && Clock::current().nowMs() - *last < threshold) {
            if (self->weakNetwork_) {
                self->weakNetwork_ = false;
                self->notify();
            }
            return;
        }
        Log::warn(kTag + QStringLiteral("progress stalled, rebuilding"));
        if (!self->weakNetwork_) {
            self->weakNetwork_ = true;
            self->notify();
        }
        self->stallCheck_.stop();
        self->rebuildForStall(op, url);
    });
    stallCheck_.start(timings_.stallCheckMs, true);
}

void VoiceRoomAudioPlayerBar::clearSilenceWatchdog()
{
    silenceWatchdog_.stop();
    stallCheck_.stop();
}

void VoiceRoomAudioPlayerBar::onAppPaused()
{
    if (!backgroundedAt_)
        backgroundedAt_ = Clock::current().nowMs();
}

void VoiceRoomAudioPlayerBar::onAppResumed()
{
    const std::optional<qint64> since = backgroundedAt_;
    backgroundedAt_.reset();
    if (shared_->playbackInterrupted) {
        syncFromSharedState();
        notify();
        return;
    }
    const qint64 away = since ? Clock::current().nowMs() - *since : 0;
    const bool anyState = shared_->sharedPlaying || shared_->sharedBuffering || shared_->sharedStarting;
    if (!hlsUrl_.isEmpty() && (shared_->sharedUrl != hlsUrl_ || !anyState || !shared_->looksHealthy(hlsUrl_, away))) {
        reload();
        return;
    }
    syncFromSharedState();
    notify();
    if (shared_->sharedBuffering || shared_->sharedStarting)
        scheduleBufferWatchdog(hlsUrl_, operationSerial_);
    if (shared_->sharedPlaying)
        scheduleSilenceWatchdog(hlsUrl_, operationSerial_);
}

} // namespace voiceroom
