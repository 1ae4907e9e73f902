// What a person does in the room: the host starts and stops the live,
// manages the chat and the guests and answers requests to speak; a listener
// asks for a seat or withdraws the request; everyone minimises or leaves.
// Members of VoiceRoomPageState.
#include "ClockDelay.h"
#include "VoiceRoomPageState.h"
#include "os/Log.h"
#include "shell/AppStrings.h"

#include <QVariantMap>

namespace voiceroom {
namespace {

QString str(const char* key)
{
    return shell::S().text(QLatin1String(key));
}

VoiceRoomDialog dialogOf(VoiceRoomDialog::Accent accent, const QString& icon, const char* title, const char* message,
    const char* confirm, bool destructive, const char* hint = nullptr)
{
    VoiceRoomDialog d;
    d.accent = accent;
    d.icon = icon;
    d.title = str(title);
    d.message = str(message);
    d.confirmLabel = str(confirm);
    d.destructive = destructive;
    if (hint)
        d.hint = str(hint);
    return d;
}

} // namespace

QCoro::Task<bool> VoiceRoomPageState::ask(VoiceRoomDialog dialog)
{
    // A member coroutine: the prompter is held by a shared pointer for the wait.
    const std::shared_ptr<VoiceRoomPrompter> prompter = prompter_;
    if (!prompter)
        co_return false;
    QPointer<VoiceRoomPageState> self(this);
    const bool confirmed = co_await prompter->confirm(std::move(dialog));
    if (!self)
        co_return false;
    co_return mounted_&& confirmed;
}

QCoro::Task<void> VoiceRoomPageState::_startRoom()
{
    if (_autoStartStreamPending || _roomStarting || _stoppingStream || meetingId().isEmpty())
        co_return;
    QPointer<VoiceRoomPageState> self(this);
    const bool go
        = co_await ask(dialogOf(VoiceRoomDialog::Accent::Pink, QStringLiteral("📡"), "voiceroomPage.startTitle",
            "voiceroomPage.startMessage", "voiceroomPage.startConfirm", false, "voiceroomPage.startHint"));
    if (!self || !go)
        co_return;
    _roomStarting = true;
    _autoStartStreamPending = true;
    _audioRetryCount = 0;
    rebuild();
    if (_conferenceAudioOn) {
        _roomStarting = false;
        rebuild();
        co_await _autoStartStreamAfterJoin();
        co_return;
    }
    _enterAudio();
}

QCoro::Task<void> VoiceRoomPageState::_autoStartStreamAfterJoin()
{
    const QString id = meetingId();
    QPointer<VoiceRoomPageState> self(this);
    if (id.isEmpty()) {
        if (mounted_) {
            _autoStartStreamPending = false;
            rebuild();
        }
        co_return;
    }
    _autoStartStreamPending = true;
    if (_isHost()) {
        if (!co_await clockDelay(3800))
            co_return;
        if (!self)
            co_return;
    }
    const MeetingApiService::StreamStartResult result = co_await api_->startStream(id, userId_);
    if (!self)
        co_return;
    if (result.info) {
        if (mounted_) {
            emit message(str("voiceroomPage.started"));
            co_await _loadSnapshot();
            if (!self)
                co_return;
        }
    } else {
        QString error = result.error;
        const qsizetype at = error.indexOf(QLatin1String("Exception: "));
        if (at >= 0)
            error.remove(at, 11);
        emit message(str("voiceroomPage.startFailed").arg(error));
    }
    if (mounted_) {
        _autoStartStreamPending = false;
        rebuild();
    }
}

QCoro::Task<void> VoiceRoomPageState::_stopRoom()
{
    const QString id = meetingId();
    if (_stoppingStream || _autoStartStreamPending || _roomStarting || id.isEmpty())
        co_return;
    QPointer<VoiceRoomPageState> self(this);
    const bool go = co_await ask(dialogOf(VoiceRoomDialog::Accent::Red, QStringLiteral("🔌"), "voiceroomPage.stopTitle",
        "voiceroomPage.stopMessage", "voiceroomPage.stopConfirm", true, "voiceroomPage.stopHint"));
    if (!self || !go)
        co_return;
    _stoppingStream = true;
    rebuild();
    const bool stopped = co_await api_->stopStream(id, userId_);
    if (!self)
        co_return;
    if (!stopped && mounted_) {
        // The live goes on: the host hears that the stop did not happen.
        emit message(str("voiceroomPage.stopFailed").arg(shell::S().tryAgainLater()));
    }
    if (stopped && mounted_) {
        emit message(str("voiceroomPage.stopping"));
        if (native_) {
            co_await native_->invoke(QStringLiteral("endConferenceForAll"));
            if (!self)
                co_return;
        }
        if (!co_await clockDelay(2000))
            co_return;
        if (!self)
            co_return;
        if (_conferenceAudioOn && mounted_) {
            _conferenceAudioOn = false;
            _stopConferaSyncTimer();
            rebuild();
            if (native_) {
                co_await native_->invoke(QStringLiteral("hangUpVoiceRoom"));
                if (!self)
                    co_return;
            }
        }
        if (mounted_) {
            emit message(str("voiceroomPage.stopped"));
            co_await _loadSnapshot();
            if (!self)
                co_return;
        }
    }
    if (mounted_) {
        _stoppingStream = false;
        rebuild();
    }
}

void VoiceRoomPageState::_reconnectHostAudio()
{
    if (!_isHost() || _conferenceAudioOn || _hostAudioConnecting)
        return;
    _hostAudioConnecting = true;
    rebuild();
    _enterAudio();
}

QCoro::Task<void> VoiceRoomPageState::_toggleChatMuted()
{
    const QString id = meetingId();
    if (!_isHost() || !_snapshot || _togglingChatMute || id.isEmpty())
        co_return;
    QPointer<VoiceRoomPageState> self(this);
    const bool mute = !_snapshot->chatMuted;
    _togglingChatMute = true;
    rebuild();
    const bool ok = co_await api_->setVoiceRoomChatMuted(id, userId_, mute);
    if (!self)
        co_return;
    if (!ok) {
        emit message(str(mute ? "voiceroomPage.chatMuteFailed" : "voiceroomPage.chatUnmuteFailed"));
    } else {
        co_await _loadSnapshot();
        if (!self)
            co_return;
        emit message(str(mute ? "voiceroomPage.chatMutedDone" : "voiceroomPage.chatUnmutedDone"));
    }
    if (mounted_) {
        _togglingChatMute = false;
        rebuild();
    }
}

QCoro::Task<void> VoiceRoomPageState::_clearAllMessages()
{
    const QString id = meetingId();
    if (!_isHost() || _clearingMessages || id.isEmpty())
        co_return;
    QPointer<VoiceRoomPageState> self(this);
    const bool go = co_await ask(dialogOf(VoiceRoomDialog::Accent::Red, QStringLiteral("🧹"),
        "voiceroomPage.sheetClear", "voiceroomPage.clearMessage", "voiceroomPage.clearConfirm", true));
    if (!self || !go)
        co_return;
    _clearingMessages = true;
    rebuild();
    const bool ok = co_await api_->clearVoiceRoomMessages(id, userId_);
    if (!self)
        co_return;
    if (ok)
        ++_messagesClears;
    if (ok && mounted_ && _snapshot) {
        _snapshot = _snapshot->copyWith(std::nullopt, QList<VoiceRoomMessage>());
        _lastMessageCount = 0;
        emit message(str("voiceroomPage.cleared"));
    } else if (!ok) {
        emit message(str("voiceroomPage.clearFailed"));
    }
    if (mounted_) {
        _clearingMessages = false;
        rebuild();
    }
}

QCoro::Task<void> VoiceRoomPageState::_confirmKickSpeaker(VoiceRoomSeat seat)
{
    QPointer<VoiceRoomPageState> self(this);
    const QString name = seat.nickname.value_or(QString()).isEmpty() ? seat.userId : *seat.nickname;
    VoiceRoomDialog dialog;
    dialog.kind = VoiceRoomDialog::Kind::Kick;
    dialog.accent = VoiceRoomDialog::Accent::Red;
    dialog.title = str("voiceroomPage.guestKick");
    dialog.message = name;
    dialog.confirmLabel = str("voiceroomPage.kickConfirm");
    dialog.destructive = true;
    if (!co_await ask(dialog) || !self)
        co_return;
    const bool kicked = co_await _kickSpeaker(seat.userId);
    if (self && mounted_)
        emit message(kicked ? str("voiceroomPage.kicked").arg(name) : str("voiceroomPage.kickFailed"));
}

QCoro::Task<void> VoiceRoomPageState::_muteUser(QString userId)
{
    const QString id = meetingId();
    if (id.isEmpty())
        co_return;
    QPointer<VoiceRoomPageState> self(this);
    co_await _refreshConferaParticipants(true);
    if (!self || !mounted_)
        co_return;
    std::optional<VoiceRoomSeat> seat;
    if (_snapshot) {
        for (const VoiceRoomSeat& s : _snapshot->seats) {
            if (s.userId == userId)
                seat = s;
        }
    }
    Log::info(QStringLiteral("【VoiceRoom/MuteUser】targetUserId=") + userId + QStringLiteral(" seatNickname=")
        + (seat ? seat->nickname.value_or(QString()) : QString()));
    const auto participant = _participantInfoForSeat(seat);
    if (!participant || participant->participantId.isEmpty()) {
        emit message(str("voiceroomPage.muteNoSession"));
        co_return;
    }
    Log::info(QStringLiteral("【VoiceRoom/MuteUser】matched participantId=") + participant->participantId
        + QStringLiteral(" jwtId=") + participant->jwtId + QStringLiteral(" display=") + participant->displayName);
    QVariantMap arguments;
    arguments.insert(QStringLiteral("participantId"), participant->participantId);
    const std::optional<QVariant> reply
        = native_ ? co_await native_->invoke(QStringLiteral("muteVoiceRoomParticipant"), arguments) : std::nullopt;
    if (!self)
        co_return;
    const bool recorded = reply && co_await api_->muteSeat(id, userId, userId_);
    if (!self)
        co_return;
    if (!recorded) {
        emit message(str("voiceroomPage.muteFailed"));
        co_return;
    }
    if (!co_await clockDelay(400))
        co_return;
    if (!self)
        co_return;
    co_await _refreshConferaParticipants(true);
    if (self && mounted_)
        co_await _loadSnapshot();
}

QCoro::Task<void> VoiceRoomPageState::_applyToSpeak()
{
    const QString id = meetingId();
    if (id.isEmpty())
        co_return;
    if (!_isLive()) {
        emit message(str("voiceroomPage.applyNotLive"));
        co_return;
    }
    QPointer<VoiceRoomPageState> self(this);
    const bool go
        = co_await ask(dialogOf(VoiceRoomDialog::Accent::Pink, QStringLiteral("🎙"), "voiceroomPage.applyTitle",
            "voiceroomPage.applyMessage", "voiceroomPage.applyConfirm", false, "voiceroomPage.applyHint"));
    if (!self || !go || _applyingSeat)
        co_return;
    _applyingSeat = true;
    rebuild();
    const bool ok = co_await api_->requestSeat(id, userId_, nickname_, avatar_);
    if (!self)
        co_return;
    if (mounted_) {
        emit message(str(ok ? "voiceroomPage.applySent" : "voiceroomPage.applyFailed"));
        co_await _loadSnapshot();
        if (!self)
            co_return;
    }
    if (mounted_) {
        _applyingSeat = false;
        rebuild();
    }
}

QCoro::Task<void> VoiceRoomPageState::_cancelApply()
{
    const QString id = meetingId();
    if (id.isEmpty())
        co_return;
    QPointer<VoiceRoomPageState> self(this);
    const bool withdrawn = co_await api_->cancelSeatRequest(id, userId_);
    if (!self || !mounted_)
        co_return;
    if (!withdrawn)
        emit message(str("voiceroomPage.withdrawFailed"));
    co_await _loadSnapshot();
}

QCoro::Task<void> VoiceRoomPageState::_approveRequest(QString userId)
{
    const QString id = meetingId();
    if (id.isEmpty())
        co_return;
    QPointer<VoiceRoomPageState> self(this);
    const bool ok = co_await api_->approveSeatRequest(id, userId_, userId);
    if (!self)
        co_return;
    if (!ok) {
        if (mounted_)
            emit message(str("voiceroomPage.approveFailed"));
        co_return;
    }
    if (mounted_) {
        _joiningUserIds.insert(userId);
        rebuild();
        auto timer = std::make_shared<Timer>();
        timer->setCallback([this, userId] {
            if (!mounted_)
                return;
            if (_joiningUserIds.remove(userId)) {
                Log::info(QStringLiteral("【VoiceRoom/JoiningTimeout】") + userId
                    + QStringLiteral(" 30s内未入会，清除 loading"));
                rebuild();
            }
            // The timer is running this callback: drop it once the call is over.
            if (const auto done = _joiningTimeouts.take(userId))
                Clock::current().schedule(0, [done] { });
        });
        if (auto previous = _joiningTimeouts.take(userId))
            previous->stop();
        _joiningTimeouts.insert(userId, timer);
        timer->start(30000, false);
    }
    co_await _loadSnapshot();
}

QCoro::Task<void> VoiceRoomPageState::_rejectRequest(QString userId)
{
    const QString id = meetingId();
    if (id.isEmpty())
        co_return;
    QPointer<VoiceRoomPageState> self(this);
    const bool ok = co_await api_->rejectSeatRequest(id, userId_, userId);
    if (!self || !mounted_)
        co_return;
    if (ok)
        co_await _loadSnapshot();
    else
        emit message(str("voiceroomPage.rejectFailed"));
}

QString VoiceRoomPageState::roomTitle() const
{
    if (_snapshot && !_snapshot->meetingName.isEmpty())
        return _snapshot->meetingName;
    const QString name = args_.meeting.name.value_or(QString());
    return name.isEmpty() ? str("voiceroomPage.defaultTitle") : name;
}

QString VoiceRoomPageState::_hostAvatarUrl() const
{
    const QList<VoiceRoomSeat>& seats = _snapshot ? _snapshot->seats : args_.meeting.seats;
    for (const VoiceRoomSeat& seat : seats) {
        if (seat.seatIndex == 0 && !seat.avatar.value_or(QString()).isEmpty())
            return *seat.avatar;
    }
    return args_.meeting.hostAvatar.value_or(QString());
}

bool VoiceRoomPageState::_hostInMeeting() const
{
    if (!_snapshot)
        return false;
    return std::any_of(_snapshot->seats.begin(), _snapshot->seats.end(),
        [this](const VoiceRoomSeat& s) { return s.seatIndex == 0 && s.userId == _snapshot->hostId; });
}

bool VoiceRoomPageState::_isHostAudioConnecting() const
{
    return _isHost() && (_hostAudioConnecting || _roomStarting || _autoStartStreamPending) && !_conferenceAudioOn;
}

QCoro::Task<void> VoiceRoomPageState::_minimizeVoiceRoom()
{
    if (!mounted_)
        co_return;
    const qint64 now = Clock::current().nowMs();
    if (_lastMinimizeAt && now - *_lastMinimizeAt < 800) {
        Log::info(QStringLiteral("【VoiceRoom】minimize debounced (rapid repeat)"));
        co_return;
    }
    _lastMinimizeAt = now;
    QVariantMap arguments;
    arguments.insert(QStringLiteral("title"), roomTitle());
    arguments.insert(QStringLiteral("isListener"), _isListener());
    arguments.insert(QStringLiteral("nativeAudioActive"), _conferenceAudioOn);
    arguments.insert(QStringLiteral("isLive"), _isLive());
    arguments.insert(QStringLiteral("hostAvatar"), _hostAvatarUrl());
    if (!native_)
        co_return;
    const std::optional<QVariant> reply = co_await native_->invoke(QStringLiteral("minimize"), arguments);
    if (!reply)
        Log::warn(QStringLiteral("【VoiceRoom】minimize 调用失败: no answer"));
}

QCoro::Task<void> VoiceRoomPageState::_confirmAndExitVoiceRoom()
{
    QPointer<VoiceRoomPageState> self(this);
    if (!_isListener()) {
        VoiceRoomDialog dialog;
        if (_isHost() && _isLive())
            dialog = dialogOf(VoiceRoomDialog::Accent::Red, QStringLiteral("⎋"), "voiceroomPage.exitLiveTitle",
                "voiceroomPage.exitLiveMessage", "voiceroomPage.exitLiveConfirm", true);
        else if (_isHost())
            dialog = dialogOf(VoiceRoomDialog::Accent::Red, QStringLiteral("⎋"), "voiceroomPage.exitHostTitle",
                "voiceroomPage.exitHostMessage", "voiceroomPage.exitHostConfirm", true);
        else
            dialog = dialogOf(VoiceRoomDialog::Accent::Red, QStringLiteral("⎋"), "voiceroomPage.exitSpeakerTitle",
                "voiceroomPage.exitSpeakerMessage", "voiceroomPage.exitSpeakerConfirm", true);
        if (!co_await ask(dialog) || !self)
            co_return;
    }
    co_await _exitVoiceRoom();
}

} // namespace voiceroom
