#pragma once
// The Mine tab's screen host (entry 3, "mineMain"). On the mine channel it
// serves the local user ("getUserInfo"), the help-desk page and the logout
// besides what its base serves. Its engine also runs the module's meeting pages, so the host also serves
// "com.oru.chat/meeting" and "com.oru.chat/live_stream_events" on the same
// engine, with a method set of its own: the local user and roster, meeting
// launches and deletion, an off-screen voice-room conference whose events go
// back as "onVoiceRoomEvent", the live push, native HLS watching and the live
// playback audio session. Main thread only.
#include "app/BaseVeneerViewController.h"
#include "meeting/conference/ConferaMeetEventDelegate.h"
#include "meeting/conference/ConferaMeetManager.h"
#include "meeting/live/LiveHlsWatcher.h"
#include "meeting/live/LivePlaybackAudio.h"
#include "meeting/live/LiveStreamHandoff.h"
#include "meeting/meeting/MeetingMiniWindowView.h"
#include "veneer/MethodChannel.h"

#include <QPointer>
#include <memory>
#include <optional>

class MineVeneerViewController : public BaseVeneerViewController, public ConferaMeetEventDelegate {
    Q_OBJECT
public:
    static constexpr int kEntryType = 3;
    static constexpr const char* kMeetingChannel = "com.oru.chat/meeting";
    static constexpr const char* kLogTag = "【我的-会议通道】";
    static constexpr qint64 kReleaseDelayMs = 500;
    static constexpr int kMineTabIndex = 4;

    static MineVeneerViewController* createDefault();
    explicit MineVeneerViewController(QObject* parent = nullptr);
    ~MineVeneerViewController() override;

    // Called once by createDefault: the live event channel and the meeting channel.
    void setupEmbeddedMeetingChannel();

    veneer::MethodChannel* vrChannel() { return vrChannel_ ? &*vrChannel_ : nullptr; }
    RtmpPublisher* mineLivePublisher() const { return live_ ? live_->rtmpPublisher() : nullptr; }
    bool hasMineLiveEventSink() const { return live_ && live_->hasLiveEventSink(); }
    ConferaMeetManager* vrManager() const { return vrManager_; }
    bool vrConferaMuted() const { return vrConferaMuted_; }
    LiveHlsWatcher* hlsWatcher() const { return hls_.get(); }

    void joinVoiceRoomAudio(ViewController* presenter, const QString& roomId, bool isHost);
    void prepareLivePlaybackAudioSession();
    void notifyVeneerLivePlaybackEvent(const QString& type, const QVariantMap& extra);
    void watchLiveStreamNative(const QString& hlsUrl, const QString& title);
    void showVoiceRoomMiniWindowWithTitle(const QString& title, bool isListener, bool nativeAudioActive, bool isLive);
    void hideVoiceRoomMiniWindow();
    void voiceRoomMiniWindowTapped();
    void voiceRoomMiniWindowPanned(const QPoint& translation);
    MeetingMiniWindowView* voiceRoomMiniWindowView() const { return voiceRoomMiniWindowView_; }

    // ConferaMeetEventDelegate (any thread)
    void onConferenceJoined(const QString& url) override;
    void onAudioMutedChanged(bool muted) override;
    void onDominantSpeakerChanged(const QString& participantId) override;
    void onAudioLevelsChanged(const QString& levels) override;
    void onConferenceTerminated(const QString& url) override;
    void onParticipantJoinedWithInfo(const QString& participantId, const QString& jwtId, const QString& email,
        const QString& displayName, bool audioMuted) override;
    void onParticipantLeft(const QString& participantId) override;

    // The mine channel's "getUserInfo": "uid", "nickname", "email" and
    // "avatarUrl" of the local IM user, each only when the user has it; empty
    // without a local user.
    static QVariantMap mineUserInfo();
    // The help-desk page: the vendor's chat widget loaded with the configured
    // snippet address ("helpDesk.snippetUrl", https or on the origin of
    // "helpDesk.baseUrl"), widget key
    // ("helpDesk.widgetKey", UUID form) and command function
    // ("helpDesk.commandFunction"); a value of the wrong form is left out.
    static QString helpDeskHtml();

protected:
    void viewDidLoad() override;
    bool handleCustomMethodCall(const veneer::MethodCall& call, veneer::MethodReply& reply) override;

private:
    void handleMeetingCall(const veneer::MethodCall& call, veneer::MethodReply reply);
    bool handleVoiceRoomCall(const veneer::MethodCall& call, veneer::MethodReply& reply);
    bool handleScreenCall(const veneer::MethodCall& call, veneer::MethodReply& reply);
    QVariantMap userInfo() const;
    void launchMeeting(const QVariantMap& args, veneer::MethodReply& reply);
    void deleteMeeting(const QVariantMap& args, veneer::MethodReply& reply);
    // Host-only commands of the voice room run only for the room's host.
    bool hostsVoiceRoom(const QString& command) const;
    void sendVoiceRoomEvent(const QVariantMap& event);
    // From any thread: sent on the main queue while the host lives.
    void postVoiceRoomEvent(const QVariantMap& event);
    ViewController* presenter();
    void openHelpDesk(veneer::MethodReply reply);
    void switchToTab(int index);
    void releaseVoiceRoomManager();

    QPointer<MeetingMiniWindowView> voiceRoomMiniWindowView_;
    std::optional<veneer::MethodChannel> vrChannel_;
    std::unique_ptr<LiveStreamHandoff> live_;
    std::unique_ptr<LiveHlsWatcher> hls_;
    std::unique_ptr<LivePlaybackAudio> playbackAudio_;
    QPointer<ConferaMeetManager> vrManager_;
    bool vrIsHost_ = false;
    // Written by conference callbacks on their own thread, read on the main queue.
    std::atomic<bool> vrConferaMuted_ = false;
};
