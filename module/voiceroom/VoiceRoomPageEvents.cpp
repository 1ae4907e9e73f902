// The native side's calls into the room, the host's conference
// synchronisation with the meeting server, audio levels, and the matching of
// conference participants to seats; members of VoiceRoomPageState.
#include "ClockDelay.h"
#include "VoiceRoomPageState.h"
#include "os/Config.h"
#include "os/Log.h"
#include "shell/AppStrings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

namespace voiceroom {
namespace {

const QString kSyncTag = QStringLiteral("【VoiceRoom/ConferaSync】");
const QString kKickTag = QStringLiteral("【VoiceRoom/Kick】");

QString text(const QVariantMap& map, const char* key)
{
    const QVariant value = map.value(QLatin1String(key));
    return value.isNull() || !value.isValid() ? QString() : value.toString();
}

// The part of an address before its at sign; none when there is none or it is first.
std::optional<QString> mailUser(const QString& email)
{
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    if (at <= 0)
        return std::nullopt;
    return email.left(at);
}

QString str(const char* key)
{
    return shell::S().text(QLatin1String(key));
}

} // namespace

QString VoiceRoomPageState::developerUserId()
{
    return Config::instance().string(QStringLiteral("meeting.voiceRoomDeveloperUserId"));
}

QCoro::Task<QVariant> VoiceRoomPageState::_onNativeMethodCall(QString method, QVariant arguments)
{
    QPointer<VoiceRoomPageState> self(this);
    if (method == QLatin1String("onBackPressed")) {
        if (!mounted_)
            co_return QVariant(false);
        co_await _handleBackRequest();
        co_return QVariant(true);
    }
    if (method != QLatin1String("onVoiceRoomEvent"))
        co_return QVariant();
    const QVariantMap args = arguments.toMap();
    const QString type = text(args, "type");
    auto markActive = [this] {
        if (!_conferenceAudioOn)
            _markConferaSessionActiveFromNativeSignal();
    };
    if (type == QLatin1String("muteChanged")) {
        markActive();
        const QVariant value = args.value(QStringLiteral("muted"));
        const bool muted = value.typeId() == QMetaType::Bool && value.toBool();
        if (mounted_)
            co_await _applySelfMute(muted);
    } else if (type == QLatin1String("audioLevelsChanged")) {
        markActive();
        const QVariant levels = args.value(QStringLiteral("levels"));
        if (levels.isValid() && !levels.isNull() && mounted_)
            _applyAudioLevelsBatch(levels.typeId() == QMetaType::QString
                    ? levels.toString()
                    : QString::fromUtf8(QJsonDocument::fromVariant(levels).toJson(QJsonDocument::Compact)));
    } else if (type == QLatin1String("dominantSpeakerChanged")) {
        markActive();
        if (mounted_)
            _applyDominantSpeaker(text(args, "userId"));
    } else if (type == QLatin1String("conferenceJoined")) {
        onConferenceJoined();
    } else if (type == QLatin1String("conferenceTerminated")) {
        const QVariant value = args.value(QStringLiteral("muted"));
        co_await conferenceTerminated(value.typeId() == QMetaType::Bool && value.toBool());
    } else if (type == QLatin1String("participantJoined")) {
        co_await participantJoined(args);
    } else if (type == QLatin1String("participantLeft")) {
        co_await participantLeft(text(args, "participantId"));
    } else if (type == QLatin1String("livePlaybackInterrupted")) {
        emit audienceInterruption(false, false);
    } else if (type == QLatin1String("livePlaybackInterruptionEnded")) {
        const QVariant resume = args.value(QStringLiteral("shouldResume"));
        emit audienceInterruption(true, !(resume.typeId() == QMetaType::Bool && !resume.toBool()));
    }
    if (!self)
        co_return QVariant();
    co_return QVariant(true);
}

void VoiceRoomPageState::_markConferaSessionActiveFromNativeSignal()
{
    if (!mounted_)
        return;
    const bool start = _isHost() && _roomStarting;
    audioJoinTimeout_.stop();
    _audioRetryCount = 0;
    _audioRetryInFlight = false;
    _conferenceAudioOn = true;
    _hostAudioConnecting = false;
    _speakerAudioConnecting = false;
    if (!start) {
        _roomStarting = false;
        _autoStartStreamPending = false;
    }
    rebuild();
    if (start) {
        _roomStarting = false;
        rebuild();
        _autoStartStreamAfterJoin();
    }
}

QCoro::Task<void> VoiceRoomPageState::conferenceTerminated(bool muted)
{
    QPointer<VoiceRoomPageState> self(this);
    _stopSpeakerHeartbeat();
    _stopConferaSyncTimer();
    _stopAudioDecayTimer();
    _pendingDominantPid.reset();
    _selfParticipantId.reset();
    if (mounted_) {
        _conferenceAudioOn = false;
        _hostAudioConnecting = false;
        _audioRetryCount = 0;
        _audioRetryInFlight = false;
        _conferaParticipants.clear();
        rebuild();
    }
    if (native_)
        co_await native_->invoke(QStringLiteral("prepareLivePlaybackAudio"));
    if (!self || !mounted_)
        co_return;
    const QString id = meetingId();
    if (muted != _selfMuted) {
        _selfMuted = muted;
        rebuild();
        if (_canControlSelfMute() && !id.isEmpty()) {
            if (muted)
                co_await api_->muteSeat(id, userId_, userId_);
            else
                co_await api_->unmuteSeat(id, userId_, userId_);
            if (!self || !mounted_)
                co_return;
        }
    }
    if (_isSpeaker() && !_isHost()) {
        co_await _leaveSeat();
    } else if (_isHost() && _isLive() && !_stoppingStream && !id.isEmpty()) {
        co_await api_->leaveSeat(id, userId_, userId_);
        if (self && mounted_)
            co_await _loadSnapshot();
    }
}

void VoiceRoomPageState::clearJoining(const QString& userId)
{
    _joiningUserIds.remove(userId);
    if (auto timer = _joiningTimeouts.take(userId))
        timer->stop();
}

QCoro::Task<void> VoiceRoomPageState::participantJoined(QVariantMap args)
{
    VoiceRoomConferaParticipantInfo info;
    info.participantId = text(args, "participantId");
    info.jwtId = text(args, "jwtId");
    info.email = text(args, "email");
    info.displayName = text(args, "displayName");
    info.name = text(args, "name");
    if (info.name.isEmpty())
        info.name = info.displayName;
    if (info.displayName.isEmpty())
        info.displayName = info.name;
    const QVariant muted = args.value(QStringLiteral("audioMuted"));
    info.audioMuted = !(muted.typeId() == QMetaType::Bool && !muted.toBool());
    if (info.isSystemBot() || info.participantId.isEmpty() || !mounted_)
        co_return;

    std::optional<QString> arrived;
    if (!info.jwtId.isEmpty() && _joiningUserIds.contains(info.jwtId)) {
        arrived = info.jwtId;
    } else if (!info.email.isEmpty()) {
        const std::optional<QString> user = mailUser(info.email);
        if (user && _joiningUserIds.contains(*user))
            arrived = user;
    } else if (!info.displayName.isEmpty() && _snapshot) {
        QStringList matches;
        for (const VoiceRoomSeat& seat : _snapshot->seats) {
            if (_joiningUserIds.contains(seat.userId)
                && _normConferaKey(seat.nickname.value_or(QString())) == _normConferaKey(info.displayName))
                matches.append(seat.userId);
        }
        if (matches.size() == 1)
            arrived = matches.first();
    }

    auto known = std::find_if(_conferaParticipants.begin(), _conferaParticipants.end(),
        [&](const auto& p) { return p.participantId == info.participantId; });
    if (known == _conferaParticipants.end()) {
        _conferaParticipants.append(info);
    } else {
        auto pick = [](const QString& fresh, const QString& old) { return fresh.isEmpty() ? old : fresh; };
        known->jwtId = pick(info.jwtId, known->jwtId);
        known->email = pick(info.email, known->email);
        known->displayName = pick(info.displayName, known->displayName);
        known->name = pick(info.name, known->name);
        known->audioMuted = info.audioMuted;
    }
    if (arrived)
        clearJoining(*arrived);
    rebuild();
    if (_pendingDominantPid)
        _applyDominantSpeaker(*_pendingDominantPid);
    if (!arrived && !_joiningUserIds.isEmpty())
        afterDelay(800, [this] { _refreshConferaParticipants(); });
}

std::optional<QString> VoiceRoomPageState::userIdOfParticipant(
    const VoiceRoomConferaParticipantInfo& p, bool skipSelf) const
{
    if (!p.jwtId.isEmpty())
        return p.jwtId;
    if (!p.email.isEmpty())
        return mailUser(p.email);
    const QString name = p.displayName.isEmpty() ? p.name : p.displayName;
    if (name.isEmpty() || !_snapshot)
        return std::nullopt;
    QStringList matches;
    for (const VoiceRoomSeat& seat : _snapshot->seats) {
        if (skipSelf && seat.userId == userId_)
            continue;
        if (_normConferaKey(seat.nickname.value_or(QString())) == _normConferaKey(name))
            matches.append(seat.userId);
    }
    if (matches.size() != 1)
        return std::nullopt;
    return matches.first();
}

QCoro::Task<void> VoiceRoomPageState::participantLeft(QString participantId)
{
    if (participantId.isEmpty() || !mounted_)
        co_return;
    QPointer<VoiceRoomPageState> self(this);
    std::optional<QString> leaving;
    for (const VoiceRoomConferaParticipantInfo& p : _conferaParticipants) {
        if (p.participantId == participantId) {
            leaving = userIdOfParticipant(p, true);
            break;
        }
    }
    _conferaParticipants.removeIf([&](const auto& p) { return p.participantId == participantId; });
    rebuild();
    const QString id = meetingId();
    if (!leaving || id.isEmpty() || !_snapshot)
        co_return;
    const bool seated = std::any_of(_snapshot->seats.begin(), _snapshot->seats.end(),
        [&](const VoiceRoomSeat& seat) { return seat.userId == *leaving; });
    if (!seated)
        co_return;
    // Only the host frees another's seat; everyone else just reloads, and
    // the host's synchronisation catches a host whose own event was lost.
    if (_isHost() || *leaving == userId_) {
        const bool left = co_await api_->leaveSeat(id, *leaving, userId_);
        if (!self || !mounted_ || !left)
            co_return;
    }
    co_await _loadSnapshot();
}

void VoiceRoomPageState::_startConferaSyncTimer()
{
    conferaSyncTimer_.stop();
    if (!_isHost() || !_conferenceAudioOn)
        return;
    conferaSyncTimer_.setCallback([this] { conferaSyncTick(); });
    conferaSyncTimer_.start(2000, true);
    _performConferaSync();
}

QCoro::Task<void> VoiceRoomPageState::conferaSyncTick()
{
    if (!mounted_ || !_isHost() || !_conferenceAudioOn) {
        _stopConferaSyncTimer();
        co_return;
    }
    co_await _performConferaSync();
}

QCoro::Task<void> VoiceRoomPageState::_performConferaSync()
{
    const QString id = meetingId();
    if (id.isEmpty() || !_isHost() || !_conferenceAudioOn)
        co_return;
    QPointer<VoiceRoomPageState> self(this);
    co_await _refreshConferaParticipants();
    if (!self || !mounted_ || !_isHost() || !_conferenceAudioOn)
        co_return;
    QJsonArray report;
    bool reportsSelf = false;
    for (const VoiceRoomConferaParticipantInfo& p : _conferaParticipants) {
        if (p.isSystemBot())
            continue;
        const std::optional<QString> user = userIdOfParticipant(p, true);
        if (user && !user->isEmpty()) {
            report.append(
                QJsonObject { { QStringLiteral("user_id"), *user }, { QStringLiteral("audio_muted"), p.audioMuted } });
            reportsSelf = reportsSelf || *user == userId_;
        } else if (!p.participantId.isEmpty() && native_) {
            Log::warn(kSyncTag + QStringLiteral("踢出无法识别身份的参会者 pid=") + p.participantId
                + QStringLiteral(" name=") + p.displayName);
            QVariantMap kick;
            kick.insert(QStringLiteral("participantId"), p.participantId);
            native_->invoke(QStringLiteral("kickVoiceRoomParticipant"), kick);
        }
    }
    if (!reportsSelf) {
        report.append(
            QJsonObject { { QStringLiteral("user_id"), userId_ }, { QStringLiteral("audio_muted"), _selfMuted } });
    }
    const std::optional<ConferaSyncResult> result = co_await api_->syncConferaState(id, userId_, report);
    if (!self || !mounted_ || !result)
        co_return;
    if (!result->removed.isEmpty()) {
        co_await _loadSnapshot();
        if (!self || !mounted_)
            co_return;
    }
    if (!result->intruders.isEmpty())
        _kickIntruders(result->intruders);
}

void VoiceRoomPageState::_kickIntruders(const QStringList& userIds)
{
    if (!_isHost() || !_conferenceAudioOn || userIds.isEmpty() || !native_)
        return;
    for (const QString& uid : userIds) {
        if (uid == userId_)
            continue;
        auto match = std::find_if(_conferaParticipants.begin(), _conferaParticipants.end(),
            [&](const auto& p) { return !p.isSystemBot() && (p.jwtId == uid || p.email == mailFor(uid)); });
        if (match == _conferaParticipants.end() || match->participantId.isEmpty()) {
            Log::info(kSyncTag + QStringLiteral("无法匹配入侵者 uid=") + uid
                + QStringLiteral(" 的 Confera participantId，跳过"));
            continue;
        }
        QVariantMap kick;
        kick.insert(QStringLiteral("participantId"), match->participantId);
        native_->invoke(QStringLiteral("kickVoiceRoomParticipant"), kick);
    }
}

void VoiceRoomPageState::_applyAudioLevelsBatch(const QString& json)
{
    if (!mounted_)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isArray())
        return;
    QJsonArray report;
    bool stored = false;
    for (const QJsonValue& value : doc.array()) {
        if (!value.isObject())
            return;
        const QJsonObject entry = value.toObject();
        const QJsonValue pidValue = entry.value(QStringLiteral("participantId"));
        const QString pid = pidValue.isString() ? pidValue.toString()
            : pidValue.isDouble()               ? QString::number(pidValue.toDouble())
                                                : QString();
        const double level = entry.value(QStringLiteral("level")).toDouble(0);
        if (pid.isEmpty() || level < 0.005)
            continue;
        std::optional<QString> uid = _userIdForPid(pid);
        if (!uid && (_isHost() || _isSpeaker()) && _conferaParticipants.isEmpty()) {
            _selfParticipantId = pid;
            uid = userId_;
            _conferaParticipants = { { pid, userId_, nickname_, nickname_, mailFor(userId_), _selfMuted } };
            rebuild();
        }
        if (!uid)
            continue;
        const double clamped = std::clamp(level, 0.0, 1.0);
        _audioLevels.insert(*uid, clamped);
        stored = true;
        report.append(QJsonObject {
            { QStringLiteral("userId"), *uid }, { QStringLiteral("level"), std::clamp(clamped * 2.5, 0.0, 1.0) } });
    }
    if (stored) {
        rebuild();
        _startAudioDecayTimer();
    }
    const QString id = meetingId();
    if (report.isEmpty() || !(_isHost() || _isSpeaker()) || !_conferenceAudioOn || id.isEmpty())
        return;
    const qint64 now = Clock::current().nowMs();
    if (_lastAudioLevelReportAt && now - *_lastAudioLevelReportAt < 400)
        return;
    _lastAudioLevelReportAt = now;
    api_->reportAudioLevels(id, report);
}

std::optional<VoiceRoomConferaParticipantInfo> VoiceRoomPageState::_participantInfoForSeat(
    const std::optional<VoiceRoomSeat>& seat) const
{
    if (!seat)
        return std::nullopt;
    const QString uid = _normConferaKey(seat->userId);
    for (const auto& p : _conferaParticipants) {
        if (!p.jwtId.isEmpty() && _normConferaKey(p.jwtId) == uid)
            return p;
    }
    const QString mail = _normConferaKey(mailFor(seat->userId));
    for (const auto& p : _conferaParticipants) {
        if (_normConferaKey(p.email) == mail)
            return p;
    }
    const QString nick = _normConferaKey(seat->nickname.value_or(QString()));
    if (!nick.isEmpty()) {
        QList<VoiceRoomConferaParticipantInfo> byName;
        for (const auto& p : _conferaParticipants) {
            if (_normConferaKey(p.displayName) == nick || _normConferaKey(p.name) == nick)
                byName.append(p);
        }
        if (byName.size() == 1)
            return byName.first();
    }
    if (seat->userId == userId_) {
        const QString me = _normConferaKey(userId_);
        const QString myMail = _normConferaKey(mailFor(userId_));
        const QString myNick = _normConferaKey(nickname_);
        for (const auto& p : _conferaParticipants) {
            if ((!p.jwtId.isEmpty() && _normConferaKey(p.jwtId) == me) || _normConferaKey(p.email) == myMail
                || (!myNick.isEmpty()
                    && (_normConferaKey(p.displayName) == myNick || _normConferaKey(p.name) == myNick)))
                return p;
        }
    }
    return std::nullopt;
}

bool VoiceRoomPageState::_seatMutedByConfera(const std::optional<VoiceRoomSeat>& seat) const
{
    if (!seat)
        return true;
    if (seat->userId == userId_)
        return _selfMuted;
    if (!_conferenceAudioOn)
        return seat->isMuted;
    const auto participant = _participantInfoForSeat(seat);
    return !participant || participant->audioMuted;
}

QCoro::Task<bool> VoiceRoomPageState::_kickSpeaker(QString userId)
{
    const QString id = meetingId();
    if (id.isEmpty())
        co_return false;
    QPointer<VoiceRoomPageState> self(this);
    if (_conferenceAudioOn && _snapshot && native_) {
        std::optional<VoiceRoomSeat> seat;
        for (const VoiceRoomSeat& s : _snapshot->seats) {
            if (s.userId == userId)
                seat = s;
        }
        const auto participant = _participantInfoForSeat(seat);
        if (participant && !participant->participantId.isEmpty()) {
            Log::info(kKickTag + QStringLiteral("Confera kick pid=") + participant->participantId
                + QStringLiteral(" uid=") + userId);
            QVariantMap kick;
            kick.insert(QStringLiteral("participantId"), participant->participantId);
            const std::optional<QVariant> reply
                = co_await native_->invoke(QStringLiteral("kickVoiceRoomParticipant"), kick);
            if (!self)
                co_return false;
            if (reply)
                co_return true;
            Log::warn(kKickTag + QStringLiteral("Confera kick 失败，降级走后端: no answer"));
        }
    }
    const bool left = co_await api_->leaveSeat(id, userId, userId_);
    if (self && left && mounted_)
        co_await _loadSnapshot();
    co_return left;
}

QCoro::Task<void> VoiceRoomPageState::_confirmAndShowConferaUI()
{
    QPointer<VoiceRoomPageState> self(this);
    VoiceRoomDialog dialog;
    dialog.accent = VoiceRoomDialog::Accent::Blue;
    dialog.icon = QStringLiteral("▶");
    dialog.title = str("voiceroomPage.conferaTitle");
    dialog.message = str("voiceroomPage.conferaMessage");
    dialog.confirmLabel = str("voiceroomPage.conferaConfirm");
    if (!co_await ask(dialog) || !self || !mounted_)
        co_return;
    if (!_conferenceAudioOn) {
        emit message(str("voiceroomPage.audioNotConnected"));
        co_return;
    }
    const std::optional<QVariant> reply
        = native_ ? co_await native_->invoke(QStringLiteral("showVoiceRoomConferaUI")) : std::nullopt;
    if (self && !reply)
        emit message(str("voiceroomPage.conferaFailed"));
}

} // namespace voiceroom
