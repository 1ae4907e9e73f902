#pragma once
// The state of one open voice room and everything that keeps it current: the
// snapshot loads and the roles derived from them, the room WebSocket and its
// events, the floating notices and chat system lines, the conference audio
// sync with the native side, and the leaving of seats and the room. No
// widgets: the room's screen draws from these fields and is told of every
// change through changed(); texts for a snack bar arrive through message().
//
// Room events are taken only from the socket of this room: frames of an older
// socket, and frames that name another meeting, are dropped. Reconnects back
// off up to 30 s and stop after kMaxWsReconnectAttempts failures in a row
// (the 12 s snapshot reload keeps the room current meanwhile); a return to
// the foreground starts them again.
#include "ValueNotifier.h"
#include "VoiceRoomAudience.h"
#include "VoiceRoomGift.h"
#include "VoiceRoomGiftQueue.h"
#include "VoiceRoomNative.h"
#include "meeting/api/MeetingApiService.h"
#include "meeting/api/MeetingInfo.h"
#include "meeting/api/VoiceRoomRecords.h"
#include "os/Timer.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <memory>
#include <optional>

class WebSocket;

namespace voiceroom {

struct VoiceRoomConferaParticipantInfo {
    QString participantId;
    QString jwtId;
    QString displayName;
    QString name;
    QString email;
    bool audioMuted = false;

    static VoiceRoomConferaParticipantInfo fromMap(const QVariantMap& map);
    // Background-music and bridge bots, and participants with nothing but an id.
    bool isSystemBot() const;
};

// A confirmation the room asks of its screen before an action with effects.
struct VoiceRoomDialog {
    enum class Accent { Pink, Red, Blue, Green };
    enum class Kind { Action, Kick };
    Kind kind = Kind::Action;
    Accent accent = Accent::Pink;
    QString icon; // a short glyph for the badge
    QString title;
    QString message; // Kick: the guest's name
    QString confirmLabel;
    bool destructive = false;
    QString hint;
};

// The screen's side of the confirmations: true only when the person confirmed.
class VoiceRoomPrompter {
public:
    virtual ~VoiceRoomPrompter() = default;
    virtual QCoro::Task<bool> confirm(VoiceRoomDialog dialog) = 0;
};

class VoiceRoomPageState : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kSnapshotIntervalMs = 12000;
    static constexpr qint64 kDefaultHlsDelayMs = 15000;
    static constexpr int kMaxWsReconnectAttempts = 10;
    static constexpr qint64 kWsPingIntervalMs = 20000;
    static constexpr qint64 kWsConnectTimeoutMs = 8000;

    struct Args {
        MeetingInfo meeting;
        QString userId;
        QString nickname;
        QString avatar;
        QString apiBaseUrl; // empty: the configured one
        QString authToken; // sent to the meeting server when given
    };

    VoiceRoomPageState(
        Args args, VoiceRoomNative* native, VoiceRoomAudience* audience = nullptr, QObject* parent = nullptr);
    ~VoiceRoomPageState() override;

    // Start-up and disposal of the page (the room screen calls them).
    void start();
    void dispose();
    bool mounted() const { return mounted_; }
    VoiceRoomNative* native() const { return native_; }
    // The listener's playback, when the page was given one.
    VoiceRoomAudience* audience() const { return audience_; }

    // Roles, derived from the last snapshot on every use.
    bool _isHost() const;
    bool _isSpeaker() const;
    bool _isListener() const { return !_isHost() && !_isSpeaker(); }
    bool _isLive() const;
    std::optional<VoiceRoomSeat> _mySeat() const;
    QString _myId() const { return userId_; }
    QString meetingId() const { return args_.meeting.meetingId.value_or(QString()); }

    // Snapshot, seats and exit.
    QCoro::Task<void> _loadSnapshot();
    void _scheduleSnapshotRefresh(qint64 delayMs = 0);
    // False when the server kept the seat (the conference audio is left all the same).
    QCoro::Task<bool> _leaveSeat();
    // The speaker's own tap: a seat the server keeps is told.
    QCoro::Task<void> _leaveSeatTapped();
    QCoro::Task<void> _exitVoiceRoom();
    void _applyRankingFromSnapshot(ValueNotifier<QList<GiftRanking>>& ranking, const QList<GiftRanking>& rows);
    void _addCoinsToRanking(ValueNotifier<QList<GiftRanking>>& ranking, const QString& userId, const QString& nickname,
        const QString& avatar, qint64 coins, bool isHost);
    QCoro::Task<void> _refreshMyCoins(bool silent = false);
    void _updateUserInfoCache(const VoiceRoomSnapshot& snapshot);
    QString _resolveAvatarUrl(const QString& userId) const;
    std::optional<QString> _tryResolveNicknameStrict(const QString& userId) const;
    QList<VoiceRoomGiftRecipient> _buildGiftRecipients(const VoiceRoomSnapshot& snapshot) const;

    // The room WebSocket.
    std::optional<QUrl> _voiceRoomWsUri() const;
    QCoro::Task<void> _connectVoiceRoomWs(bool force = false);
    void _scheduleWsReconnect();
    void _startWsHealthTimer();
    void _stopWsHealthTimer();
    QCoro::Task<void> _closeVoiceRoomWs();
    void _handleVoiceRoomWsData(const QByteArray& frame);
    static qint64 wsReconnectBaseDelay(int attempts);

    // Notices and chat system lines.
    void _injectSystemMessage(const QString& event, const QJsonValue& payload);
    void _scheduleDeferredSystemMessage(const QString& userId, const QString& action);
    void _appendSystemMessage(const QString& userId, const QString& nickname, const QString& action);
    void _pushOverlaySystemMessage(const QString& text);
    void _startSystemMsgCleanupTimer();
    void _addChatSystemMessage(const QString& text);
    static QString systemActionFor(const QString& event, const QJsonValue& payload);

    // Conference audio.
    QCoro::Task<void> _refreshConferaParticipants(bool force = false);
    std::optional<QString> _userIdForPid(const QString& participantId) const;
    void _applyDominantSpeaker(const QString& participantId);
    void _startAudioDecayTimer();
    void _stopAudioDecayTimer();
    void _stopConferaSyncTimer() { conferaSyncTimer_.stop(); }
    void _startSpeakerHeartbeat();
    void _stopSpeakerHeartbeat() { speakerHeartbeatTimer_.stop(); }
    QCoro::Task<void> _handleSilentConferaExit();
    QCoro::Task<void> _syncMuteStateFromNative();
    // Takes the conference's own mute state and reports it for the user's seat.
    QCoro::Task<void> _applySelfMute(bool muted);
    QCoro::Task<void> _toggleMuteSelf();
    bool _canControlSelfMute() const { return _isHost() || _mySeat().has_value(); }
    void _enterAudio(bool resetRetry = true);
    QCoro::Task<void> _retryEnterAudioIfNeeded(QString message);
    void _reportJoinIfListener();
    void onAppResumed();
    // The native side reports that this device joined the conference audio.
    void onConferenceJoined();

    // Native calls into the room ("onBackPressed", "onVoiceRoomEvent"); the
    // answer goes back to the host (null for other methods).
    QCoro::Task<QVariant> _onNativeMethodCall(QString method, QVariant arguments);
    void _markConferaSessionActiveFromNativeSignal();
    void _startConferaSyncTimer();
    QCoro::Task<void> _performConferaSync();
    void _kickIntruders(const QStringList& userIds);
    void _applyAudioLevelsBatch(const QString& json);
    std::optional<VoiceRoomConferaParticipantInfo> _participantInfoForSeat(
        const std::optional<VoiceRoomSeat>& seat) const;
    static QString _normConferaKey(const QString& text) { return text.trimmed().toLower(); }
    bool _seatMutedByConfera(const std::optional<VoiceRoomSeat>& seat) const;
    // False when neither the conference nor the server took the speaker off.
    QCoro::Task<bool> _kickSpeaker(QString userId);
    QCoro::Task<void> _confirmAndShowConferaUI();
    static QString developerUserId();

    // Starting and stopping the room (host).
    QCoro::Task<void> _startRoom();
    QCoro::Task<void> _autoStartStreamAfterJoin();
    QCoro::Task<void> _stopRoom();
    void _reconnectHostAudio();

    // Host controls and speaker requests.
    QCoro::Task<void> _toggleChatMuted();
    QCoro::Task<void> _clearAllMessages();
    QCoro::Task<void> _confirmKickSpeaker(VoiceRoomSeat seat);
    QCoro::Task<void> _muteUser(QString userId);
    QCoro::Task<void> _applyToSpeak();
    QCoro::Task<void> _cancelApply();
    QCoro::Task<void> _approveRequest(QString userId);
    QCoro::Task<void> _rejectRequest(QString userId);

    // Leaving, minimising and the seat grid's inputs.
    QCoro::Task<void> _handleBackRequest() { return _minimizeVoiceRoom(); }
    QCoro::Task<void> _minimizeVoiceRoom();
    QCoro::Task<void> _confirmAndExitVoiceRoom();
    QString _hostAvatarUrl() const;
    QString roomTitle() const;
    bool _hostInMeeting() const;
    bool _isHostAudioConnecting() const;
    const MeetingInfo& meeting() const { return args_.meeting; }
    QString nickname() const { return nickname_; }
    QString avatar() const { return avatar_; }
    void setPrompter(std::shared_ptr<VoiceRoomPrompter> prompter) { prompter_ = std::move(prompter); }
    // Runs a refresh of the host's open action sheet after every change.
    std::function<void()> _hostMoreSheetRefresh;
    qint64 _nowMs = 0;
    bool _togglingChatMute = false;
    bool _clearingMessages = false;
    bool _bgmActionBusy = false;
    std::optional<qint64> _lastMinimizeAt;
    std::optional<qint64> _lastAudioLevelReportAt;
    bool joiningTimerRunning(const QString& userId) const { return _joiningTimeouts.contains(userId); }

    // The audience player, page side.
    // The address a listener plays: the snapshot's, else the room's last known
    // one, else the meeting's (trimmed; empty when none).
    QString _resolvedHlsUrl() const;
    // The key of the listener's player bar while the page shows one (a
    // listener of a live room with an address, the player not torn down); a
    // new key replaces the bar with a new one.
    std::optional<QString> _audioPlayerKey() const;
    void _stopAudiencePlayback();
    QCoro::Task<void> _hardRebuildAudienceAudioPlayer(bool quickRecovery);
    QCoro::Task<void> _destroyAudiencePlaybackBeforeExit();

    // Page state read by the screen and by tests.
    MeetingApiService& api() { return *api_; }
    VoiceRoomGiftOverlayController& giftOverlayController() { return giftOverlayController_; }
    ValueNotifier<qint64> _myCoins { -1 };
    ValueNotifier<bool> _dailyClaimable { true };
    ValueNotifier<qint64> _coinRefreshTick { 0 };
    ValueNotifier<qint64> _totalVisitors { 0 };
    ValueNotifier<qint64> _totalGiftCoins { 0 };
    ValueNotifier<QList<GiftRanking>> _sentRanking { {} };
    ValueNotifier<QList<GiftRanking>> _receivedRanking { {} };
    // Coins the user's answered gifts took and others' gifts to the user
    // brought, since the page opened: a gift whose answer never came is told
    // from the wallet by what else moved it meanwhile.
    qint64 _giftCoinsSpent = 0;
    qint64 _giftCoinsReceived = 0;

    std::optional<VoiceRoomSnapshot> _snapshot;
    bool _loading = true;
    // No snapshot was ever read and the last load failed.
    bool _firstLoadFailed = false;
    bool _snapshotLoading = false;
    bool _snapshotReloadPending = false;
    // Counts the chat clears (the host's own and the room's); a snapshot read
    // before the latest one must not bring the cleared messages back.
    quint64 _messagesClears = 0;
    int _lastMessageCount = 0;
    std::optional<QString> _myRequestStatus;
    std::optional<QString> _lastLoggedHlsUrl;
    std::optional<QString> _hlsUrl;
    bool _stoppedByHost = false;
    bool _liveHold = false;
    bool _pendingHlsRebuild = false;
    std::optional<QString> _bgColor;
    std::optional<QString> _bgImage;
    bool _hostOnline = true;
    QHash<QString, QString> _nicknameCache;
    QHash<QString, QString> _avatarCache;
    bool _conferenceAudioOn = false;
    bool _selfMuted = false;
    bool _hostAudioConnecting = false;
    bool _speakerAudioConnecting = false;
    bool _roomStarting = false;
    bool _autoStartStreamPending = false;
    int _audioRetryCount = 0;
    bool _audioRetryInFlight = false;
    bool _audiencePlaying = false;
    bool _audienceBuffering = false;
    bool _audienceError = false;
    bool _audienceQuickRecovery = false;
    // The player is part of the page (false while it is torn down, and from
    // this device joining the conference until the next rebuild).
    bool _audiencePlayerMounted = true;
    bool _audiencePlaybackDestroyed = false;
    bool _audienceRebuilding = false;
    bool _hlsDelayMeasured = false;
    int _audiencePlayerGeneration = 0;
    qint64 _hlsDelayMs = kDefaultHlsDelayMs;
    QHash<QString, double> _audioLevels;
    bool _applyingSeat = false;
    bool _stoppingStream = false;
    bool _listenerJoinReported = false;
    bool _listenerLeaveSent = false;

    bool _wsConnected = false;
    int _wsReconnectAttempts = 0;
    std::optional<qint64> _wsLastMessageAt;

    QList<VoiceRoomMessage> _systemNotices;
    qint64 _nextLocalMessageId = -1;

    QList<VoiceRoomConferaParticipantInfo> _conferaParticipants;
    bool _refreshingParticipants = false;
    int _emptyParticipantRefreshes = 0;
    std::optional<QString> _pendingDominantPid;
    std::optional<QString> _selfParticipantId;
    QSet<QString> _joiningUserIds;

    bool wsReconnectArmed() const { return wsReconnectTimer_.isActive(); }
    qint64 wsReconnectDelay() const { return wsReconnectTimer_.interval(); }
    bool systemNoticeCleanupRunning() const { return systemNoticeCleanupTimer_.isActive(); }
    bool audioDecayRunning() const { return audioDecayTimer_.isActive(); }
    bool speakerHeartbeatRunning() const { return speakerHeartbeatTimer_.isActive(); }

signals:
    void changed();
    void message(const QString& text);
    // The chat list should scroll to its end: always (true) or only when the
    // reader is near it (false).
    void scrollChatRequested(bool always);
    // The platform interrupted the listener's playback (ended false), or the
    // interruption ended (ended true; resume: the platform asks to go on).
    void audienceInterruption(bool ended, bool resume);

private:
    void rebuild()
    {
        emit changed();
        if (_hostMoreSheetRefresh)
            _hostMoreSheetRefresh();
    }
    QCoro::Task<bool> ask(VoiceRoomDialog dialog);
    QCoro::Task<void> conferenceTerminated(bool muted);
    QCoro::Task<void> participantJoined(QVariantMap arguments);
    QCoro::Task<void> participantLeft(QString participantId);
    QCoro::Task<void> conferaSyncTick();
    QCoro::Task<void> afterJoined();
    std::optional<QString> userIdOfParticipant(const VoiceRoomConferaParticipantInfo& p, bool skipSelf) const;
    void clearJoining(const QString& userId);
    bool isSelfId(const QString& userId) const { return !userId.isEmpty() && userId == userId_; }
    void afterDelay(qint64 ms, std::function<void()> fn);
    void runForListeners(std::function<void()> fn);
    void onWsClosed(quint64 generation, const QString& error);
    void applyEvent(const QString& event, const QJsonValue& payload);
    void applyStreamStatus(const QJsonObject& payload);
    QCoro::Task<void> applySeatChanged(QJsonObject payload);
    void applyGiftSent(const QJsonValue& payload);
    QCoro::Task<void> approvedToSpeak();
    QCoro::Task<void> removedFromSeat(bool showMessage);
    // Stops the seat heartbeat and hangs the conference audio up when on;
    // false when the page went meanwhile.
    QCoro::Task<bool> leaveConferenceAudio(bool clearConnecting);
    QCoro::Task<void> speakerHeartbeat(QString id);
    void recordNotice(VoiceRoomMessage notice, bool userNotice);
    VoiceRoomMessage localLine(
        const QString& userId, const QString& nickname, const QString& avatar, const QString& content);
    QString mailFor(const QString& userId) const;
    void nativeCall(const QString& method, const QVariant& arguments = {});
    std::optional<QString> firstKnown(const QString& userId, bool avatar) const;
    void resetAudienceFlags(bool destroyed);

    Args args_;
    QString userId_;
    QString nickname_;
    QString avatar_;
    VoiceRoomNative* native_;
    QPointer<QObject> audienceGuard_;
    VoiceRoomAudience* audience_;
    MeetingApiService* api_;
    VoiceRoomGiftOverlayController giftOverlayController_;
    bool mounted_ = true;
    bool started_ = false;

    Timer snapshotTimer_;
    Timer snapshotRefreshTimer_;
    Timer liveHoldTimer_;
    Timer wsReconnectTimer_;
    Timer wsHealthTimer_;
    Timer wsPingTimer_;
    Timer systemNoticeCleanupTimer_;
    Timer audioDecayTimer_;
    Timer audioJoinTimeout_;
    Timer speakerHeartbeatTimer_;
    Timer conferaSyncTimer_;
    Timer clockTimer_;
    QHash<QString, std::shared_ptr<Timer>> _joiningTimeouts;
    std::shared_ptr<VoiceRoomPrompter> prompter_;

    WebSocket* ws_ = nullptr;
    quint64 wsGeneration_ = 0;
    bool wsPongPending_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace voiceroom
