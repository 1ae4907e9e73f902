#pragma once
// The audio session for the module's own live player: "prepareLivePlaybackAudio"
// puts it into playback (mix with others), retries when the system refuses
// (at most five attempts, 300, 600, 900 and 1200 ms apart), repairs it 0.5 s
// later when another part of the app changed it, and reports interruptions
// through the notify callback as "livePlaybackInterrupted" and
// "livePlaybackInterruptionEnded" {"source": "ios_interruption", "shouldResume"}.
// Each screen host that serves these methods has one. Main thread only.
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

class LivePlaybackAudio : public QObject {
    Q_OBJECT
public:
    using Notify = std::function<void(const QString& type, const QVariantMap& extra)>;

    static constexpr int kMaxRetryAttempt = 3;
    static constexpr qint64 kRetryStepMs = 300;
    static constexpr qint64 kOverrideCheckMs = 500;
    static constexpr qint64 kResumeDelayMs = 600;

    LivePlaybackAudio(QString logTag, Notify notify, QObject* parent = nullptr);
    ~LivePlaybackAudio() override;

    void prepareLivePlaybackAudioSession();
    void prepareLivePlaybackAudioSessionWithRetry(int attempt);
    // Observes the system's interruption notice, once however often it is called.
    void registerLivePlaybackAudioSessionNotifications();
    void unregisterLivePlaybackAudioSessionNotifications();
    void handleLivePlaybackAudioInterruption(const QVariantMap& userInfo);

private:
    void retry(int attempt);
    void checkOverride();

    QString tag_;
    Notify notify_;
};
