#pragma once
// One meeting of the meeting server: its status with a moving countdown or
// elapsed time, name and description, the info card, the host, the
// participants, the live stream section and the recordings; the join action
// under the status header, sharing, copying, refreshing and, for the host,
// deleting. The record refreshes every 10 s and the status texts every second.
// The route's result is true after a delete. Main thread only.
#include "meeting/MeetingDetailRules.h"
#include "meeting/api/MeetingApiService.h"
#include "meeting/api/MeetingInfo.h"
#include "os/Timer.h"
#include "shell/ShellContext.h"
#include "shell/TranslatedPage.h"
#include "veneer/MethodResponse.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace meeting {

namespace detaillists {
class FittedList;
}
namespace detailparts {
class TweenDot;
}

class MeetingDetailPage : public shell::TranslatedPage<QWidget> {
public:
    static inline const QString kMeetingChannel = QStringLiteral("com.oru.chat/meeting");
    static inline const QString kLiveEvents = QStringLiteral("com.oru.chat/live_stream_events");
    static constexpr qint64 kRefreshMs = 10000;
    static constexpr qint64 kStreamWaitMs = 120000;
    static constexpr qint64 kStreamPollMs = 3000;

    MeetingDetailPage(
        voiceroom::MeetingInfo meeting, QString userId, QString nickname, QString avatar, QWidget* parent = nullptr);
    ~MeetingDetailPage() override;

    const voiceroom::MeetingInfo& meeting() const { return _meeting; }
    bool isHost() const;
    const std::optional<voiceroom::StreamInfo>& streamInfo() const { return streamInfo_; }

    QCoro::Task<void> _refreshMeetingDetail();
    QCoro::Task<void> _loadRecordings();

protected:
    void retranslate() override;

private:
    MeetingStatus status() const;
    void build();
    void render();
    void renderParticipants();
    void renderLiveSection();
    void renderRecordings();
    void notify(const QString& text);
    QString t(const char* key) const;
    veneer::EngineContext* engine() const { return engine_.get(); }
    QCoro::Task<veneer::MethodResponse> callMeetingHost(QString method, QVariant arguments = {});

    void _shareMeeting();
    void _copyMeetingId();
    QCoro::Task<void> _showDeleteConfirm();
    QCoro::Task<void> _doDeleteMeeting();

    // Joining.
    void onPrimaryAction();
    QCoro::Task<bool> _ensureNoFloatingVoiceRoom();
    QCoro::Task<void> _joinMeeting();
    QCoro::Task<void> _doJoinMeeting(bool camera, bool microphone, std::optional<QString> password);
    QCoro::Task<void> _joinAsObserver();
    QCoro::Task<void> _openVoiceRoom();
    QString reportedNickname() const;

    // Live streaming.
    QCoro::Task<void> _startStream();
    // Ends the stream on the server and the host's push; `announce` says so to the user.
    QCoro::Task<void> _stopStream(bool announce = true);
    // The host's push reports on the live event channel while it runs: a
    // failure (no camera, no connection) ends the stream, so that the meeting
    // never claims a live stream that nobody pushes.
    void watchPushEvents();
    void stopWatchingPush();
    void onPushEvent(const QVariant& event);
    QCoro::Task<void> _watchLiveStream(QString hlsUrl);
    QCoro::Task<bool> _waitForStreamReady(QString meetingId);
    void _doPlayHls(const QString& hlsUrl);
    QString liveTitle() const;
    void openRecording(int position);

    voiceroom::MeetingInfo _meeting;
    const QString userId_;
    const QString nickname_;
    const QString avatar_;
    shell::EngineRef engine_;
    std::shared_ptr<voiceroom::MeetingApiService> api_;
    Timer refreshTimer_;
    Timer tickTimer_;
    bool deleting_ = false;
    QList<voiceroom::RecordingItem> recordings_;
    bool recordingsLoading_ = false;
    bool recordingsFailed_ = false;
    std::optional<voiceroom::StreamInfo> streamInfo_;
    bool starting_ = false;
    bool stopping_ = false;
    bool watchingPush_ = false;

    // Widgets.
    QLabel* title_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* share_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* statusIcon_ = nullptr;
    QLabel* statusText_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* description_ = nullptr;
    QPushButton* primary_ = nullptr;
    QLabel* endedBox_ = nullptr;
    QLabel* infoTitle_ = nullptr;
    QLabel* idLabel_ = nullptr;
    QLabel* idValue_ = nullptr;
    QPushButton* copyId_ = nullptr;
    QLabel* startLabel_ = nullptr;
    QLabel* startValue_ = nullptr;
    QLabel* durationLabel_ = nullptr;
    QLabel* durationValue_ = nullptr;
    QWidget* passwordRow_ = nullptr;
    QLabel* passwordLabel_ = nullptr;
    QLabel* passwordValue_ = nullptr;
    QLabel* hostTitle_ = nullptr;
    QHBoxLayout* hostRow_ = nullptr;
    QWidget* hostAvatar_ = nullptr;
    QString hostAvatarShown_;
    QLabel* hostName_ = nullptr;
    QLabel* hostChip_ = nullptr;
    QLabel* participantsTitle_ = nullptr;
    QLabel* participantCount_ = nullptr;
    QPushButton* refreshParticipants_ = nullptr;
    QLabel* noParticipants_ = nullptr;
    detaillists::FittedList* participantList_ = nullptr;
    QWidget* liveSection_ = nullptr;
    detailparts::TweenDot* liveDot_ = nullptr;
    bool liveDotSet_ = false;
    QLabel* liveTitle_ = nullptr;
    QLabel* liveBadge_ = nullptr;
    QPushButton* startStream_ = nullptr;
    QPushButton* stopStream_ = nullptr;
    QPushButton* copyPush_ = nullptr;
    QWidget* pushBox_ = nullptr;
    QLabel* pushLabel_ = nullptr;
    QLabel* pushText_ = nullptr;
    QPushButton* watch_ = nullptr;
    QPushButton* observer_ = nullptr;
    QPushButton* webFallback_ = nullptr;
    QLabel* liveNotStarted_ = nullptr;
    QLabel* recordingsTitle_ = nullptr;
    QPushButton* refreshRecordings_ = nullptr;
    QLabel* recordingsLoadingLabel_ = nullptr;
    QLabel* noRecordings_ = nullptr;
    QWidget* recordingsFailedView_ = nullptr;
    detaillists::FittedList* recordingList_ = nullptr;
    QPushButton* delete_ = nullptr;
    QList<voiceroom::Participant> shownParticipants_;
    bool participantsShown_ = false;
};

} // namespace meeting
