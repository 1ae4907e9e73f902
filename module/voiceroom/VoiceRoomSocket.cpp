// The room WebSocket of VoiceRoomPageState: connection life cycle, back-off,
// silence check and the event table.
#include "ClockDelay.h"
#include "VoiceRoomPageState.h"
#include "os/Clock.h"
#include "os/JsonRead.h"
#include "os/Log.h"
#include "os/WebSocket.h"
#include "shell/AppStrings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QUrlQuery>
#include <algorithm>
#include <chrono>
#include <optional>

namespace voiceroom {
namespace {

const QString kWsTag = QStringLiteral("【VoiceRoom/WS】");

} // namespace

std::optional<QUrl> VoiceRoomPageState::_voiceRoomWsUri() const
{
    const QString id = meetingId();
    if (id.isEmpty())
        return std::nullopt;
    const QUrl base(api_->baseUrl());
    QUrl uri;
    uri.setScheme(base.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    uri.setHost(base.host());
    if (base.port() != -1)
        uri.setPort(base.port());
    uri.setPath(QStringLiteral("/ws/voice-rooms/") + id);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("user_id"), QString::fromLatin1(QUrl::toPercentEncoding(userId_)));
    uri.setQuery(query);
    return uri;
}

qint64 VoiceRoomPageState::wsReconnectBaseDelay(int attempts)
{
    if (attempts <= 0)
        return 2000;
    if (attempts == 1)
        return 4000;
    if (attempts == 2)
        return 8000;
    if (attempts == 3)
        return 15000;
    return 30000;
}

QCoro::Task<void> VoiceRoomPageState::_connectVoiceRoomWs(bool force)
{
    const std::optional<QUrl> uri = _voiceRoomWsUri();
    if (!uri)
        co_return;
    if (!force && ws_ && _wsConnected)
        co_return;
    QPointer<VoiceRoomPageState> self(this);
    co_await _closeVoiceRoomWs();
    if (!self || !mounted_)
        co_return;

    const quint64 generation = ++wsGeneration_;
    ws_ = new WebSocket(this);
    WebSocket* socket = ws_;
    net::Request request(*uri);
    if (!args_.authToken.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + args_.authToken.toUtf8());

    auto connectTimeout = std::make_shared<Timer>();
    connectTimeout->setCallback([this, generation, socket] {
        if (generation != wsGeneration_ || _wsConnected)
            return;
        socket->abort();
        Log::warn(kWsTag + QStringLiteral("connect failed: timeout"));
        onWsClosed(generation, QString());
    });
    connectTimeout->start(kWsConnectTimeoutMs, false);

    connect(socket, &WebSocket::connected, this, [this, generation, connectTimeout] {
        connectTimeout->stop();
        if (generation != wsGeneration_)
            return;
        _wsLastMessageAt = Clock::current().nowMs();
        const int attempts = _wsReconnectAttempts;
        _wsReconnectAttempts = 0;
        _wsConnected = true;
        rebuild();
        _startWsHealthTimer();
        wsPongPending_ = false;
        wsPingTimer_.setCallback([this, generation] {
            if (generation != wsGeneration_ || !ws_)
                return;
            if (wsPongPending_) {
                ws_->abort();
                onWsClosed(generation, QString());
                return;
            }
            wsPongPending_ = true;
            ws_->ping();
        });
        wsPingTimer_.start(kWsPingIntervalMs, true);
        if (attempts > 0) {
            _scheduleSnapshotRefresh();
            afterDelay(800, [this] {
                if (audience_)
                    audience_->forceReinitFromNetworkRecovery();
            });
        }
    });
    connect(socket, &WebSocket::pong, this, [this, generation] {
        if (generation == wsGeneration_)
            wsPongPending_ = false;
    });
    connect(socket, &WebSocket::textMessageReceived, this, [this, generation](const QString& text) {
        if (generation == wsGeneration_)
            _handleVoiceRoomWsData(text.toUtf8());
    });
    connect(socket, &WebSocket::binaryMessageReceived, this, [this, generation](const QByteArray& bytes) {
        if (generation == wsGeneration_)
            _handleVoiceRoomWsData(bytes);
    });
    connect(socket, &WebSocket::errorOccurred, this, [this, generation, socket, connectTimeout](WebSocket::Error) {
        connectTimeout->stop();
        if (generation != wsGeneration_)
            return;
        if (!_wsConnected)
            Log::warn(kWsTag + QStringLiteral("connect failed: ") + socket->errorString());
        onWsClosed(generation, _wsConnected ? socket->errorString() : QString());
    });
    connect(socket, &WebSocket::disconnected, this, [this, generation, connectTimeout] {
        connectTimeout->stop();
        if (generation == wsGeneration_)
            onWsClosed(generation, QString());
    });
    socket->open(request);
}

void VoiceRoomPageState::onWsClosed(quint64 generation, const QString& error)
{
    if (generation != wsGeneration_ || !mounted_)
        return;
    // Later signals of this socket no longer count.
    ++wsGeneration_;
    if (_wsConnected) {
        if (error.isEmpty())
            Log::info(kWsTag + QStringLiteral("onDone (server closed or ping timeout)"));
        else
            Log::warn(kWsTag + QStringLiteral("onError: ") + error);
    }
    ++_wsReconnectAttempts;
    _wsConnected = false;
    rebuild();
    if (ws_) {
        ws_->disconnect(this);
        ws_->abort();
        ws_->deleteLater();
        ws_ = nullptr;
    }
    wsPingTimer_.stop();
    _stopWsHealthTimer();
    _scheduleWsReconnect();
}

void VoiceRoomPageState::_scheduleWsReconnect()
{
    if (!mounted_ || wsReconnectTimer_.isActive())
        return;
    const int n = _wsReconnectAttempts;
    if (n > kMaxWsReconnectAttempts) {
        Log::warn(kWsTag
            + QStringLiteral("giving up after %1 failed connects; the snapshot reload keeps the room current").arg(n));
        return;
    }
    const qint64 micros
        = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
              .count();
    const qint64 delay = wsReconnectBaseDelay(n) + micros % 400;
    Log::info(kWsTag + QStringLiteral("schedule reconnect #%1 in %2ms").arg(n + 1).arg(delay));
    wsReconnectTimer_.setCallback([this] { _connectVoiceRoomWs(true); });
    wsReconnectTimer_.start(delay, false);
}

void VoiceRoomPageState::_startWsHealthTimer()
{
    wsHealthTimer_.setCallback([this] {
        if (!mounted_ || !_wsConnected || !ws_ || !_wsLastMessageAt)
            return;
        const qint64 silent = Clock::current().nowMs() - *_wsLastMessageAt;
        if (silent <= 45000)
            return;
        Log::warn(kWsTag + QStringLiteral("health timer: silent for %1s, force reconnect").arg(silent / 1000));
        ++_wsReconnectAttempts;
        _closeVoiceRoomWs();
        _scheduleWsReconnect();
    });
    wsHealthTimer_.start(15000, true);
}

void VoiceRoomPageState::_stopWsHealthTimer()
{
    wsHealthTimer_.stop();
}

QCoro::Task<void> VoiceRoomPageState::_closeVoiceRoomWs()
{
    wsReconnectTimer_.stop();
    _stopWsHealthTimer();
    wsPingTimer_.stop();
    ++wsGeneration_;
    if (ws_) {
        WebSocket* socket = ws_;
        ws_ = nullptr;
        socket->disconnect(this);
        socket->close();
        socket->deleteLater();
    }
    if (_wsConnected) {
        _wsConnected = false;
        if (mounted_)
            rebuild();
    }
    co_return;
}

void VoiceRoomPageState::_handleVoiceRoomWsData(const QByteArray& frame)
{
    _wsLastMessageAt = Clock::current().nowMs();
    if (frame.isNull())
        return;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(frame);
    if (decoder.hasError()) {
        Log::warn(kWsTag + QStringLiteral("parse failed: invalid UTF-8"));
        return;
    }
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        Log::warn(kWsTag + QStringLiteral("parse failed: ") + error.errorString());
        return;
    }
    if (!doc.isObject())
        return;
    const QJsonObject object = doc.object();
    const QString event = JsonRead::text(object.value(QStringLiteral("event"))).value_or(QString());
    if (event.isEmpty() || event == QLatin1String("connected"))
        return;
    const QJsonValue payload = object.value(QStringLiteral("payload"));
    Log::debug(kWsTag + QStringLiteral("event=") + event + QStringLiteral(" payload=")
        + JsonRead::text(payload).value_or(QStringLiteral("null")));
    // A frame about another room is not ours to apply, whoever sent it.
    if (payload.isObject()) {
        const QJsonObject p = payload.toObject();
        for (const QString& key : { QStringLiteral("meetingId"), QStringLiteral("meeting_id") }) {
            const QString named = JsonRead::text(p.value(key)).value_or(QString());
            if (!named.isEmpty() && named != meetingId()) {
                Log::warn(kWsTag + QStringLiteral("dropped event=") + event + QStringLiteral(" for another room"));
                return;
            }
        }
    }
    applyEvent(event, payload);
}

void VoiceRoomPageState::applyEvent(const QString& event, const QJsonValue& payload)
{
    const QJsonObject p = payload.toObject();
    auto fallThrough = [&] {
        _injectSystemMessage(event, payload);
        _scheduleSnapshotRefresh();
    };

    if (event == QLatin1String("speakerChanged")) {
        if (!_isListener())
            return;
        const QString uid = JsonRead::text(p.value(QStringLiteral("userId"))).value_or(QString());
        runForListeners([this, uid] {
            if (uid.isEmpty())
                _audioLevels.clear();
            rebuild();
        });
        return;
    }
    if (event == QLatin1String("audioLevels")) {
        if (!_isListener())
            return;
        QList<QPair<QString, double>> levels;
        for (const QJsonValue& entry : p.value(QStringLiteral("levels")).toArray()) {
            const QJsonObject e = entry.toObject();
            const QString uid = JsonRead::text(e.value(QStringLiteral("userId"))).value_or(QString());
            if (uid.isEmpty())
                continue;
            const QJsonValue level = e.value(QStringLiteral("level"));
            levels.append({ uid, level.isDouble() ? std::clamp(level.toDouble(), 0.0, 1.0) : 0.0 });
        }
        if (levels.isEmpty())
            return;
        runForListeners([this, levels] {
            for (const auto& [uid, level] : levels) {
                if (level > 0.01)
                    _audioLevels.insert(uid, level);
                else
                    _audioLevels.remove(uid);
            }
            rebuild();
            _startAudioDecayTimer();
        });
        return;
    }
    if (event == QLatin1String("bgm_state_changed")) {
        _scheduleSnapshotRefresh(120);
        return;
    }
    if (event == QLatin1String("gift_sent")) {
        applyGiftSent(payload);
        return;
    }
    if (event == QLatin1String("room_stats_changed")) {
        if (payload.isObject()) {
            if (const auto visitors
                = JsonRead::int64(p.value(QStringLiteral("totalVisitorCount")), JsonRead::NumericText))
                _totalVisitors.set(*visitors);
            if (const auto coins = JsonRead::int64(p.value(QStringLiteral("totalGiftCoins")), JsonRead::NumericText))
                _totalGiftCoins.set(*coins);
        }
        return;
    }
    if (event == QLatin1String("stream_status_changed")) {
        applyStreamStatus(p);
        return;
    }
    if (event == QLatin1String("messages_cleared")) {
        ++_messagesClears;
        if (_snapshot) {
            _snapshot = _snapshot->copyWith(std::nullopt, QList<VoiceRoomMessage>());
            rebuild();
        }
        return;
    }
    if (event == QLatin1String("background_changed")) {
        if (!payload.isObject())
            return fallThrough();
        _bgColor = JsonRead::text(p.value(QStringLiteral("bgColor")));
        _bgImage = JsonRead::text(p.value(QStringLiteral("bgImage")));
        rebuild();
        return;
    }
    if (event == QLatin1String("host_presence_changed")) {
        if (!payload.isObject())
            return fallThrough();
        const bool online = p.value(QStringLiteral("online")) == QJsonValue(true);
        if (online != _hostOnline) {
            _hostOnline = online;
            rebuild();
            if (!_isHost())
                _pushOverlaySystemMessage(online ? shell::S().text(QStringLiteral("voiceroom.hostBackOnline"))
                                                 : shell::S().text(QStringLiteral("voiceroom.hostOffline")));
        }
        return;
    }
    if (event == QLatin1String("seat_mute_changed")) {
        if (!payload.isObject() || !_snapshot)
            return fallThrough();
        const bool muted = p.value(QStringLiteral("muted")) == QJsonValue(true);
        const QString uid = JsonRead::text(p.value(QStringLiteral("userId"))).value_or(QString());
        if (!uid.isEmpty()) {
            QList<VoiceRoomSeat> seats = _snapshot->seats;
            for (VoiceRoomSeat& seat : seats) {
                if (seat.userId == uid)
                    seat.isMuted = muted;
            }
            _snapshot = _snapshot->copyWith(seats);
            if (isSelfId(uid) && _conferenceAudioOn && muted != _selfMuted) {
                Log::info(QStringLiteral("【VoiceRoom/MuteSync】服务端上报自己静音=%1, 本地=%2 → 同步")
                        .arg(muted ? QStringLiteral("true") : QStringLiteral("false"),
                            _selfMuted ? QStringLiteral("true") : QStringLiteral("false")));
                _selfMuted = muted;
            }
            rebuild();
        }
        _scheduleSnapshotRefresh();
        return;
    }
    if (event == QLatin1String("seat_changed")) {
        if (payload.isObject() && _snapshot)
            applySeatChanged(p);
        else
            fallThrough();
        return;
    }
    fallThrough();
}

void VoiceRoomPageState::applyGiftSent(const QJsonValue& payload)
{
    const std::optional<VoiceRoomGiftEvent> gift = VoiceRoomGiftEvent::fromJson(payload);
    if (gift)
        giftOverlayController_.enqueue(*gift);
    if (payload.isObject()) {
        const QJsonObject p = payload.toObject();
        if (const auto coins = JsonRead::int64(p.value(QStringLiteral("totalGiftCoins")), JsonRead::NumericText))
            _totalGiftCoins.set(*coins);
        if (const auto visitors = JsonRead::int64(p.value(QStringLiteral("totalVisitorCount")), JsonRead::NumericText))
            _totalVisitors.set(*visitors);
    }
    if (!gift)
        return;
    if (isSelfId(gift->receiverId) && gift->userId != userId_) {
        _giftCoinsReceived += std::max<qint64>(gift->coinCost, 0);
        _coinRefreshTick.set(_coinRefreshTick.value() + 1);
        _refreshMyCoins(true);
    }
    if (gift->coinCost > 0) {
        const QString hostId = _snapshot ? _snapshot->hostId : QString();
        _addCoinsToRanking(_sentRanking, gift->userId, gift->nickname, gift->avatar, gift->coinCost,
            !hostId.isEmpty() && gift->userId == hostId);
        if (!gift->receiverId.isEmpty())
            _addCoinsToRanking(_receivedRanking, gift->receiverId, gift->receiverNickname, QString(), gift->coinCost,
                !hostId.isEmpty() && gift->receiverId == hostId);
    }
}

void VoiceRoomPageState::applyStreamStatus(const QJsonObject& p)
{
    const QString status = JsonRead::text(p.value(QStringLiteral("liveStatus"))).value_or(QString());
    const bool stoppedByHost = p.value(QStringLiteral("stoppedByHost")) == QJsonValue(true);
    if (status == QLatin1String("live")) {
        if (_stoppedByHost) {
            _stoppedByHost = false;
            rebuild();
            _addChatSystemMessage(shell::S().text(QStringLiteral("voiceroom.hostLiveAgain")));
        }
        if (_isListener()) {
            liveHoldTimer_.stop();
            const QString hls = JsonRead::text(p.value(QStringLiteral("hlsStreamUrl"))).value_or(QString()).trimmed();
            if (!hls.isEmpty()) {
                _hlsUrl = hls;
                rebuild();
            }
            _pendingHlsRebuild = true;
        }
        _scheduleSnapshotRefresh();
        return;
    }
    if (status != QLatin1String("idle") && status != QLatin1String("stopped")) {
        _scheduleSnapshotRefresh();
        return;
    }
    if (stoppedByHost || status == QLatin1String("stopped")) {
        _stoppedByHost = true;
        rebuild();
        _addChatSystemMessage(shell::S().text(QStringLiteral("voiceroom.hostEndedLive")));
    }
    if (_isListener() && _snapshot && _snapshot->isLive()) {
        if (!_liveHold) {
            _liveHold = true;
            rebuild();
        }
        liveHoldTimer_.setCallback([this] {
            if (!mounted_)
                return;
            _liveHold = false;
            rebuild();
        });
        liveHoldTimer_.start(_hlsDelayMs, false);
        _scheduleSnapshotRefresh(_hlsDelayMs);
    } else {
        _scheduleSnapshotRefresh();
    }
}

QCoro::Task<void> VoiceRoomPageState::applySeatChanged(QJsonObject p)
{
    const QString uid = JsonRead::text(p.value(QStringLiteral("userId"))).value_or(QString());
    const QString action = JsonRead::text(p.value(QStringLiteral("action"))).value_or(QString());
    // The seats change first, so the notice and the reload see the room as the
    // event left it; the user's own audio follow-up is started before them
    // too, but its waits (the native hang-up, the delays) do not hold them.
    std::optional<QCoro::Task<void>> followUp;
    if (action == QLatin1String("cleared_on_stop")) {
        QList<VoiceRoomSeat> seats;
        for (const VoiceRoomSeat& seat : _snapshot->seats) {
            if (seat.role == QLatin1String("host"))
                seats.append(seat);
        }
        _snapshot = _snapshot->copyWith(seats);
        _applyingSeat = false;
        rebuild();
    } else if (!uid.isEmpty()
        && (action == QLatin1String("approved") || action == QLatin1String("invited")
            || action == QLatin1String("host_rejoined"))) {
        const bool wasListener = _isListener();
        const qint64 seatIndex
            = JsonRead::int64(p.value(QStringLiteral("seatIndex")), JsonRead::NumericText).value_or(-1);
        const bool seated = std::any_of(_snapshot->seats.begin(), _snapshot->seats.end(),
            [&](const VoiceRoomSeat& seat) { return seat.userId == uid; });
        if (seatIndex >= 0 && !seated) {
            VoiceRoomSeat seat;
            seat.seatIndex = int(seatIndex);
            seat.userId = uid;
            seat.nickname = JsonRead::text(p.value(QStringLiteral("nickname")));
            seat.avatar = JsonRead::text(p.value(QStringLiteral("avatar")));
            seat.role = JsonRead::text(p.value(QStringLiteral("role"))).value_or(QStringLiteral("speaker"));
            seat.isMuted = p.value(QStringLiteral("isMuted")) == QJsonValue(true);
            QList<VoiceRoomSeat> seats = _snapshot->seats;
            seats.append(seat);
            std::stable_sort(seats.begin(), seats.end(),
                [](const VoiceRoomSeat& a, const VoiceRoomSeat& b) { return a.seatIndex < b.seatIndex; });
            _snapshot = _snapshot->copyWith(seats);
            rebuild();
        }
        if (isSelfId(uid) && wasListener && !_isHost() && !_conferenceAudioOn)
            followUp = approvedToSpeak();
    } else if (!uid.isEmpty()
        && (action == QLatin1String("left") || action == QLatin1String("kicked")
            || action == QLatin1String("left_stale") || action == QLatin1String("timeout"))) {
        const bool selfRemoved = isSelfId(uid) && _isSpeaker() && !_isHost();
        QList<VoiceRoomSeat> seats = _snapshot->seats;
        const auto removed = seats.removeIf([&](const VoiceRoomSeat& seat) { return seat.userId == uid; });
        if (removed > 0) {
            _snapshot = _snapshot->copyWith(seats);
            rebuild();
        }
        if (selfRemoved)
            followUp = removedFromSeat(action != QLatin1String("left"));
    }
    _injectSystemMessage(QStringLiteral("seat_changed"), p);
    _scheduleSnapshotRefresh();
    if (followUp)
        co_await std::move(*followUp);
}

} // namespace voiceroom
