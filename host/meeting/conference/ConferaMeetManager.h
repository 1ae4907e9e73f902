#pragma once
// One conference: builds the join options from the user, the room and the
// host's settings, makes the conference view, and shows it full screen over
// the screen that started it (a meeting) or keeps it in an off-screen window
// (voice-room audio). It forwards the conference's events to its delegate and
// carries the commands, picture-in-picture and recording of a running
// conference. An instance is started once and released after cleanup().
//
// The conference SDK is reached through ConferenceBridge, whose library is
// opened with the first conference view; without it a start fails as a
// conference that ended at once.
//
// Class-level settings (server address, token model, conference token) are
// shared by every instance. The token is kept in memory only and never logged.
// Main thread only, unless an operation says otherwise.
#include "conference/ConferaMeetView.h"
#include "conference/ConferaMeetViewDelegate.h"
#include "conference/PiPViewCoordinator.h"
#include "conference/ScreenRecorder.h"
#include "meeting/conference/ConferaMeetEventDelegate.h"
#include "veneer/MethodReply.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <functional>
#include <optional>

class ApplicationWindow;
class ViewController;

class ConferaMeetManager : public QObject,
                           public conference::ConferaMeetViewDelegate,
                           public conference::PiPViewCoordinatorDelegate,
                           public conference::PreviewControllerDelegate {
    Q_OBJECT
public:
    static constexpr int kCloseButtonTag = 88881;
    // What a guest is told when the meeting asks for a token it does not have.
    static QString tokenRequiredText();

    explicit ConferaMeetManager(QObject* parent = nullptr);
    ~ConferaMeetManager() override;

    // Class-level settings.
    static void setServerUrl(const QString& url);
    static QString getServerUrl();
    // 0 no token needed, 1 token optional, 2 token required; other values turn
    // recording off. Starts from the setting "conference.tokenModel" (1).
    static void setTokenModel(int model);
    static int getTokenModel();
    // Trimmed; blank stores none.
    static void setMeetingToken(const std::optional<QString>& token);
    static std::optional<QString> getMeetingToken();

    // Not owned; cleared by cleanup().
    ConferaMeetEventDelegate* delegate() const { return delegate_; }
    void setDelegate(ConferaMeetEventDelegate* delegate) { delegate_ = delegate; }
    // One-shot switches for the next start.
    bool observerMode = false;
    bool voiceRoomMode = false;
    // The meeting's number, which the meeting screen shows to invite with.
    QString meetingNumber;

    // The start forms; each shorter one fills in the rest.
    void startMeeting(ViewController* presenter, const QString& roomName, const QString& userDisplayName);
    void startMeeting(ViewController* presenter, const QString& roomName, const QString& userDisplayName,
        const QString& userEmail, const QString& userAvatarUrl);
    void startMeeting(ViewController* presenter, const QString& roomName, const QString& meetingTitle,
        const QString& userDisplayName, const QString& userEmail, const QString& userAvatarUrl);
    void startMeeting(ViewController* presenter, const QString& roomName, const QString& meetingTitle,
        const QString& userDisplayName, const QString& userEmail, const QString& userAvatarUrl, bool enableCamera,
        bool enableMic);

    // The options a start would give the conference (also what it gave).
    // The options of the last start, without its token; whether one went with them.
    conference::ConferaMeetConferenceOptions lastOptions() const { return lastOptions_; }
    bool lastOptionsHadToken() const { return lastOptionsHadToken_; }

    // Commands.
    void endMeeting();
    void endConferenceForAll();
    void setAudioMuted(bool muted);
    // A channel's "setAudioMuted": with a conference, its microphone goes to
    // `muted`, the answer is null and true is returned; without one nothing
    // changes and the answer is the error "NO_CONFERENCE", so that a page
    // never shows a live microphone as muted.
    static bool answerAudioMuted(ConferaMeetManager* manager, bool muted, const veneer::MethodReply& reply);
    void setVideoMuted(bool muted);
    void muteParticipant(const QString& participantId);
    void kickParticipant(const QString& participantId);
    void retrieveParticipantsInfo(std::function<void(const QVariantList&)> completion);
    void sendChatMessage(const QString& message, const QString& to = QString());
    void showConferaUI();
    void hideConferaUI();
    void dismissForVoiceRoomMode();
    void dismissMeetingViewController();
    void cleanup();
    void veskLocalRecordingStart(const QVariant& ignored = QVariant());
    void veskLocalRecordingStop(const QVariant& ignored = QVariant());
    static ViewController* topmostViewController();
    static ApplicationWindow* getKeyWindow();

    // State.
    conference::ConferaMeetView* conferaMeetView() const { return conferaMeetView_; }
    conference::PiPViewCoordinator* pipViewCoordinator() const { return pipViewCoordinator_; }
    ViewController* meetingViewController() const { return meetingViewController_; }
    ViewController* presentingParentVC() const { return presentingParentVC_; }
    bool isInPiPMode() const { return isInPiPMode_; }
    ApplicationWindow* vrWindow() const { return vrWindow_; }
    QString currentRoomName() const { return currentRoomName_; }

    // conference::ConferaMeetViewDelegate
    void conferenceWillJoin(const QVariantMap& data) override;
    void conferenceJoined(const QVariantMap& data) override;
    void conferenceTerminated(const QVariantMap& data) override;
    void participantJoined(const QVariantMap& data) override;
    void participantLeft(const QVariantMap& data) override;
    void audioMutedChanged(const QVariantMap& data) override;
    void dominantSpeakerChanged(const QVariantMap& data) override;
    void audioLevelChanged(const QVariantMap& data) override;
    void readyToClose(const QVariantMap& data) override;
    void enterPictureInPicture(const QVariantMap& data) override;
    void recordingStatusChanged(const QVariantMap& data) override;
    // The conference view's own texts come from the app's catalogue.
    QString localizedText(const QString& key, const QString& fallback) const override;
    // conference::PiPViewCoordinatorDelegate
    void exitPictureInPicture() override;
    // conference::PreviewControllerDelegate
    void previewControllerDidFinish(conference::ScreenRecordingPreviewController* preview) override;

    // The audio-levels text the delegate gets: compact JSON of a list or map,
    // a text as it is, "[]" for anything else.
    static QString audioLevelsText(const QVariant& levels);

private:
    void cleanupPiP();
    void startPiPCoordinator(ApplicationWindow* keyWindow);
    void adoptAsChild(ViewController* root, ApplicationWindow* keyWindow);
    void showRecordingStoppedNotice();

    ConferaMeetEventDelegate* delegate_ = nullptr;
    QPointer<conference::ConferaMeetView> conferaMeetView_;
    QPointer<conference::PiPViewCoordinator> pipViewCoordinator_;
    QPointer<ViewController> meetingViewController_;
    QPointer<ViewController> presentingParentVC_;
    bool isInPiPMode_ = false;
    QPointer<ApplicationWindow> vrWindow_;
    QString currentRoomName_;
    conference::ConferaMeetConferenceOptions lastOptions_;
    bool lastOptionsHadToken_ = false;
};

// The microphone of the meeting the user is in (MeetingHelper's current
// conference, not a voice room's): its state and each change, for what
// follows the host's mute (the meeting's live push). Main thread only.
class MeetingMicrophone : public QObject {
    Q_OBJECT
public:
    static MeetingMicrophone& instance();
    // Muted now; none while no meeting runs.
    static std::optional<bool> mutedNow();

signals:
    void mutedChanged(bool muted);
};
