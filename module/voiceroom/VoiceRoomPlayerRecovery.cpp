#include "VoiceRoomPlayerRecovery.h"

#include "ClockDelay.h"
#include "VoiceRoomAudioPlayback.h"
#include "VoiceRoomNative.h"
#include "VoiceRoomPageState.h"
#include "os/Log.h"

namespace voiceroom {
namespace {

const QString kRetryTag = QStringLiteral("【VoiceRoom/AudioRetry】");
const QString kAudioTag = QStringLiteral("【VoiceRoom/AudioOnly】");

} // namespace

VoiceRoomPlayerRecovery::VoiceRoomPlayerRecovery(
    VoiceRoomPageState* page, std::function<bool()> restart, QObject* parent)
    : QObject(parent)
    , page_(page)
    , restart_(std::move(restart))
{
    retry_.setCallback([this] {
        if (!page_ || !page_->mounted() || !listeningLive() || page_->_audiencePlaying)
            return;
        ++retryCount_;
        Log::info(kRetryTag + QStringLiteral("executing retry #%1").arg(retryCount_));
        page_->_hardRebuildAudienceAudioPlayer(true);
    });
}

void VoiceRoomPlayerRecovery::setSharedPlayback(VoiceRoomAudioPlayback* shared)
{
    shared_ = shared;
    if (!restart_)
        restart_ = [this] { return shared_ && shared_->restartFromLiveEdge(); };
}

void VoiceRoomPlayerRecovery::setInterrupted(bool on)
{
    interrupted_ = on;
    if (shared_)
        shared_->playbackInterrupted = on;
}

bool VoiceRoomPlayerRecovery::listeningLive() const
{
    return page_ && page_->_isListener() && page_->_isLive();
}

void VoiceRoomPlayerRecovery::onStateChanged(bool playing, bool buffering, bool error)
{
    if (!page_ || !page_->mounted())
        return;
    page_->_audiencePlaying = playing;
    page_->_audienceBuffering = buffering;
    page_->_audienceError = error;
    if (playing || error)
        page_->_audienceQuickRecovery = false;
    emit page_->changed();
    if (playing) {
        retry_.stop();
        retryCount_ = 0;
    } else if (error && page_->_isLive() && retryCount_ < kMaxRetries) {
        scheduleRetry();
    }
}

void VoiceRoomPlayerRecovery::scheduleRetry()
{
    // A newer error moves a pending retry to a full delay from now.
    retry_.stop();
    const qint64 delay = kRetryStepMs * (retryCount_ + 1);
    Log::info(kRetryTag + QStringLiteral("scheduling retry #%1 in %2s").arg(retryCount_ + 1).arg(delay / 1000));
    retry_.start(delay, false);
}

void VoiceRoomPlayerRecovery::markRecovering()
{
    if (!page_ || !page_->mounted())
        return;
    page_->_audiencePlaying = false;
    page_->_audienceBuffering = true;
    page_->_audienceError = false;
    page_->_audienceQuickRecovery = true;
    emit page_->changed();
}

QCoro::Task<void> VoiceRoomPlayerRecovery::onInterruption(bool ended, bool shouldResume)
{
    if (!page_ || !listeningLive())
        co_return;
    const QString url = page_->_resolvedHlsUrl();
    if (url.isEmpty())
        co_return;
    QPointer<VoiceRoomPlayerRecovery> self(this);
    setInterrupted(true);
    if (!ended) {
        markRecovering();
        co_return;
    }
    Log::info(kAudioTag
        + QStringLiteral("recover after interruption, shouldResume=%1, hlsUrl=%2")
            .arg(shouldResume ? QStringLiteral("true") : QStringLiteral("false"), url));
    markRecovering();
    if (!co_await clockDelay(kSettleMs))
        co_return;
    if (!self)
        co_return;
    if (!page_ || !page_->mounted()) {
        setInterrupted(false);
        co_return;
    }
    // The host readies its audio session for playback unless the conference
    // audio holds it; whatever it answers, the restart goes ahead.
    if (!page_->_conferenceAudioOn && page_->native()) {
        co_await page_->native()->invoke(QStringLiteral("prepareLivePlaybackAudio"));
        if (!self)
            co_return;
    }
    setInterrupted(false);
    if (!page_ || !page_->mounted())
        co_return;
    const bool restarted = restart_ && restart_();
    if (!restarted) {
        Log::info(kAudioTag + QStringLiteral("restartFromLiveEdge failed immediately"));
        page_->_hardRebuildAudienceAudioPlayer(true);
        co_return;
    }
    Log::info(kAudioTag + QStringLiteral("restartFromLiveEdge called, verifying in 8s..."));
    page_->_audienceQuickRecovery = false;
    if (!co_await clockDelay(kVerifyMs))
        co_return;
    if (!self || !page_ || !page_->mounted() || !listeningLive())
        co_return;
    if (page_->_audiencePlaying) {
        Log::info(kAudioTag + QStringLiteral("restartFromLiveEdge confirmed playing"));
        co_return;
    }
    Log::info(kAudioTag + QStringLiteral("restartFromLiveEdge: no audio after 8s, falling back to full rebuild"));
    page_->_hardRebuildAudienceAudioPlayer(true);
}

} // namespace voiceroom
