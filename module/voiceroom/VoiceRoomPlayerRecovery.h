#pragma once
// How a listener's player gets back on its feet: after a playback error the
// player is rebuilt at most three times, 5, 10 and 15 s after the errors,
// while the listener is in a live room and nothing plays (any playing resets
// the count); after an audio interruption the stream is restarted from its
// live edge, and rebuilt when that fails or stays silent for 8 s.
#include "os/Timer.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>

namespace voiceroom {

class VoiceRoomAudioPlayback;
class VoiceRoomPageState;

class VoiceRoomPlayerRecovery : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxRetries = 3;
    static constexpr qint64 kRetryStepMs = 5000;
    static constexpr qint64 kSettleMs = 800;
    static constexpr qint64 kVerifyMs = 8000;

    // restart: starts the shared stream afresh; false when it could not.
    VoiceRoomPlayerRecovery(VoiceRoomPageState* page, std::function<bool()> restart = {}, QObject* parent = nullptr);

    // The room's shared playback: restarts go to it, and it learns while an
    // interruption is under way (so that it does not take the silence for a fault).
    void setSharedPlayback(VoiceRoomAudioPlayback* shared);

    // The player's report of its state.
    void onStateChanged(bool playing, bool buffering, bool error);
    // An audio interruption began (ended false) or ended.
    QCoro::Task<void> onInterruption(bool ended, bool shouldResume);

    int retryCount() const { return retryCount_; }
    bool retryPending() const { return retry_.isActive(); }
    bool interrupted() const { return interrupted_; }

private:
    void scheduleRetry();
    bool listeningLive() const;
    void markRecovering();
    void setInterrupted(bool on);

    QPointer<VoiceRoomPageState> page_;
    std::function<bool()> restart_;
    QPointer<VoiceRoomAudioPlayback> shared_;
    Timer retry_;
    int retryCount_ = 0;
    bool interrupted_ = false;
};

} // namespace voiceroom
