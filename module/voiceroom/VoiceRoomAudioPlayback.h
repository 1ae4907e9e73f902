#pragma once
// The audience's HLS playback of a voice room: ONE media player shared by
// every player bar of the room, so that a bar rebuilt for the same address
// takes over a healthy playback instead of restarting it. The bar that began
// the newest claiming operation owns the playback; the others only mirror it.
// The room owns one of these (never a process-wide one: every engine is its
// own instance of the module).
#include "VoiceRoomAudience.h"
#include "VoiceRoomNative.h"
#include "media/MediaPlayer.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

namespace voiceroom {

class VoiceRoomAudioPlayback : public QObject, public VoiceRoomAudience {
    Q_OBJECT
public:
    // native: where "prepareLivePlaybackAudio" goes (may be null).
    explicit VoiceRoomAudioPlayback(VoiceRoomNative* native = nullptr, QObject* parent = nullptr);
    ~VoiceRoomAudioPlayback() override;

    media::MediaPlayer* player();
    QCoro::Task<void> destroySharedPlayback(bool clearSource = true) override;
    QCoro::Task<void> forceReinitFromNetworkRecovery() override;
    void markExiting() override { sharedExiting = true; }
    // Restarts at the live edge after an interruption; false when nothing could be played.
    bool restartFromLiveEdge();
    // Single flight, and at most once per 2 s after a success.
    QCoro::Task<void> preparePlaybackAudioSession();
    // Playing with progress within 4 s (plus the time away), or starting or
    // buffering for at most 2 s (4 s once progress was seen).
    bool looksHealthy(const QString& url, qint64 bgCompensationMs = 0) const;

    // Shared state, as the bars read and write it.
    std::optional<QString> sharedUrl;
    int sharedOwnerId = 0;
    int ownerIdCounter = 0;
    bool sharedPlaying = false;
    bool sharedBuffering = false;
    bool sharedError = false;
    bool sharedStarting = false;
    std::optional<qint64> sharedStateChangedAt;
    std::optional<qint64> sharedLastProgressAt;
    bool sharedResetting = false;
    bool sharedSubscriptionsReady = false;
    bool playbackInterrupted = false;
    // The room is being left: no restart, and an ended stream is nobody's news.
    bool sharedExiting = false;
    std::function<void()> ownerOnPlaybackConfirmed;
    std::function<QCoro::Task<void>()> ownerForceReinit;

    void markState(bool playing, bool buffering, bool error, bool starting);
    // Installs the position listener on the current player once.
    void ensureSubscriptions();

signals:
    // A new player replaced the old one; bars subscribe to it again.
    void playerReplaced();

private:
    void makePlayer();

    VoiceRoomNative* native_;
    media::MediaPlayer* player_ = nullptr;
    std::optional<qint64> audioPreparedAt_;
    bool preparing_ = false;
};

} // namespace voiceroom
