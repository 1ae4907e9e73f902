// Conference audio synchronisation and the page side of the audience player,
// members of VoiceRoomPageState.
#include "ClockDelay.h"
#include "VoiceRoomPageState.h"
#include "os/Config.h"
#include "os/Log.h"
#include "shell/AppStrings.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariantMap>

namespace voiceroom {
namespace {

const QString kParticipantsTag = QStringLiteral("【VoiceRoom/ConferaParticipants】");
const QString kDominantTag = QStringLiteral("【VoiceRoom/DominantSpeaker】");
const QString kRetryTag = QStringLiteral("【VoiceRoom/AudioRetry】");

QString mailDomain()
{
    return Config::instance().string(QStringLiteral("meeting.mailDomain"), QStringLiteral("tolvana.app"));
}

QString textOf(const QVariant& value)
{
    return value.isNull() || !value.isValid() ? QString() : value.toString();
}

} // namespace

VoiceRoomConferaParticipantInfo VoiceRoomConferaParticipantInfo::fromMap(const QVariantMap& map)
{
    VoiceRoomConferaParticipantInfo info;
    info.participantId = textOf(map.value(QStringLiteral("participantId")));
    info.jwtId = textOf(map.value(QStringLiteral("jwtId")));
    info.displayName = textOf(map.value(QStringLiteral("displayName")));
    info.name = textOf(map.value(QStringLiteral("name")));
    info.email = textOf(map.value(QStringLiteral("email")));
    const QVariant muted = map.value(QStringLiteral("audioMuted"));
    info.audioMuted = muted.typeId() == QMetaType::Bool && muted.toBool();
    return info;
}

bool VoiceRoomConferaParticipantInfo::isSystemBot() const
{
    const QString joined
        = QStringList { participantId, jwtId, displayName, name, email }.join(QLatin1Char('|')).toLower();
    const Config& config = Config::instance();
    QStringList markers { QStringLiteral("vrbgmbot"), QStringLiteral("bgm-bot"), QStringLiteral("vrbridge") };
    for (const char* key : { "meeting.bgmBotEmail", "meeting.bridgeBotEmail" }) {
        const QString mail = config.string(QLatin1String(key)).toLower();
        if (!mail.isEmpty())
            markers.append(mail);
    }
    for (const QString& marker : markers) {
        if (joined.contains(marker))
            return true;
    }
    return jwtId.isEmpty() && email.isEmpty() && name.isEmpty() && displayName.isEmpty();
}

QString VoiceRoomPageState::mailFor(const QString& userId) const
{
    return userId + QLatin1Char('@') + mailDomain();
}

QCoro::Task<void> VoiceRoomPageState::_refreshConferaParticipants(bool force)
{
    const bool hostOrSpeaker = _isHost() || _isSpeaker();
    if (_refreshingParticipants || !(force || hostOrSpeaker) || !(force || _conferenceAudioOn)) {
        Log::debug(kParticipantsTag
            + QStringLiteral("skip refreshing=%1 force=%2 hostOrSpeaker=%3 audioOn=%4")
                .arg(_refreshingParticipants)
                .arg(force)
                .arg(hostOrSpeaker)
                .arg(_conferenceAudioOn));
        co_return;
    }
    if (!native_)
        co_return;
    _refreshingParticipants = true;
    QPointer<VoiceRoomPageState> self(this);
    // A native side that does not answer within 3 s counts as an empty answer.
    auto answer = std::make_shared<std::optional<std::optional<QVariant>>>();
    auto call = [](VoiceRoomNative* native,
                    std::shared_ptr<std::optional<std::optional<QVariant>>> slot) -> QCoro::Task<void> {
        *slot = co_await native->invoke(QStringLiteral("getVoiceRoomParticipants"));
    };
    call(native_, answer);
    for (int waited = 0; !answer->has_value() && waited < 3000; waited += 100)
        if (!co_await clockDelay(100))
            co_return;
    if (!self)
        co_return;
    _refreshingParticipants = false;
    QVariantList raw;
    if (!answer->has_value()) {
        Log::warn(kParticipantsTag + QStringLiteral("getVoiceRoomParticipants timed out"));
    } else {
        const std::optional<QVariant>& reply = **answer;
        if (!reply || reply->isNull())
            co_return;
        raw = reply->toList();
    }
    QList<VoiceRoomConferaParticipantInfo> sdk;
    for (const QVariant& element : raw) {
        if (element.typeId() != QMetaType::QVariantMap)
            continue;
        const VoiceRoomConferaParticipantInfo info = VoiceRoomConferaParticipantInfo::fromMap(element.toMap());
        if (!info.isSystemBot())
            sdk.append(info);
    }
    Log::debug(kParticipantsTag + QStringLiteral("sdk participants: %1").arg(sdk.size()));
    if (!mounted_)
        co_return;
    if (sdk.isEmpty() && _conferenceAudioOn) {
        if (++_emptyParticipantRefreshes >= 3) {
            _emptyParticipantRefreshes = 0;
            Log::warn(kParticipantsTag + QStringLiteral("silent conference exit detected"));
            co_await _handleSilentConferaExit();
            co_return;
        }
    } else if (!sdk.isEmpty()) {
        _emptyParticipantRefreshes = 0;
    }
    if (!sdk.isEmpty() || _conferaParticipants.isEmpty() || !_conferenceAudioOn) {
        QList<VoiceRoomConferaParticipantInfo> merged;
        QSet<QString> reported;
        for (const VoiceRoomConferaParticipantInfo& fresh : sdk) {
            reported.insert(fresh.participantId);
            auto known = std::find_if(_conferaParticipants.begin(), _conferaParticipants.end(),
                [&](const auto& k) { return k.participantId == fresh.participantId; });
            if (known == _conferaParticipants.end()) {
                merged.append(fresh);
                continue;
            }
            VoiceRoomConferaParticipantInfo m = *known;
            auto pick = [](const QString& a, const QString& b) { return a.isEmpty() ? b : a; };
            m.jwtId = pick(fresh.jwtId, known->jwtId);
            m.displayName = pick(fresh.displayName, known->displayName);
            m.name = pick(fresh.name, known->name);
            m.email = pick(fresh.email, known->email);
            m.audioMuted = fresh.audioMuted;
            merged.append(m);
        }
        for (const VoiceRoomConferaParticipantInfo& known : _conferaParticipants) {
            if (!reported.contains(known.participantId))
                merged.append(known);
        }
        _conferaParticipants = merged;
        for (const VoiceRoomConferaParticipantInfo& m : merged) {
            for (const QString& u : QSet<QString>(_joiningUserIds)) {
                if ((!m.jwtId.isEmpty() && m.jwtId == u) || m.email == mailFor(u))
                    _joiningUserIds.remove(u);
            }
        }
        rebuild();
    } else {
        Log::debug(kParticipantsTag + QStringLiteral("ignore empty refresh"));
    }
    if (_pendingDominantPid) {
        const QString pid = *_pendingDominantPid;
        _pendingDominantPid.reset();
        _applyDominantSpeaker(pid);
    }
}

std::optional<QString> VoiceRoomPageState::_userIdForPid(const QString& participantId) const
{
    if (participantId.isEmpty())
        return std::nullopt;
    if (_selfParticipantId == participantId && (_isHost() || _isSpeaker()))
        return userId_;
    for (const VoiceRoomConferaParticipantInfo& p : _conferaParticipants) {
        if (p.participantId != participantId)
            continue;
        if (!p.jwtId.isEmpty())
            return p.jwtId;
        // An address that starts with its at sign names nobody.
        const int at = p.email.indexOf(QLatin1Char('@'));
        if (at > 0)
            return p.email.left(at);
        return std::nullopt;
    }
    return std::nullopt;
}

void VoiceRoomPageState::_applyDominantSpeaker(const QString& participantId)
{
    if (participantId.isEmpty())
        return;
    std::optional<QString> uid = _userIdForPid(participantId);
    Log::debug(kDominantTag
        + QStringLiteral("pid=%1 uid=%2 known=%3")
            .arg(participantId, uid.value_or(QStringLiteral("null")))
            .arg(_conferaParticipants.size()));
    if (!uid || uid->isEmpty()) {
        if (_isListener() || !_conferaParticipants.isEmpty() || !_joiningUserIds.isEmpty()) {
            _pendingDominantPid = participantId;
            return;
        }
        _selfParticipantId = participantId;
        uid = userId_;
        _conferaParticipants = { { participantId, userId_, nickname_, nickname_, mailFor(userId_), _selfMuted } };
        rebuild();
    }
    _pendingDominantPid.reset();
    _audioLevels.insert(*uid, 1.0);
    rebuild();
    _startAudioDecayTimer();
    const QString id = meetingId();
    if (!id.isEmpty())
        api_->reportDominantSpeaker(id, *uid);
}

void VoiceRoomPageState::_startAudioDecayTimer()
{
    if (audioDecayTimer_.isActive())
        return;
    audioDecayTimer_.setCallback([this] {
        if (!mounted_) {
            audioDecayTimer_.stop();
            return;
        }
        const double factor = _isListener() ? 0.96 : 0.84;
        for (auto it = _audioLevels.begin(); it != _audioLevels.end();) {
            it.value() *= factor;
            if (it.value() < 0.02)
                it = _audioLevels.erase(it);
            else
                ++it;
        }
        rebuild();
        if (_audioLevels.isEmpty())
            audioDecayTimer_.stop();
    });
    audioDecayTimer_.start(120, true);
}

void VoiceRoomPageState::_stopAudioDecayTimer()
{
    audioDecayTimer_.stop();
    if (mounted_) {
        _audioLevels.clear();
        rebuild();
    }
}

void VoiceRoomPageState::_startSpeakerHeartbeat()
{
    const QString id = meetingId();
    if (id.isEmpty())
        return;
    speakerHeartbeatTimer_.setCallback([this, id] { speakerHeartbeat(id); });
    speakerHeartbeatTimer_.start(15000, true);
    speakerHeartbeat(id);
}

// A member, not a capturing lambda: the coroutine outlives the call that starts it.
QCoro::Task<void> VoiceRoomPageState::speakerHeartbeat(QString id)
{
    QPointer<VoiceRoomPageState> self(this);
    const bool alive = co_await api_->heartbeatSeat(id, userId_);
    if (!self || !mounted_ || alive)
        co_return;
    if (_isSpeaker() && !_isHost()) {
        _stopSpeakerHeartbeat();
        co_await _leaveSeat();
    }
}

QCoro::Task<void> VoiceRoomPageState::_handleSilentConferaExit()
{
    if (!mounted_)
        co_return;
    QPointer<VoiceRoomPageState> self(this);
    _stopSpeakerHeartbeat();
    _stopConferaSyncTimer();
    _stopAudioDecayTimer();
    _pendingDominantPid.reset();
    _selfParticipantId.reset();
    _conferenceAudioOn = false;
    _hostAudioConnecting = false;
    _audioRetryCount = 0;
    _audioRetryInFlight = false;
    _conferaParticipants.clear();
    rebuild();
    if (native_) {
        co_await native_->invoke(QStringLiteral("hangUpVoiceRoom"));
        if (!self)
            co_return;
        co_await native_->invoke(QStringLiteral("prepareLivePlaybackAudio"));
    }
    if (!self || !mounted_)
        co_return;
    const QString id = meetingId();
    if (_isSpeaker() && !_isHost()) {
        co_await _leaveSeat();
    } else if (_isHost() && _isLive() && !_stoppingStream && !id.isEmpty()) {
        co_await api_->leaveSeat(id, userId_, userId_);
        if (self && mounted_)
            co_await _loadSnapshot();
    }
}

QCoro::Task<void> VoiceRoomPageState::_syncMuteStateFromNative()
{
    if (!native_)
        co_return;
    QPointer<VoiceRoomPageState> self(this);
    const std::optional<QVariant> reply = co_await native_->invoke(QStringLiteral("getVoiceRoomMuteState"));
    if (!self || !mounted_)
        co_return;
    const QVariant mutedValue = reply ? reply->toMap().value(QStringLiteral("muted")) : QVariant();
    const bool muted = mutedValue.typeId() == QMetaType::Bool && mutedValue.toBool();
    if (muted == _selfMuted)
        co_return;
    co_await _applySelfMute(muted);
}

QCoro::Task<void> VoiceRoomPageState::_applySelfMute(bool muted)
{
    _selfMuted = muted;
    rebuild();
    const QString id = meetingId();
    if (_canControlSelfMute() && !id.isEmpty()) {
        if (muted)
            co_await api_->muteSeat(id, userId_, userId_);
        else
            co_await api_->unmuteSeat(id, userId_, userId_);
    }
}

QCoro::Task<void> VoiceRoomPageState::_toggleMuteSelf()
{
    const QString id = meetingId();
    if (!_canControlSelfMute() || id.isEmpty())
        co_return;
    QPointer<VoiceRoomPageState> self(this);
    const std::optional<VoiceRoomSeat> seat = _mySeat();
    const bool next = !(seat ? seat->isMuted : _selfMuted);
    // Shown as muted only once the microphone is: a native side that refuses
    // (no conference) or fails leaves it live, and the page says so. A tap
    // while one waits asks the same again, so a side that never answers
    // blocks nothing.
    if (native_) {
        QVariantMap arguments;
        arguments.insert(QStringLiteral("muted"), next);
        const std::optional<QVariant> done = co_await native_->invoke(QStringLiteral("setAudioMuted"), arguments);
        if (!self)
            co_return;
        if (!done) {
            emit message(shell::S().text(
                next ? QStringLiteral("voiceroomPage.muteFailed") : QStringLiteral("voiceroomPage.unmuteSelfFailed")));
            co_return;
        }
    }
    _selfMuted = next;
    rebuild();
    if (next)
        co_await api_->muteSeat(id, userId_, userId_);
    else
        co_await api_->unmuteSeat(id, userId_, userId_);
    if (self && mounted_)
        co_await _loadSnapshot();
}

void VoiceRoomPageState::_enterAudio(bool resetRetry)
{
    const QString roomId = args_.meeting.roomId.value_or(QString());
    if (roomId.isEmpty()) {
        emit message(shell::S().text(QStringLiteral("voiceroom.invalidRoomId")));
        return;
    }
    _stopAudiencePlayback();
    if (resetRetry)
        _audioRetryCount = 0;
    QVariantMap launch;
    launch.insert(QStringLiteral("roomId"), roomId);
    launch.insert(QStringLiteral("meetingId"), meetingId());
    launch.insert(QStringLiteral("meetingName"), args_.meeting.name.value_or(QString()));
    launch.insert(QStringLiteral("isHost"), _isHost());
    launch.insert(QStringLiteral("enableCamera"), false);
    launch.insert(QStringLiteral("enableMic"), true);
    launch.insert(QStringLiteral("isObserver"), false);
    launch.insert(QStringLiteral("isVoiceRoomAudio"), true);
    nativeCall(QStringLiteral("launchMeeting"), launch);
    audioJoinTimeout_.setCallback([this] {
        if (!mounted_)
            return;
        QString text;
        if (_hostAudioConnecting)
            text = shell::S().text(QStringLiteral("voiceroom.hostAudioTimeout"));
        else if (_autoStartStreamPending || _roomStarting)
            text = shell::S().text(QStringLiteral("voiceroom.streamStartTimeout"));
        else if (_speakerAudioConnecting)
            text = shell::S().text(QStringLiteral("voiceroom.speakerAudioTimeout"));
        if (!text.isEmpty())
            _retryEnterAudioIfNeeded(text);
    });
    audioJoinTimeout_.start(20000, false);
}

QCoro::Task<void> VoiceRoomPageState::_retryEnterAudioIfNeeded(QString text)
{
    if (!mounted_ || _conferenceAudioOn || _audioRetryInFlight)
        co_return;
    QPointer<VoiceRoomPageState> self(this);
    if (_audioRetryCount < 1) {
        _audioRetryInFlight = true;
        ++_audioRetryCount;
        Log::info(kRetryTag + QStringLiteral("attempt %1: ").arg(_audioRetryCount) + text);
        if (native_)
            co_await native_->invoke(QStringLiteral("hangUpVoiceRoom"));
        if (!self)
            co_return;
        if (!co_await clockDelay(900))
            co_return;
        if (!self)
            co_return;
        _audioRetryInFlight = false;
        if (mounted_ && !_conferenceAudioOn)
            _enterAudio(false);
        co_return;
    }
    _audioRetryInFlight = false;
    _hostAudioConnecting = false;
    _speakerAudioConnecting = false;
    _roomStarting = false;
    _autoStartStreamPending = false;
    rebuild();
    emit message(text);
}

void VoiceRoomPageState::onConferenceJoined()
{
    audioJoinTimeout_.stop();
    _audioRetryCount = 0;
    _audioRetryInFlight = false;
    _conferenceAudioOn = true;
    _hostAudioConnecting = false;
    _speakerAudioConnecting = false;
    rebuild();
    _syncMuteStateFromNative();
    afterJoined();
}

// The rest of a join, once the participants are known: the seat heartbeat of
// a guest, the host's synchronisation, and a start that waited for the audio.
QCoro::Task<void> VoiceRoomPageState::afterJoined()
{
    QPointer<VoiceRoomPageState> self(this);
    co_await _refreshConferaParticipants(true);
    if (!self)
        co_return;
    if (_isSpeaker() && !_isHost())
        _startSpeakerHeartbeat();
    if (_isHost())
        _startConferaSyncTimer();
    if (_roomStarting && mounted_) {
        _roomStarting = false;
        rebuild();
        _autoStartStreamAfterJoin();
    }
}

void VoiceRoomPageState::_reportJoinIfListener()
{
    if (_listenerJoinReported || !_isListener())
        return;
    _listenerJoinReported = true;
    const QString id = meetingId();
    if (!id.isEmpty())
        api_->joinAsListener(id, userId_, avatar_, nickname_);
}

void VoiceRoomPageState::onAppResumed()
{
    nativeCall(QStringLiteral("setKeepScreenOn"));
    if (!_conferenceAudioOn)
        nativeCall(QStringLiteral("prepareLivePlaybackAudio"));
    _wsReconnectAttempts = 0;
    _connectVoiceRoomWs(true);
    _loadSnapshot();
    if ((_isHost() || _isSpeaker()) && _conferenceAudioOn)
        _syncMuteStateFromNative();
}

void VoiceRoomPageState::resetAudienceFlags(bool destroyed)
{
    _audiencePlaying = false;
    _audienceBuffering = false;
    _audienceError = false;
    _audienceQuickRecovery = false;
    _audiencePlayerMounted = false;
    _audiencePlaybackDestroyed = destroyed;
    rebuild();
}

void VoiceRoomPageState::_stopAudiencePlayback()
{
    resetAudienceFlags(false);
    if (audience_)
        audience_->destroySharedPlayback(true);
}

QCoro::Task<void> VoiceRoomPageState::_hardRebuildAudienceAudioPlayer(bool quickRecovery)
{
    if (_audienceRebuilding)
        co_return;
    _audienceRebuilding = true;
    QPointer<VoiceRoomPageState> self(this);
    _hlsDelayMeasured = false;
    if (mounted_) {
        _audiencePlaying = false;
        _audienceBuffering = true;
        _audienceError = false;
        _audienceQuickRecovery = quickRecovery;
        _audiencePlayerMounted = false;
        rebuild();
    }
    if (!co_await clockDelay(120))
        co_return;
    if (!self)
        co_return;
    if (audience_)
        co_await audience_->destroySharedPlayback(false);
    if (!self)
        co_return;
    if (!co_await clockDelay(220))
        co_return;
    if (!self)
        co_return;
    if (!mounted_) {
        _audienceRebuilding = false;
        co_return;
    }
    ++_audiencePlayerGeneration;
    _audiencePlayerMounted = true;
    rebuild();
    _loadSnapshot();
    _audienceRebuilding = false;
}

QCoro::Task<void> VoiceRoomPageState::_destroyAudiencePlaybackBeforeExit()
{
    resetAudienceFlags(true);
    if (audience_) {
        audience_->markExiting();
        co_await audience_->destroySharedPlayback(true);
    }
}

QString VoiceRoomPageState::_resolvedHlsUrl() const
{
    const QString fromSnapshot = _snapshot ? _snapshot->hlsStreamUrl.value_or(QString()).trimmed() : QString();
    if (!fromSnapshot.isEmpty())
        return fromSnapshot;
    const QString known = _hlsUrl.value_or(QString()).trimmed();
    if (!known.isEmpty())
        return known;
    return args_.meeting.hlsStreamUrl.value_or(QString()).trimmed();
}

std::optional<QString> VoiceRoomPageState::_audioPlayerKey() const
{
    const QString url = _resolvedHlsUrl();
    if (!_audiencePlayerMounted || !_isListener() || !_isLive() || url.isEmpty())
        return std::nullopt;
    return QStringLiteral("voice-room-audio-%1-%2").arg(url).arg(_audiencePlayerGeneration);
}

} // namespace voiceroom
