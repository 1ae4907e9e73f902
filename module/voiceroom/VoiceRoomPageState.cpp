#include "VoiceRoomPageState.h"

#include "ClockDelay.h"
#include "os/Clock.h"
#include "os/Config.h"
#include "os/Log.h"
#include "os/WebSocket.h"
#include "shell/AppStrings.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace voiceroom {
namespace {

const QString kTag = QStringLiteral("【VoiceRoom】");

bool sameRows(const QList<GiftRanking>& a, const QList<GiftRanking>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].userId != b[i].userId || a[i].coins != b[i].coins || a[i].isHost != b[i].isHost)
            return false;
    }
    return true;
}

// The chat of a newly loaded snapshot with the page's own lines (negative ids,
// such as the notice that the host ended the stream) kept from the chat shown:
// each follows the server line it followed there, or leads when none did.
QList<VoiceRoomMessage> withLocalLines(const QList<VoiceRoomMessage>& loaded, const QList<VoiceRoomMessage>& shown)
{
    QSet<qint64> loadedIds;
    for (const VoiceRoomMessage& m : loaded)
        loadedIds.insert(m.id);
    QList<VoiceRoomMessage> leading;
    QHash<qint64, QList<VoiceRoomMessage>> following;
    std::optional<qint64> anchor;
    for (const VoiceRoomMessage& m : shown) {
        if (m.id >= 0) {
            if (loadedIds.contains(m.id))
                anchor = m.id;
        } else if (anchor) {
            following[*anchor].append(m);
        } else {
            leading.append(m);
        }
    }
    if (leading.isEmpty() && following.isEmpty())
        return loaded;
    QList<VoiceRoomMessage> merged = leading;
    for (const VoiceRoomMessage& m : loaded) {
        merged.append(m);
        if (const auto it = following.constFind(m.id); it != following.constEnd())
            merged.append(*it);
    }
    return merged;
}

} // namespace

VoiceRoomPageState::VoiceRoomPageState(Args args, VoiceRoomNative* native, VoiceRoomAudience* audience, QObject* parent)
    : QObject(parent)
    , args_(std::move(args))
    , userId_(args_.userId)
    , nickname_(args_.nickname)
    , avatar_(args_.avatar)
    , native_(native)
    , audience_(audience)
    , api_(new MeetingApiService(args_.apiBaseUrl, this))
{
    if (!args_.authToken.isEmpty())
        api_->setAuthToken(args_.authToken);
    if (args_.meeting.hlsStreamUrl) {
        const QString trimmed = args_.meeting.hlsStreamUrl->trimmed();
        if (!trimmed.isEmpty())
            _hlsUrl = trimmed;
    }
    snapshotTimer_.setCallback([this] { _loadSnapshot(); });
    _nowMs = Clock::current().nowMs();
}

VoiceRoomPageState::~VoiceRoomPageState()
{
    *alive_ = false;
    if (mounted_)
        dispose();
}

void VoiceRoomPageState::afterDelay(qint64 ms, std::function<void()> fn)
{
    QPointer<VoiceRoomPageState> self(this);
    Clock::current().schedule(ms, [self, fn = std::move(fn)] {
        if (self && self->mounted_)
            fn();
    });
}

void VoiceRoomPageState::runForListeners(std::function<void()> fn)
{
    if (_audiencePlaying)
        afterDelay(_hlsDelayMs, std::move(fn));
    else
        fn();
}

void VoiceRoomPageState::nativeCall(const QString& method, const QVariant& arguments)
{
    if (native_)
        native_->invoke(method, arguments);
}

void VoiceRoomPageState::start()
{
    if (started_)
        return;
    started_ = true;
    nativeCall(QStringLiteral("setKeepScreenOn"));
    nativeCall(QStringLiteral("prepareLivePlaybackAudio"));
    _loadSnapshot();
    _connectVoiceRoomWs();
    snapshotTimer_.start(kSnapshotIntervalMs, true);
    _listenerJoinReported = false;
    _nowMs = Clock::current().nowMs();
    clockTimer_.setCallback([this] {
        if (!mounted_)
            return;
        _nowMs = Clock::current().nowMs();
        rebuild();
    });
    clockTimer_.start(1000, true);
}

void VoiceRoomPageState::dispose()
{
    if (!mounted_)
        return;
    const bool wasHost = _isHost();
    const bool wasSeatedGuest = _isSpeaker() && !wasHost;
    const bool wasLive = _isLive();
    mounted_ = false;
    nativeCall(QStringLiteral("clearKeepScreenOn"));
    for (Timer* timer : { &snapshotTimer_, &snapshotRefreshTimer_, &liveHoldTimer_, &wsReconnectTimer_, &wsHealthTimer_,
             &wsPingTimer_, &systemNoticeCleanupTimer_, &audioDecayTimer_, &audioJoinTimeout_, &speakerHeartbeatTimer_,
             &conferaSyncTimer_, &clockTimer_ })
        timer->stop();
    for (const auto& timer : std::as_const(_joiningTimeouts))
        timer->stop();
    _joiningTimeouts.clear();
    ++wsGeneration_;
    if (ws_) {
        ws_->disconnect(this);
        ws_->close();
        ws_->deleteLater();
        ws_ = nullptr;
    }
    _wsConnected = false;
    const QString id = meetingId();
    if (!id.isEmpty()) {
        if (wasSeatedGuest) {
            api_->leaveSeat(id, userId_, userId_);
            if (_conferenceAudioOn)
                nativeCall(QStringLiteral("hangUpVoiceRoom"));
        }
        if (wasHost && (_conferenceAudioOn || _hostAudioConnecting || _roomStarting)) {
            nativeCall(QStringLiteral("hangUpVoiceRoom"));
            if (wasLive)
                api_->stopStream(id, userId_);
        }
        if (_listenerJoinReported && !_listenerLeaveSent) {
            _listenerLeaveSent = true;
            api_->leaveAsListener(id, userId_);
        }
    }
    if (!_audiencePlaybackDestroyed && audience_)
        audience_->destroySharedPlayback(true);
    api_->dispose();
}

bool VoiceRoomPageState::_isHost() const
{
    return _snapshot && !_snapshot->hostId.isEmpty() && _snapshot->hostId == userId_;
}

bool VoiceRoomPageState::_isSpeaker() const
{
    if (!_snapshot)
        return false;
    return std::any_of(_snapshot->seats.begin(), _snapshot->seats.end(),
        [this](const VoiceRoomSeat& seat) { return seat.userId == userId_; });
}

bool VoiceRoomPageState::_isLive() const
{
    return _liveHold || (_snapshot && _snapshot->isLive());
}

std::optional<VoiceRoomSeat> VoiceRoomPageState::_mySeat() const
{
    if (!_snapshot)
        return std::nullopt;
    for (const VoiceRoomSeat& seat : _snapshot->seats) {
        if (seat.userId == userId_)
            return seat;
    }
    return std::nullopt;
}

QCoro::Task<void> VoiceRoomPageState::_loadSnapshot()
{
    const QString id = meetingId();
    if (id.isEmpty())
        co_return;
    if (_snapshotLoading) {
        _snapshotReloadPending = true;
        co_return;
    }
    _snapshotLoading = true;
    QPointer<VoiceRoomPageState> self(this);
    const quint64 clears = _messagesClears;
    const SnapshotResult result = co_await api_->getVoiceRoomSnapshot(id, userId_);
    if (!self)
        co_return;
    if (!result.snapshot) {
        if (!result.error.isEmpty())
            Log::warn(kTag + QStringLiteral("加载快照失败: ") + result.error);
        // A room never read says so, instead of a spinner or an empty room;
        // one read before stays as it was.
        if (mounted_ && !_snapshot) {
            _loading = false;
            _firstLoadFailed = true;
            rebuild();
        }
    } else if (mounted_) {
        VoiceRoomSnapshot snapshot = *result.snapshot;
        int n = snapshot.messages.size();
        if (clears != _messagesClears) {
            // The chat was cleared while this answer was on its way: its messages
            // are older than the clear, so the ones held now stay.
            snapshot = snapshot.copyWith(std::nullopt, _snapshot ? _snapshot->messages : QList<VoiceRoomMessage>());
            n = int(std::count_if(snapshot.messages.cbegin(), snapshot.messages.cend(),
                [](const VoiceRoomMessage& m) { return m.id >= 0; }));
        } else if (_snapshot) {
            snapshot.messages = withLocalLines(snapshot.messages, _snapshot->messages);
        }
        _updateUserInfoCache(snapshot);
        const QString hls = snapshot.hlsStreamUrl.value_or(QString()).trimmed();
        if (!hls.isEmpty() && hls != _lastLoggedHlsUrl) {
            _lastLoggedHlsUrl = hls;
            Log::debug(kTag
                + QStringLiteral("snapshot liveStatus=%1 isLive=%2 hls=%3")
                    .arg(snapshot.liveStatus, snapshot.isLive() ? QStringLiteral("true") : QStringLiteral("false"),
                        hls));
        }
        const bool clear
            = (snapshot.liveStatus == QLatin1String("idle") || snapshot.liveStatus == QLatin1String("stopped"))
            && !_liveHold;
        const int p = _lastMessageCount;
        const bool rejected
            = _myRequestStatus != QStringLiteral("rejected") && snapshot.myRequestStatus == QStringLiteral("rejected");
        const bool wasListener = _isListener();
        const bool wasSeatedGuest = _isSpeaker() && !_isHost();

        _snapshot = snapshot;
        _loading = false;
        _firstLoadFailed = false;
        _lastMessageCount = n;
        _myRequestStatus = snapshot.myRequestStatus;
        if (!hls.isEmpty())
            _hlsUrl = hls;
        else if (clear)
            _hlsUrl.reset();
        if (_liveHold && snapshot.isLive())
            _liveHold = false;
        if (snapshot.isLive())
            _stoppedByHost = false;
        else if (snapshot.liveStatus == QLatin1String("stopped"))
            _stoppedByHost = true;
        _bgColor = snapshot.bgColor;
        _bgImage = snapshot.bgImage;
        _hostOnline = snapshot.hostOnline;
        rebuild();

        if (snapshot.totalVisitorCount > _totalVisitors.value())
            _totalVisitors.set(snapshot.totalVisitorCount);
        if (snapshot.totalGiftCoins > _totalGiftCoins.value())
            _totalGiftCoins.set(snapshot.totalGiftCoins);
        _applyRankingFromSnapshot(_sentRanking, snapshot.giftSentRankings);
        _applyRankingFromSnapshot(_receivedRanking, snapshot.giftReceivedRankings);

        if (_pendingHlsRebuild && snapshot.isLive() && _isListener()) {
            _pendingHlsRebuild = false;
            co_await _hardRebuildAudienceAudioPlayer(false);
            if (!self)
                co_return;
        }
        if (wasListener && !_isListener())
            _stopAudiencePlayback();

        co_await _refreshConferaParticipants();
        if (!self)
            co_return;
        _reportJoinIfListener();

        if (rejected)
            emit message(shell::S().text(QStringLiteral("voiceroom.micRequestRejected")));
        if (wasListener && _isSpeaker() && !_conferenceAudioOn && !_speakerAudioConnecting && !_isHost()) {
            co_await approvedToSpeak();
            if (!self)
                co_return;
        }
        if (wasSeatedGuest && _isListener()) {
            co_await removedFromSeat(true);
            if (!self)
                co_return;
        }
        if (n > p)
            emit scrollChatRequested(p == 0);
    }
    _snapshotLoading = false;
    if (_snapshotReloadPending) {
        _snapshotReloadPending = false;
        _loadSnapshot();
    }
}

QCoro::Task<void> VoiceRoomPageState::approvedToSpeak()
{
    emit message(shell::S().text(QStringLiteral("voiceroom.micRequestApproved")));
    _speakerAudioConnecting = true;
    _audioRetryCount = 0;
    rebuild();
    QPointer<VoiceRoomPageState> self(this);
    if (!co_await clockDelay(300))
        co_return;
    if (self && self->mounted_ && !_conferenceAudioOn)
        _enterAudio();
}

QCoro::Task<bool> VoiceRoomPageState::leaveConferenceAudio(bool clearConnecting)
{
    QPointer<VoiceRoomPageState> self(this);
    _stopSpeakerHeartbeat();
    if (!_conferenceAudioOn)
        co_return true;
    _conferenceAudioOn = false;
    if (clearConnecting) {
        _hostAudioConnecting = false;
        _speakerAudioConnecting = false;
    }
    rebuild();
    if (native_)
        co_await native_->invoke(QStringLiteral("hangUpVoiceRoom"));
    co_return bool(self);
}

QCoro::Task<void> VoiceRoomPageState::removedFromSeat(bool showMessage)
{
    QPointer<VoiceRoomPageState> self(this);
    const bool hadAudio = _conferenceAudioOn;
    if (!co_await leaveConferenceAudio(true))
        co_return;
    if (hadAudio && showMessage)
        emit message(shell::S().text(QStringLiteral("voiceroom.removedFromMic")));
    if (!co_await clockDelay(hadAudio ? 1200 : 600))
        co_return;
    if (self && self->mounted_ && _isListener() && _isLive())
        co_await _hardRebuildAudienceAudioPlayer(true);
}

void VoiceRoomPageState::_scheduleSnapshotRefresh(qint64 delayMs)
{
    snapshotRefreshTimer_.setCallback([this] { _loadSnapshot(); });
    snapshotRefreshTimer_.start(delayMs, false);
}

QCoro::Task<bool> VoiceRoomPageState::_leaveSeat()
{
    QPointer<VoiceRoomPageState> self(this);
    if (!co_await leaveConferenceAudio(false))
        co_return false;
    const QString id = meetingId();
    if (id.isEmpty())
        co_return false;
    const bool left = co_await api_->leaveSeat(id, userId_, userId_);
    if (self && left && mounted_)
        co_await _loadSnapshot();
    co_return left;
}

QCoro::Task<void> VoiceRoomPageState::_leaveSeatTapped()
{
    QPointer<VoiceRoomPageState> self(this);
    const bool left = co_await _leaveSeat();
    if (!self || left || !mounted_)
        co_return;
    emit message(shell::S().text(QStringLiteral("voiceroomPage.leaveSeatFailed")));
    co_await _loadSnapshot();
}

QCoro::Task<void> VoiceRoomPageState::_exitVoiceRoom()
{
    QPointer<VoiceRoomPageState> self(this);
    const QString id = meetingId();
    if (_isListener()) {
        _destroyAudiencePlaybackBeforeExit();
        if (_listenerJoinReported && !_listenerLeaveSent && !id.isEmpty()) {
            _listenerLeaveSent = true;
            co_await api_->leaveAsListener(id, userId_);
            if (!self)
                co_return;
        }
    }
    if (_isHost()) {
        _stopConferaSyncTimer();
        if (_isLive() && !id.isEmpty()) {
            _stoppingStream = true;
            rebuild();
            co_await api_->stopStream(id, userId_);
            if (!self)
                co_return;
            if (native_)
                co_await native_->invoke(QStringLiteral("endConferenceForAll"));
            if (!self)
                co_return;
            if (!co_await clockDelay(2000))
                co_return;
            if (!self)
                co_return;
            if (mounted_) {
                _stoppingStream = false;
                rebuild();
            }
        }
        if (_conferenceAudioOn && mounted_) {
            _conferenceAudioOn = false;
            rebuild();
            if (native_)
                co_await native_->invoke(QStringLiteral("hangUpVoiceRoom"));
            if (!self)
                co_return;
        }
    } else if (_isSpeaker()) {
        co_await _leaveSeat();
        if (!self)
            co_return;
    }
    if (native_)
        co_await native_->invoke(QStringLiteral("closeVoiceRoom"));
}

void VoiceRoomPageState::_applyRankingFromSnapshot(
    ValueNotifier<QList<GiftRanking>>& ranking, const QList<GiftRanking>& rows)
{
    // Rows equal by id, coins and host flag count as unchanged.
    if (sameRows(ranking.value(), rows))
        return;
    ranking.set(rows);
}

void VoiceRoomPageState::_addCoinsToRanking(ValueNotifier<QList<GiftRanking>>& ranking, const QString& userId,
    const QString& nickname, const QString& avatar, qint64 coins, bool isHost)
{
    if (userId.isEmpty() || coins <= 0)
        return;
    QList<GiftRanking> rows = ranking.value();
    auto it = std::find_if(rows.begin(), rows.end(), [&](const GiftRanking& row) { return row.userId == userId; });
    if (it == rows.end()) {
        GiftRanking row;
        row.userId = userId;
        row.nickname = nickname;
        row.avatar = avatar;
        row.coins = coins;
        row.isHost = isHost;
        row.firstAt = Clock::current().nowMs();
        rows.append(row);
    } else {
        *it = it->copyWith(it->coins + coins);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const GiftRanking& a, const GiftRanking& b) {
        if (a.coins != b.coins)
            return a.coins > b.coins;
        return a.firstAt.value_or(0) < b.firstAt.value_or(0);
    });
    ranking.set(rows);
}

QCoro::Task<void> VoiceRoomPageState::_refreshMyCoins(bool silent)
{
    QPointer<VoiceRoomPageState> self(this);
    const std::optional<UserCoinWalletInfo> wallet = co_await api_->fetchUserCoins(userId_);
    if (!self || !mounted_)
        co_return;
    if (wallet) {
        _myCoins.set(wallet->coins);
        _dailyClaimable.set(wallet->dailyClaimable);
    } else if (!silent) {
        emit message(shell::S().text(QStringLiteral("voiceroom.coinBalanceFailed")));
    }
}

void VoiceRoomPageState::_updateUserInfoCache(const VoiceRoomSnapshot& snapshot)
{
    auto store = [this](const QString& userId, const QString& nickname, const QString& avatar) {
        if (userId.isEmpty())
            return;
        if (!nickname.isEmpty())
            _nicknameCache.insert(userId, nickname);
        if (!avatar.isEmpty())
            _avatarCache.insert(userId, avatar);
    };
    for (const VoiceRoomSeat& seat : snapshot.seats)
        store(seat.userId, seat.nickname.value_or(QString()), seat.avatar.value_or(QString()));
    for (const ListenerInfo& listener : snapshot.listeners)
        store(listener.userId, listener.nickname, listener.avatar);
}

std::optional<QString> VoiceRoomPageState::firstKnown(const QString& userId, bool avatar) const
{
    if (userId.isEmpty())
        return std::nullopt;
    // Seats first (in seat order), then listeners, then the user's own, then the cache.
    QStringList candidates;
    if (_snapshot) {
        for (const VoiceRoomSeat& seat : _snapshot->seats) {
            if (seat.userId == userId)
                candidates.append((avatar ? seat.avatar : seat.nickname).value_or(QString()));
        }
        for (const ListenerInfo& listener : _snapshot->listeners) {
            if (listener.userId == userId)
                candidates.append(avatar ? listener.avatar : listener.nickname);
        }
    }
    if (userId == userId_)
        candidates.append(avatar ? avatar_ : nickname_);
    candidates.append((avatar ? _avatarCache : _nicknameCache).value(userId));
    for (const QString& candidate : std::as_const(candidates)) {
        if (!candidate.isEmpty())
            return candidate;
    }
    return std::nullopt;
}

std::optional<QString> VoiceRoomPageState::_tryResolveNicknameStrict(const QString& userId) const
{
    return firstKnown(userId, false);
}

QString VoiceRoomPageState::_resolveAvatarUrl(const QString& userId) const
{
    if (userId.isEmpty())
        return {};
    if (const std::optional<QString> known = firstKnown(userId, true))
        return *known;
    const QString origin
        = Config::instance().string(QStringLiteral("meeting.imOrigin"), QStringLiteral("https://im.tolvana.app"));
    return origin + QStringLiteral("/sparrowtalk-pro/UserAvatarDownloader?action=ad&user_uid=")
        + MeetingApiService::seg(userId) + QStringLiteral("&enforceDawnload=1");
}

QList<VoiceRoomGiftRecipient> VoiceRoomPageState::_buildGiftRecipients(const VoiceRoomSnapshot& snapshot) const
{
    QList<VoiceRoomGiftRecipient> recipients;
    QSet<QString> seen;
    auto addSeat = [&](const VoiceRoomSeat& seat) {
        if (seat.userId.isEmpty() || seat.userId == userId_ || seen.contains(seat.userId))
            return;
        seen.insert(seat.userId);
        const QString name = seat.nickname && !seat.nickname->isEmpty() ? *seat.nickname : QStringLiteral("TA");
        recipients.append({ seat.userId, name, seat.avatar, seat.role == QLatin1String("host") });
    };
    for (const VoiceRoomSeat& seat : snapshot.seats) {
        if (seat.role == QLatin1String("host"))
            addSeat(seat);
    }
    for (const VoiceRoomSeat& seat : snapshot.seats) {
        if (seat.role != QLatin1String("host"))
            addSeat(seat);
    }
    const bool hasHost
        = std::any_of(recipients.begin(), recipients.end(), [](const VoiceRoomGiftRecipient& r) { return r.isHost; });
    if (!hasHost && !snapshot.hostId.isEmpty() && snapshot.hostId != userId_)
        recipients.prepend(
            { snapshot.hostId, shell::S().text(QStringLiteral("voiceroom.hostLabel")), std::nullopt, true });
    return recipients;
}

} // namespace voiceroom
