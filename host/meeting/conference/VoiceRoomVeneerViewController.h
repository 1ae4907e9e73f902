#pragma once
// The voice room's screen host: runs the module's voice-room screen (entry
// "voiceRoomMain") in a window of its own above the main window, serves the
// channel "com.oru.chat/voiceroom", carries the room's conference audio
// through its own conference manager in voice-room mode, and reports the
// conference to the screen as "onVoiceRoomEvent". One voice room at a time:
// the class keeps the open one and its window. It can shrink to a floating
// mini window over the main window. Main thread only, except where the
// conference delivers its events (they hop to the main queue before a channel
// event goes out).
#include "app/BaseVeneerViewController.h"
#include "meeting/conference/ConferaMeetEventDelegate.h"
#include "meeting/conference/VoiceRoomMiniCard.h"
#include "os/NotificationCenter.h"

#include <QPointer>
#include <QVariantMap>
#include <optional>

class ApplicationWindow;
class ConferaMeetManager;
class VoiceRoomMiniWindow;

class VoiceRoomVeneerViewController : public BaseVeneerViewController, public ConferaMeetEventDelegate {
    Q_OBJECT
public:
    static constexpr int kEntryType = 23;
    static constexpr const char* kChannel = "com.oru.chat/voiceroom";
    static constexpr qint64 kReleaseDelayMs = 500;
    static constexpr qint64 kMinimizeDebounceMs = 800;
    static constexpr qint64 kResumeDelayMs = 600;

    explicit VoiceRoomVeneerViewController(QObject* parent = nullptr);
    ~VoiceRoomVeneerViewController() override;

    // Class operations.
    static VoiceRoomVeneerViewController* currentInstance();
    static bool isActive();
    static void openWithData(const QVariantMap& data, ViewController* from = nullptr);
    static void closeIfActive();
    static void restoreFromMiniWindow();
    static void showMiniWindowWithTitle(
        const QString& title, bool isListener, bool nativeAudioActive, bool isLive, const QString& hostAvatarUrl);
    static void hideMiniWindow();
    static void miniWindowTapped();
    static void miniWindowPanned(const QPoint& translation);
    static ApplicationWindow* voiceRoomWindow();
    static VoiceRoomMiniWindow* miniWindow();
    // The main window the room returns to: the application delegate's, else
    // the first shown window at the normal level.
    static ApplicationWindow* mainWindow();

    std::optional<QVariantMap> initialData;
    ConferaMeetManager* voiceRoomManager() const { return voiceRoomManager_; }
    bool voiceRoomConferaMuted() const { return voiceRoomConferaMuted_; }

    void cleanupVoiceRoomSession();
    void prepareLivePlaybackAudioSession();
    void registerAudioSessionNotifications();
    void handleAudioInterruption(const Notification& notification);
    void handleMinimize(const QVariantMap& args);

    StatusBarStyle preferredStatusBarStyle() const override { return StatusBarStyle::LightContent; }

    // ConferaMeetEventDelegate
    void onConferenceJoined(const QString& url) override;
    void onConferenceTerminated(const QString& url) override;
    void onParticipantJoinedWithInfo(const QString& participantId, const QString& jwtId, const QString& email,
        const QString& displayName, bool audioMuted) override;
    void onParticipantLeft(const QString& participantId) override;
    void onAudioMutedChanged(bool muted) override;
    void onDominantSpeakerChanged(const QString& participantId) override;
    void onAudioLevelsChanged(const QString& levelsJson) override;

protected:
    void viewDidLoad() override;
    bool handleCustomMethodCall(const veneer::MethodCall& call, veneer::MethodReply& reply) override;

private:
    QVariantMap handleGetUserInfo() const;
    void handleLaunchMeeting(const QVariantMap& args, veneer::MethodReply& reply);
    void joinVoiceRoomAudio(const QString& roomId, bool isHost);
    void handleGetParticipants(veneer::MethodReply& reply);
    void handleMuteParticipant(const QVariantMap& args, veneer::MethodReply& reply);
    void handleKickParticipant(const QVariantMap& args, veneer::MethodReply& reply);
    // Whether the local user hosts the room this screen was opened for.
    bool localUserHostsRoom() const;
    void sendEvent(const QVariantMap& event);
    // From a conference callback: the event goes out from the main queue.
    void sendEventOnMain(const QVariantMap& event);
    void releaseManagerLater(bool thenPrepareAudio);

    QPointer<ConferaMeetManager> voiceRoomManager_;
    bool voiceRoomConferaMuted_ = false;
    NotificationCenter::Token interruptionToken_ = 0;
};
