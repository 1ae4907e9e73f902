#pragma once
// The host's screen for meetings: runs the module's meeting screens in an
// engine of its own (entry "meetingMain") and serves "com.oru.chat/meeting":
// the local user, conference launches through MeetingHelper, meeting deletion
// through MeetingAPIManager, closing, the live push hand-off and native HLS
// watching, the live playback audio session, voice rooms and this host's own
// voice-room audio conference, a floating voice-room mini window, keeping the
// screen on and the tab bar's refresh. It calls back into the module with
// "onVoiceRoomEvent", "miniWindowTapped" and (through the base) "onBackPressed".
//
// Channel handlers answer first and queue screen work to the main queue.
// Conference events may come from another thread; they hop to the main queue
// before anything is sent to the module. The live push (and with it the
// camera and microphone) and the voice-room conference end with the host.
#include "app/BaseVeneerViewController.h"
#include "meeting/conference/ConferaMeetEventDelegate.h"
#include "meeting/conference/ConferaMeetManager.h"
#include "meeting/meeting/MeetingMiniWindowView.h"

#include <QPointer>

class LiveHlsWatcher;
class LivePlaybackAudio;
class LiveStreamHandoff;

class MeetingVeneerViewController : public BaseVeneerViewController, public ConferaMeetEventDelegate {
    Q_OBJECT
public:
    static constexpr int kEntryType = 7;
    static constexpr qint64 kVoiceRoomReleaseDelayMs = 500;
    static constexpr int kMiniWindowEdge = 8;

    static MeetingVeneerViewController* createDefault();
    explicit MeetingVeneerViewController(QObject* parent = nullptr);
    ~MeetingVeneerViewController() override;

    // Installs the screen in the host's router (ViewControllerFactory).
    static void install();

    ConferaMeetManager* voiceRoomManager() const { return voiceRoomManager_; }
    bool voiceRoomConferaMuted() const { return voiceRoomConferaMuted_; }
    MeetingMiniWindowView* voiceRoomMiniWindowView() const { return voiceRoomMiniWindowView_; }
    LiveStreamHandoff* liveStream() const { return live_; }
    LiveHlsWatcher* hlsWatcher() const { return hlsWatcher_; }

    QVariantMap handleGetUserInfo() const;
    void joinVoiceRoomAudio(ViewController* presenter, const QString& roomId, bool isHost);
    void showVoiceRoomMiniWindowWithTitle(const QString& title, bool isListener, bool nativeAudioActive, bool isLive);
    void hideVoiceRoomMiniWindow();
    void voiceRoomMiniWindowTapped();
    void voiceRoomMiniWindowPanned(const QPoint& translation);
    void refreshBottomNavFromMeetingContext();

    // ConferaMeetEventDelegate (of the voice-room audio conference)
    void onAudioMutedChanged(bool muted) override;
    void onConferenceTerminated(const QString& url) override;

protected:
    void viewDidLoad() override;
    bool handleCustomMethodCall(const veneer::MethodCall& call, veneer::MethodReply& reply) override;

private:
    void handleLaunchMeeting(const QVariantMap& args, veneer::MethodReply& reply);
    void handleDeleteMeeting(const QVariantMap& args, veneer::MethodReply& reply);
    void handleClose(veneer::MethodReply& reply);
    void sendVoiceRoomEvent(const QVariantMap& event);
    ViewController* presentingScreen();
    void releaseVoiceRoomManager();

    LiveStreamHandoff* live_ = nullptr;
    LivePlaybackAudio* playbackAudio_ = nullptr;
    LiveHlsWatcher* hlsWatcher_ = nullptr;
    QPointer<ConferaMeetManager> voiceRoomManager_;
    bool voiceRoomConferaMuted_ = false;
    QPointer<MeetingMiniWindowView> voiceRoomMiniWindowView_;
};
