#pragma once
// One audience player bar: plays the room's HLS stream on the shared playback
// (VoiceRoomAudioPlayback), with a retry schedule for failed starts and three
// watchdogs (buffering too long, "playing" without progress, progress that
// stops) that rebuild the player. Every asynchronous step carries an operation
// number and gives up silently once it is stale. The bar's look is the
// screen's; it reads isPlaying/isLoading/hasError/weakNetwork.
#include "VoiceRoomAudioPlayback.h"
#include "os/Timer.h"

#include <QCoroTask>
#include <QObject>
#include <functional>

namespace voiceroom {

class VoiceRoomAudioPlayerBar : public QObject {
    Q_OBJECT
public:
    struct Timings {
        qint64 startupWaitMs = 3000;
        qint64 playAcceptMs = 8000;
        qint64 bufferWatchdogMs = 12000;
        qint64 silenceWatchdogMs = 5000;
        qint64 stallCheckMs = 2000;
        qint64 stallPlayingMs = 5000;
        qint64 stallBufferingMs = 10000;
        QList<qint64> retryDelaysMs { 1500, 2000, 2000, 3000, 3000, 3000 };
        qint64 longRetryMs = 30000;
    };
    using StateCallback = std::function<void(bool isPlaying, bool isLoading, bool hasError)>;

    VoiceRoomAudioPlayerBar(VoiceRoomAudioPlayback* shared, QString hlsUrl, bool quickRecovery, bool alreadyLive,
        StateCallback onStateChanged, Timings timings, QObject* parent = nullptr);
    VoiceRoomAudioPlayerBar(VoiceRoomAudioPlayback* shared, QString hlsUrl, bool quickRecovery, bool alreadyLive,
        StateCallback onStateChanged, QObject* parent = nullptr)
        : VoiceRoomAudioPlayerBar(
              shared, std::move(hlsUrl), quickRecovery, alreadyLive, std::move(onStateChanged), Timings(), parent)
    {
    }
    ~VoiceRoomAudioPlayerBar() override;

    bool isPlaying() const { return isPlaying_; }
    bool isLoading() const { return isLoading_; }
    bool hasError() const { return hasError_; }
    bool weakNetwork() const { return weakNetwork_; }
    int retryCount() const { return retryCount_; }
    bool ownsSharedPlayback() const { return shared_ && shared_->sharedOwnerId == instanceOwnerId_; }
    // The retry link of the bar.
    QCoro::Task<void> reload();
    void onAppPaused();
    void onAppResumed();

    static bool shouldHardRecreate(const QString& error);

private:
    QCoro::Task<void> initPlayer(QString url);
    QCoro::Task<bool> startAudioOnlyPlayback(QString url, int op, bool allowReuseExisting);
    QCoro::Task<void> rebuildForStall(int op, QString url);
    static QCoro::Task<void> reinitAfterRecovery(QPointer<VoiceRoomAudioPlayerBar> bar);
    void scheduleRetry(int op);
    void scheduleBufferWatchdog(const QString& url, int op);
    void scheduleSilenceWatchdog(const QString& url, int op);
    void clearSilenceWatchdog();
    int beginOperation(bool claim);
    void claimSharedOwnership();
    bool isOperationCurrent(int op, const QString& url) const;
    bool isOperationRelevantAfterReset(int op, const QString& url) const;
    void subscribe();
    void onPlayerStateChanged();
    void syncFromSharedState();
    void notify();

    QPointer<VoiceRoomAudioPlayback> shared_;
    QString hlsUrl_;
    bool quickRecovery_;
    bool alreadyLive_;
    StateCallback onStateChanged_;
    Timings timings_;

    int instanceOwnerId_ = 0;
    bool isPlaying_ = false;
    bool isLoading_ = false;
    bool hasError_ = false;
    bool weakNetwork_ = false;
    bool isStarting_ = false;
    std::optional<QString> currentUrl_;
    int retryCount_ = 0;
    int operationSerial_ = 0;
    bool disposed_ = false;
    bool recreateBeforeRetry_ = false;
    std::optional<qint64> backgroundedAt_;
    Timer retryTimer_;
    Timer bufferWatchdog_;
    Timer silenceWatchdog_;
    Timer stallCheck_;
    QMetaObject::Connection stateConnection_;
    QMetaObject::Connection statusConnection_;
    QMetaObject::Connection errorConnection_;
};

} // namespace voiceroom
