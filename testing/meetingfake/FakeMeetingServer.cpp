#include "FakeMeetingServer.h"

#include "ConferenceToken.h"
#include "fake_meeting_gifts_json.h"

#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QMediaPlayer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>

namespace fakemeeting {
namespace {

// The user a room socket is for, and whether the server itself closed it.
constexpr const char* kSocketUser = "fakeMeetingUser";
constexpr const char* kClosedHere = "fakeMeetingClosedHere";

using fakehttp::Request;
using fakehttp::Response;

Response envelope(const QJsonValue& data, int status = 200)
{
    QJsonObject body { { QStringLiteral("success"), true }, { QStringLiteral("data"), data } };
    return Response::json(QJsonDocument(body).toJson(QJsonDocument::Compact), status);
}

Response failure(const QString& error, int status)
{
    QJsonObject body { { QStringLiteral("success"), false }, { QStringLiteral("error"), error } };
    return Response::json(QJsonDocument(body).toJson(QJsonDocument::Compact), status);
}

QString str(const QJsonObject& body, const char* key)
{
    return body.value(QLatin1String(key)).toVariant().toString();
}

// Adds coins to a user's row and keeps the rows sorted by coins, most first.
void addToRanking(QJsonArray& rows, const QString& userId, const QString& nickname, qint64 coins, bool isHost)
{
    QList<QJsonObject> list;
    bool found = false;
    for (const QJsonValue& row : rows) {
        QJsonObject o = row.toObject();
        if (o.value(QStringLiteral("userId")).toString() == userId) {
            o.insert(QStringLiteral("coins"), o.value(QStringLiteral("coins")).toInteger() + coins);
            found = true;
        }
        list.append(o);
    }
    if (!found)
        list.append(QJsonObject { { QStringLiteral("userId"), userId }, { QStringLiteral("nickname"), nickname },
            { QStringLiteral("coins"), coins }, { QStringLiteral("isHost"), isHost } });
    std::stable_sort(list.begin(), list.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("coins")).toInteger() > b.value(QStringLiteral("coins")).toInteger();
    });
    rows = QJsonArray();
    for (const QJsonObject& o : list)
        rows.append(o);
}

} // namespace

FakeMeetingServer::FakeMeetingServer(QObject* parent)
    : QObject(parent)
    , wsServer_(new QWebSocketServer(QStringLiteral("fake meeting"), QWebSocketServer::NonSecureMode, this))
{
    http_.setFallback([this](const Request& request) { return handle(request); });
    http_.setConnectionTaker(
        [this](QTcpSocket* socket, const QByteArray& head) { return takeConnection(socket, head); });
    connect(wsServer_, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket* socket = wsServer_->nextPendingConnection())
            onSocket(socket);
    });
}

FakeMeetingServer::~FakeMeetingServer()
{
    close();
}

bool FakeMeetingServer::listen(quint16 port)
{
    return http_.listen(port);
}

void FakeMeetingServer::close()
{
    for (const QString& id : mixes_.keys())
        stopMix(id, true);
    for (auto& list : sockets_) {
        for (const QPointer<QWebSocket>& socket : list) {
            if (socket) {
                socket->setProperty(kClosedHere, true);
                socket->abort();
            }
        }
    }
    sockets_.clear();
}

QString FakeMeetingServer::apiBaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/api").arg(port());
}

Room& FakeMeetingServer::createRoom(const QString& meetingId, const QString& hostId, const QString& hostName)
{
    Room& room = rooms_[meetingId];
    room = Room();
    room.meetingId = meetingId;
    room.meetingName = meetingId;
    room.roomId = QStringLiteral("room-") + meetingId;
    room.hostId = hostId;
    room.seats.append(seat(0, hostId, hostName.isEmpty() ? hostId : hostName, QStringLiteral("host")));
    if (!hlsBase_.isEmpty())
        room.hlsStreamUrl = hlsBase_ + QLatin1Char('/') + meetingId + QStringLiteral(".m3u8");
    if (!rtmpBase_.isEmpty())
        room.rtmpPushUrl = rtmpBase_ + QLatin1Char('/') + meetingId;
    return room;
}

bool FakeMeetingServer::isWebinar(const Room& room) const
{
    return room.record.value(QStringLiteral("meeting_type")).toString() == QLatin1String("webinar");
}

void FakeMeetingServer::startMix(Room& room)
{
    const QString type = room.record.value(QStringLiteral("meeting_type")).toString();
    const bool voiceRoom = room.record.isEmpty() || type == QLatin1String("voice_room");
    const bool webinar = isWebinar(room);
    if ((!voiceRoom && !webinar) || room.rtmpPushUrl.isEmpty() || mixes_.contains(room.meetingId))
        return;
    if (conferenceUrl_.isEmpty()) {
        qWarning("fake meeting server: no conference server, the live has no stream");
        return;
    }
    const QString conferenceRoom = conferenceRoomOf(room.roomId);
    mixes_.insert(room.meetingId, conferenceRoom);
    askConference({ { QStringLiteral("op"), QStringLiteral("forward") }, { QStringLiteral("room"), conferenceRoom },
        { QStringLiteral("to"), room.rtmpPushUrl }, { QStringLiteral("cameras"), webinar } });
    if (!webinar)
        return;
    // A webinar's viewers wait until its picture plays.
    room.streamReady = false;
    lookForPlaylist(room.meetingId);
    if (!liveEnds_) {
        liveEnds_ = new QTimer(this);
        liveEnds_->setInterval(1000);
        connect(liveEnds_, &QTimer::timeout, this, &FakeMeetingServer::checkLiveEnds);
    }
    liveEnds_->start();
}

void FakeMeetingServer::lookForPlaylist(const QString& meetingId)
{
    const auto room = rooms_.constFind(meetingId);
    if (room == rooms_.constEnd() || room->streamReady || !mixes_.contains(meetingId) || room->hlsStreamUrl.isEmpty())
        return;
    if (!network_)
        network_ = new QNetworkAccessManager(this);
    QNetworkReply* reply = network_->get(QNetworkRequest(QUrl(room->hlsStreamUrl)));
    connect(reply, &QNetworkReply::finished, this, [this, reply, meetingId] {
        reply->deleteLater();
        const bool plays = reply->error() == QNetworkReply::NoError && reply->readAll().contains("#EXTINF");
        const auto room = rooms_.find(meetingId);
        if (room == rooms_.end() || !mixes_.contains(meetingId))
            return;
        if (plays)
            room->streamReady = true;
        else
            QTimer::singleShot(500, this, [this, meetingId] { lookForPlaylist(meetingId); });
    });
}

void FakeMeetingServer::endLive(Room& room)
{
    if (room.liveStatus != QLatin1String("live"))
        return;
    room.liveStatus = QStringLiteral("stopped");
    stopMix(room.meetingId);
    push(room.meetingId, QStringLiteral("stream_status_changed"),
        QJsonObject { { QStringLiteral("liveStatus"), room.liveStatus }, { QStringLiteral("stoppedByHost"), false } });
}

void FakeMeetingServer::checkLiveEnds()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    bool anyLive = false;
    for (Room& room : rooms_) {
        if (!isWebinar(room) || !mixes_.contains(room.meetingId))
            continue;
        const QJsonValue start = room.record.value(QStringLiteral("start_time"));
        const qint64 minutes = room.record.value(QStringLiteral("duration")).toInteger(60);
        if (start.isDouble() && now > start.toInteger() + minutes * 60'000)
            endLive(room);
        else
            anyLive = true;
    }
    if (!anyLive)
        liveEnds_->stop();
}

void FakeMeetingServer::stopMix(const QString& meetingId, bool wait)
{
    const auto it = mixes_.constFind(meetingId);
    if (it == mixes_.constEnd())
        return;
    const QString conferenceRoom = *it;
    mixes_.erase(it);
    askConference(
        { { QStringLiteral("op"), QStringLiteral("unforward") }, { QStringLiteral("room"), conferenceRoom } }, wait);
}

void FakeMeetingServer::askConference(QJsonObject request, bool wait)
{
    request.insert(QStringLiteral("key"), operatorKey_);
    const QUrl url(conferenceUrl_);
    auto* socket = new QTcpSocket(this);
    const QByteArray line = QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
    connect(socket, &QTcpSocket::connected, socket, [socket, line] { socket->write(line); });
    connect(socket, &QTcpSocket::readyRead, socket, [socket] {
        if (!socket->canReadLine())
            return;
        const QJsonObject answer = QJsonDocument::fromJson(socket->readLine()).object();
        if (answer.value(QLatin1String("ev")).toString() == QLatin1String("refused"))
            qWarning("fake meeting server: the conference server refused the stream of %s: %s",
                qPrintable(answer.value(QLatin1String("room")).toString()),
                qPrintable(answer.value(QLatin1String("error")).toString()));
        socket->disconnectFromHost();
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::errorOccurred, socket, [socket](QAbstractSocket::SocketError) {
        qWarning("fake meeting server: the conference server is not there: %s", qPrintable(socket->errorString()));
        socket->deleteLater();
    });
    socket->connectToHost(QHostAddress::LocalHost, quint16(url.port()));
    // On the way out there is no event loop to wait in: the request is handed
    // over whole, its answer not waited for.
    if (wait && socket->waitForConnected(2000))
        socket->waitForBytesWritten(2000);
}

void FakeMeetingServer::setStreamBases(const QString& hlsBase, const QString& rtmpBase)
{
    hlsBase_ = hlsBase;
    rtmpBase_ = rtmpBase;
}

void FakeMeetingServer::setConference(const QString& serverUrl, const QString& operatorKey)
{
    conferenceUrl_ = serverUrl;
    operatorKey_ = operatorKey;
    watchConference();
}

QString FakeMeetingServer::conferenceRoomOf(const QString& roomId)
{
    // The room id as the app cleans it for the conference.
    QString conferenceRoom;
    for (const QChar c : roomId.toLower())
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            conferenceRoom.append(c);
    return conferenceRoom.isEmpty() ? QStringLiteral("meeting") : conferenceRoom;
}

void FakeMeetingServer::watchConference()
{
    if (conferenceUrl_.isEmpty() || operatorKey_.isEmpty() || watch_)
        return;
    auto* socket = new QTcpSocket(this);
    watch_ = socket;
    const QByteArray line = QJsonDocument(QJsonObject { { QStringLiteral("op"), QStringLiteral("watch") },
                                              { QStringLiteral("key"), operatorKey_ } })
                                .toJson(QJsonDocument::Compact)
        + '\n';
    connect(socket, &QTcpSocket::connected, socket, [socket, line] { socket->write(line); });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        while (socket->canReadLine())
            onConferenceEvent(QJsonDocument::fromJson(socket->readLine()).object());
    });
    // Watched again a moment after the conference server went (it restarts).
    const auto again = [this, socket] {
        socket->deleteLater();
        QTimer::singleShot(1000, this, [this] { watchConference(); });
    };
    connect(socket, &QTcpSocket::disconnected, this, again);
    connect(socket, &QTcpSocket::errorOccurred, this, [socket, again](QAbstractSocket::SocketError) {
        if (socket->state() != QAbstractSocket::ConnectedState)
            again();
    });
    socket->connectToHost(QHostAddress::LocalHost, quint16(QUrl(conferenceUrl_).port()));
}

void FakeMeetingServer::onConferenceEvent(const QJsonObject& event)
{
    const QString ev = event.value(QLatin1String("ev")).toString();
    const QString room = event.value(QLatin1String("room")).toString();
    const QString user = event.value(QLatin1String("userId")).toString();
    if (ev == QLatin1String("memberJoined"))
        inConference_[room].insert(user);
    // Who leaves the conference of a meeting is no longer in the meeting.
    if (ev != QLatin1String("memberLeft"))
        return;
    QSet<QString>& left = inConference_[room];
    left.remove(user);
    const bool empty = left.isEmpty();
    if (empty)
        inConference_.remove(room);
    for (Room& r : rooms_) {
        const bool voiceRoom = r.record.isEmpty()
            || r.record.value(QStringLiteral("meeting_type")).toString() == QLatin1String("voice_room");
        if (voiceRoom || conferenceRoomOf(r.roomId) != room)
            continue;
        QJsonArray participants = r.record.value(QStringLiteral("participants")).toArray();
        for (qsizetype i = participants.size(); i-- > 0;)
            if (participants.at(i).toObject().value(QStringLiteral("user_id")).toString() == user)
                participants.removeAt(i);
        r.record.insert(QStringLiteral("participants"), participants);
        // The webinar's stream is its conference: once everyone has left, it is off the air.
        if (empty && isWebinar(r))
            endLive(r);
    }
}

QJsonObject FakeMeetingServer::seat(int index, const QString& userId, const QString& nickname, const QString& role)
{
    return { { QStringLiteral("seat_index"), index }, { QStringLiteral("user_id"), userId },
        { QStringLiteral("nickname"), nickname }, { QStringLiteral("avatar"), QString() },
        { QStringLiteral("role"), role }, { QStringLiteral("is_muted"), false } };
}

QString FakeMeetingServer::issueToken(const QString& userId)
{
    const QString token = QStringLiteral("meeting-token-%1-%2").arg(userId).arg(++serial_);
    tokens_.insert(token, userId);
    return token;
}

void FakeMeetingServer::failNext(const QString& path, int status, const QByteArray& body, int times)
{
    failures_.insert(path, FailureRule { status, body, times });
}

QList<fakehttp::Request> FakeMeetingServer::requestsTo(const QString& method, const QString& path) const
{
    QList<fakehttp::Request> found;
    for (const fakehttp::Request& request : http_.requests()) {
        if (QString::fromLatin1(request.method) == method && request.path == QStringLiteral("/api") + path)
            found.append(request);
    }
    return found;
}

std::optional<QString> FakeMeetingServer::actor(const Request& request, const QString& claimed, Response* refusal) const
{
    const QByteArray authorization = request.header("authorization");
    if (authorization.startsWith("Bearer ")) {
        const QString token = QString::fromUtf8(authorization.mid(7));
        if (!tokens_.contains(token)) {
            *refusal = failure(QStringLiteral("invalid token"), 401);
            return std::nullopt;
        }
        const QString user = tokens_.value(token);
        if (!claimed.isEmpty() && claimed != user) {
            *refusal = failure(QStringLiteral("not allowed"), 403);
            return std::nullopt;
        }
        return user;
    }
    if (requireToken_) {
        *refusal = failure(QStringLiteral("login required"), 401);
        return std::nullopt;
    }
    return claimed;
}

std::optional<QString> FakeMeetingServer::hostActor(
    const Request& request, const QJsonObject& body, const Room& room, Response* refusal) const
{
    const auto host = actor(request, str(body, "host_id"), refusal);
    if (host && *host != room.hostId) {
        *refusal = failure(QStringLiteral("only the host may do this"), 403);
        return std::nullopt;
    }
    return host;
}

Response FakeMeetingServer::handle(const Request& request)
{
    // Segments are split before decoding, so an encoded "/" stays inside its id.
    QByteArray target = request.target;
    const qsizetype q = target.indexOf('?');
    if (q >= 0)
        target = target.left(q);
    QStringList parts;
    for (const QByteArray& part : target.split('/')) {
        if (!part.isEmpty())
            parts.append(QString::fromUtf8(QByteArray::fromPercentEncoding(part)));
    }
    // Recordings by their name ("/media/<name>"); uploaded files by their
    // number, where the upload said they are ("/media/<n>/<file name>").
    if (parts.value(0) == QLatin1String("media") && parts.size() >= 2 && request.method == "GET") {
        const auto file = parts.size() == 2 ? media_.find(parts.value(1)) : media_.end();
        if (file != media_.end())
            return Response::make(200, file->second, file->first);
        bool numbered = false;
        const int index = parts.value(1).toInt(&numbered);
        if (!numbered || index < 1 || index > uploads_.size())
            return failure(QStringLiteral("not found"), 404);
        const fakehttp::FormPart& part = uploads_[index - 1];
        return Response::make(
            200, part.body, part.contentType.isEmpty() ? QByteArray("application/octet-stream") : part.contentType);
    }
    if (parts.value(0) != QLatin1String("api"))
        return failure(QStringLiteral("not found"), 404);
    parts.removeFirst();
    const QString path = QLatin1Char('/') + parts.join(QLatin1Char('/'));
    calls_.append(QString::fromLatin1(request.method) + QLatin1Char(' ') + path);

    auto rule = failures_.find(path);
    if (rule != failures_.end() && rule->times != 0) {
        if (rule->times > 0)
            --rule->times;
        Response r = Response::json(rule->body, rule->status);
        return r;
    }

    if (path == QLatin1String("/meeting/upload-media") && request.method == "POST")
        return handleUpload(request);
    if (path == QLatin1String("/live/publish-done") && request.method == "POST")
        return publishDone(request);
    QJsonObject body;
    if (!request.body.isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(request.body);
        if (!doc.isObject())
            return failure(QStringLiteral("bad body"), 400);
        body = doc.object();
    }
    if (parts.value(0) == QLatin1String("voice-rooms") && parts.value(1) == QLatin1String("coins"))
        return handleCoins(request, parts);
    if (path == QLatin1String("/voice-rooms/recharge-config") && request.method == "GET")
        return Response::json(QJsonDocument(rechargeConfig_).toJson(QJsonDocument::Compact), 200);
    if (path == QLatin1String("/meetings") && request.method == "POST")
        return createMeeting(request, body);
    if (path == QLatin1String("/recordings") && request.method == "GET")
        return listRecordings(request);
    if (path == QLatin1String("/participants/join") && request.method == "POST")
        return joinParticipant(request, body);
    if (parts.value(0) == QLatin1String("voice-rooms") && parts.size() >= 3)
        return handleRoom(request, parts, body);
    if (path == QLatin1String("/meetings/confera-token") && request.method == "POST")
        return conferaToken(body);
    if (parts.value(0) == QLatin1String("meetings"))
        return handleMeeting(request, parts, body);
    return failure(QStringLiteral("not found"), 404);
}

QJsonObject FakeMeetingServer::snapshotJson(const Room& room, const QString& forUser) const
{
    auto array = [](const QList<QJsonObject>& objects) {
        QJsonArray a;
        for (const QJsonObject& o : objects)
            a.append(o);
        return a;
    };
    QJsonObject s { { QStringLiteral("meetingId"), room.meetingId },
        { QStringLiteral("meetingName"), room.meetingName }, { QStringLiteral("hostId"), room.hostId },
        { QStringLiteral("seatCount"), 8 }, { QStringLiteral("roomMode"), QStringLiteral("open") },
        { QStringLiteral("liveStatus"), room.liveStatus }, { QStringLiteral("chatMuted"), room.chatMuted },
        { QStringLiteral("hostOnline"), room.hostOnline }, { QStringLiteral("seats"), array(room.seats) },
        { QStringLiteral("listeners"), array(room.listeners) }, { QStringLiteral("messages"), array(room.messages) },
        { QStringLiteral("pendingRequests"), array(room.pendingRequests) },
        { QStringLiteral("giftSentRankings"), room.giftSentRankings },
        { QStringLiteral("giftReceivedRankings"), room.giftReceivedRankings },
        { QStringLiteral("totalVisitorCount"), room.totalVisitorCount },
        { QStringLiteral("totalGiftCoins"), room.totalGiftCoins } };
    if (!room.hlsStreamUrl.isEmpty())
        s.insert(QStringLiteral("hlsStreamUrl"), room.hlsStreamUrl);
    if (!room.bgColor.isEmpty())
        s.insert(QStringLiteral("bgColor"), room.bgColor);
    if (!room.bgImage.isEmpty())
        s.insert(QStringLiteral("bgImage"), room.bgImage);
    if (!room.bgm.isEmpty())
        s.insert(QStringLiteral("bgm"), room.bgm);
    if (room.requestStatus.contains(forUser))
        s.insert(QStringLiteral("myRequestStatus"), room.requestStatus.value(forUser));
    return s;
}

Response FakeMeetingServer::handleRoom(const Request& request, const QStringList& parts, const QJsonObject& body)
{
    const QString id = parts.value(1);
    if (!rooms_.contains(id))
        return failure(QStringLiteral("room not found"), 404);
    Room& room = rooms_[id];
    const QString what = parts.value(2);
    const QByteArray method = request.method;
    Response refusal;
    auto seatOf = [&room](const QString& uid) {
        for (int i = 0; i < room.seats.size(); ++i) {
            if (room.seats[i].value(QStringLiteral("user_id")).toString() == uid)
                return i;
        }
        return -1;
    };

    if (what == QLatin1String("snapshot") && method == "GET")
        return envelope(
            snapshotJson(room, request.query.queryItemValue(QStringLiteral("user_id"), QUrl::FullyDecoded)));

    if (what == QLatin1String("listener") && parts.value(3) == QLatin1String("join") && method == "POST") {
        const auto user = actor(request, str(body, "user_id"), &refusal);
        if (!user)
            return refusal;
        room.listeners.removeIf(
            [&](const QJsonObject& l) { return l.value(QStringLiteral("user_id")).toString() == *user; });
        room.listeners.append({ { QStringLiteral("user_id"), *user },
            { QStringLiteral("nickname"), str(body, "nickname") }, { QStringLiteral("avatar"), str(body, "avatar") } });
        ++room.totalVisitorCount;
        push(id, QStringLiteral("listener_joined"),
            QJsonObject { { QStringLiteral("userId"), *user }, { QStringLiteral("nickname"), str(body, "nickname") } });
        return envelope(QJsonObject());
    }
    if (what == QLatin1String("listener") && parts.value(3) == QLatin1String("leave") && method == "DELETE") {
        const auto user = actor(request, str(body, "user_id"), &refusal);
        if (!user)
            return refusal;
        room.listeners.removeIf(
            [&](const QJsonObject& l) { return l.value(QStringLiteral("user_id")).toString() == *user; });
        push(id, QStringLiteral("listener_left"), QJsonObject { { QStringLiteral("userId"), *user } });
        return envelope(QJsonObject());
    }
    if (what == QLatin1String("seat") && parts.value(3) == QLatin1String("request")) {
        const auto user = actor(request, str(body, "user_id"), &refusal);
        if (!user)
            return refusal;
        room.pendingRequests.removeIf(
            [&](const QJsonObject& r) { return r.value(QStringLiteral("user_id")).toString() == *user; });
        if (method == "POST") {
            room.pendingRequests.append(
                { { QStringLiteral("user_id"), *user }, { QStringLiteral("nickname"), str(body, "nickname") },
                    { QStringLiteral("avatar"), str(body, "avatar") } });
            room.requestStatus.insert(*user, QStringLiteral("pending"));
            push(id, QStringLiteral("seat_request"), QJsonObject { { QStringLiteral("userId"), *user } });
        } else {
            room.requestStatus.remove(*user);
        }
        return envelope(QJsonObject());
    }
    if (what == QLatin1String("seat")
        && (parts.value(3) == QLatin1String("approve") || parts.value(3) == QLatin1String("reject"))) {
        const auto host = hostActor(request, body, room, &refusal);
        if (!host)
            return refusal;
        const QString uid = str(body, "user_id");
        QJsonObject requestEntry;
        for (const QJsonObject& r : room.pendingRequests) {
            if (r.value(QStringLiteral("user_id")).toString() == uid)
                requestEntry = r;
        }
        room.pendingRequests.removeIf(
            [&](const QJsonObject& r) { return r.value(QStringLiteral("user_id")).toString() == uid; });
        if (parts.value(3) == QLatin1String("reject")) {
            room.requestStatus.insert(uid, QStringLiteral("rejected"));
            return envelope(QJsonObject());
        }
        room.requestStatus.remove(uid);
        if (seatOf(uid) < 0) {
            int index = 1;
            for (bool taken = true; taken; ++index) {
                taken = false;
                for (const QJsonObject& s : room.seats)
                    taken = taken || s.value(QStringLiteral("seat_index")).toInt() == index;
                if (!taken)
                    break;
            }
            const QString nickname = requestEntry.value(QStringLiteral("nickname")).toString();
            room.seats.append(seat(index, uid, nickname));
            room.listeners.removeIf(
                [&](const QJsonObject& l) { return l.value(QStringLiteral("user_id")).toString() == uid; });
            push(id, QStringLiteral("seat_changed"),
                QJsonObject { { QStringLiteral("userId"), uid },
                    { QStringLiteral("action"), QStringLiteral("approved") }, { QStringLiteral("seatIndex"), index },
                    { QStringLiteral("nickname"), nickname }, { QStringLiteral("role"), QStringLiteral("speaker") } });
        }
        return envelope(QJsonObject());
    }
    if (what == QLatin1String("seat") && parts.size() >= 4) {
        const QString uid = parts.value(3);
        const QString sub = parts.value(4);
        if (sub == QLatin1String("heartbeat") && method == "POST") {
            if (seatOf(uid) < 0)
                return failure(QStringLiteral("no seat"), 404);
            return envelope(QJsonObject());
        }
        const auto op = actor(request, str(body, "operator_id"), &refusal);
        if (!op)
            return refusal;
        if (*op != uid && *op != room.hostId)
            return failure(QStringLiteral("only the host may do this"), 403);
        const int index = seatOf(uid);
        if (index < 0)
            return failure(QStringLiteral("no seat"), 404);
        if ((sub == QLatin1String("mute") || sub == QLatin1String("unmute")) && method == "PUT") {
            const bool muted = sub == QLatin1String("mute");
            room.seats[index].insert(QStringLiteral("is_muted"), muted);
            push(id, QStringLiteral("seat_mute_changed"),
                QJsonObject { { QStringLiteral("userId"), uid }, { QStringLiteral("muted"), muted } });
            return envelope(QJsonObject());
        }
        if (sub.isEmpty() && method == "DELETE") {
            room.seats.removeAt(index);
            push(id, QStringLiteral("seat_changed"),
                QJsonObject { { QStringLiteral("userId"), uid },
                    { QStringLiteral("action"), *op == uid ? QStringLiteral("left") : QStringLiteral("kicked") } });
            return envelope(QJsonObject());
        }
    }
    if (what == QLatin1String("messages") && method == "POST") {
        const auto user = actor(request, str(body, "user_id"), &refusal);
        if (!user)
            return refusal;
        if (room.chatMuted && *user != room.hostId)
            return failure(QStringLiteral("chat is muted"), 403);
        const QJsonObject message { { QStringLiteral("id"), room.nextMessageId++ },
            { QStringLiteral("user_id"), *user }, { QStringLiteral("nickname"), str(body, "nickname") },
            { QStringLiteral("avatar"), str(body, "avatar") }, { QStringLiteral("content"), str(body, "content") },
            { QStringLiteral("created_at"), QDateTime::currentMSecsSinceEpoch() } };
        room.messages.append(message);
        push(id, QStringLiteral("new_message"), message);
        return envelope(message, 201);
    }
    if (what == QLatin1String("messages") && method == "DELETE") {
        const auto host = hostActor(request, body, room, &refusal);
        if (!host)
            return refusal;
        room.messages.clear();
        push(id, QStringLiteral("messages_cleared"), QJsonObject());
        return envelope(QJsonObject());
    }
    if (what == QLatin1String("chat-permission") && method == "PUT") {
        const auto host = hostActor(request, body, room, &refusal);
        if (!host)
            return refusal;
        room.chatMuted = body.value(QStringLiteral("muted")).toBool();
        push(
            id, QStringLiteral("chat_permission_changed"), QJsonObject { { QStringLiteral("muted"), room.chatMuted } });
        return envelope(QJsonObject());
    }
    if (what == QLatin1String("gifts") && method == "POST") {
        const auto user = actor(request, str(body, "user_id"), &refusal);
        if (!user)
            return refusal;
        const qint64 count = body.value(QStringLiteral("count")).toInteger(1);
        const qint64 price = giftPrice(str(body, "gift_id"));
        if (price <= 0 || count < 1 || count > 9999)
            return failure(QStringLiteral("unknown gift or count"), 400);
        const qint64 cost = count * price;
        if (coins(*user) < cost)
            return Response::json(QJsonDocument(QJsonObject { { QStringLiteral("success"), false },
                                                    { QStringLiteral("data"),
                                                        QJsonObject { { QStringLiteral("coins"), coins(*user) },
                                                            { QStringLiteral("required"), cost } } } })
                                      .toJson(QJsonDocument::Compact),
                402);
        coins_[*user] -= cost;
        const QString receiver = str(body, "receiver_id");
        if (!receiver.isEmpty())
            coins_[receiver] += cost;
        room.totalGiftCoins += cost;
        addToRanking(room.giftSentRankings, *user, str(body, "nickname"), cost, *user == room.hostId);
        if (!receiver.isEmpty())
            addToRanking(
                room.giftReceivedRankings, receiver, str(body, "receiver_nickname"), cost, receiver == room.hostId);
        push(id, QStringLiteral("gift_sent"),
            QJsonObject { { QStringLiteral("id"), room.nextGiftId++ }, { QStringLiteral("userId"), *user },
                { QStringLiteral("nickname"), str(body, "nickname") }, { QStringLiteral("receiverId"), receiver },
                { QStringLiteral("receiverNickname"), str(body, "receiver_nickname") },
                { QStringLiteral("giftId"), str(body, "gift_id") },
                { QStringLiteral("giftName"), str(body, "gift_name") }, { QStringLiteral("count"), count },
                { QStringLiteral("ts"), QDateTime::currentMSecsSinceEpoch() }, { QStringLiteral("coinCost"), cost },
                { QStringLiteral("totalGiftCoins"), room.totalGiftCoins },
                { QStringLiteral("totalVisitorCount"), room.totalVisitorCount } });
        return envelope(QJsonObject { { QStringLiteral("coins"), coins(*user) } });
    }
    if (what == QLatin1String("background") && method == "PUT") {
        const auto host = hostActor(request, body, room, &refusal);
        if (!host)
            return refusal;
        if (body.contains(QStringLiteral("bg_color")))
            room.bgColor = str(body, "bg_color");
        room.bgImage = str(body, "bg_image");
        push(id, QStringLiteral("background_changed"),
            QJsonObject {
                { QStringLiteral("bgColor"), room.bgColor.isEmpty() ? QJsonValue() : QJsonValue(room.bgColor) },
                { QStringLiteral("bgImage"), room.bgImage.isEmpty() ? QJsonValue() : QJsonValue(room.bgImage) } });
        return envelope(QJsonObject());
    }
    if (what == QLatin1String("bgm"))
        return handleBgm(request, room, parts.value(3), body);
    if (what == QLatin1String("dominant-speaker") || what == QLatin1String("audio-levels"))
        return envelope(QJsonObject());
    if (what == QLatin1String("confera-sync") && method == "POST") {
        const auto host = hostActor(request, body, room, &refusal);
        if (!host)
            return refusal;
        QJsonArray intruders;
        for (const QJsonValue& p : body.value(QStringLiteral("participants")).toArray()) {
            const QString uid = p.toObject().value(QStringLiteral("user_id")).toString();
            if (seatOf(uid) < 0)
                intruders.append(uid);
        }
        return envelope(
            QJsonObject { { QStringLiteral("removed"), QJsonArray() }, { QStringLiteral("intruders"), intruders } });
    }
    return failure(QStringLiteral("not found"), 404);
}

Response FakeMeetingServer::handleBgm(
    const Request& request, Room& room, const QString& action, const QJsonObject& body)
{
    auto state = [&room] {
        QJsonObject bgm = room.bgm;
        if (!bgm.contains(QStringLiteral("status")))
            bgm.insert(QStringLiteral("status"), QStringLiteral("idle"));
        return bgm;
    };
    if (action == QLatin1String("status") && request.method == "GET")
        return envelope(state());
    if (request.method != "POST")
        return failure(QStringLiteral("not found"), 404);
    Response refusal;
    const auto host = hostActor(request, body, room, &refusal);
    if (!host)
        return refusal;
    QJsonObject& bgm = room.bgm;
    if (action == QLatin1String("start")) {
        bgm = QJsonObject { { QStringLiteral("status"), QStringLiteral("playing") },
            { QStringLiteral("url"), str(body, "url") }, { QStringLiteral("title"), str(body, "title") },
            { QStringLiteral("volume"), body.value(QStringLiteral("volume")).toDouble(0.35) },
            { QStringLiteral("startedBy"), *host },
            { QStringLiteral("startedAt"), QDateTime::currentMSecsSinceEpoch() },
            { QStringLiteral("currentTime"), 0.0 }, { QStringLiteral("seekable"), true },
            { QStringLiteral("active"), true } };
    } else if (bgm.isEmpty() && action != QLatin1String("stop")) {
        return failure(QStringLiteral("no music playing"), 409);
    } else if (action == QLatin1String("pause") || action == QLatin1String("resume")) {
        bgm.insert(QStringLiteral("status"),
            action == QLatin1String("pause") ? QStringLiteral("paused") : QStringLiteral("playing"));
    } else if (action == QLatin1String("seek")) {
        bgm.insert(QStringLiteral("currentTime"), body.value(QStringLiteral("position_seconds")).toDouble());
    } else if (action == QLatin1String("volume")) {
        bgm.insert(QStringLiteral("volume"), body.value(QStringLiteral("volume")).toDouble());
    } else if (action == QLatin1String("stop")) {
        bgm = QJsonObject();
    } else {
        return failure(QStringLiteral("not found"), 404);
    }
    push(room.meetingId, QStringLiteral("bgm_state_changed"), state());
    if (action == QLatin1String("start"))
        loadMusic(room.meetingId, str(body, "url"));
    return envelope(state());
}

void FakeMeetingServer::loadMusic(const QString& meetingId, const QString& url)
{
    // The music is opened with the media player, as the real server's room
    // participant would; its length reaches the room once it is known.
    // The FFmpeg backend, as the app's own players use; it is chosen once
    // per process, before the first player exists.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", QByteArrayLiteral("ffmpeg"));
    delete music_;
    music_ = new QMediaPlayer(this);
    connect(music_, &QMediaPlayer::durationChanged, this, [this, meetingId, url](qint64 ms) {
        if (ms <= 0 || !rooms_.contains(meetingId))
            return;
        QJsonObject& bgm = rooms_[meetingId].bgm;
        if (bgm.value(QStringLiteral("url")).toString() != url)
            return;
        bgm.insert(QStringLiteral("duration"), ms / 1000.0);
        push(meetingId, QStringLiteral("bgm_state_changed"), bgm);
    });
    // The player reads an uploaded file from disk: it may open its source on
    // this thread, which also serves the HTTP address.
    QUrl source(url);
    const QString prefix = QStringLiteral("http://127.0.0.1:%1/media/").arg(port());
    if (url.startsWith(prefix)) {
        const int index = url.mid(prefix.size()).section(QLatin1Char('/'), 0, 0).toInt();
        if (index >= 1 && index <= uploads_.size()) {
            if (!mediaDir_)
                mediaDir_ = std::make_unique<QTemporaryDir>();
            const QString path = mediaDir_->filePath(QStringLiteral("upload-%1").arg(index));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(uploads_[index - 1].body);
            source = QUrl::fromLocalFile(path);
        }
    }
    music_->setSource(source);
}

Response FakeMeetingServer::createMeeting(const Request& request, const QJsonObject& body)
{
    Response refusal;
    const auto host = actor(request, str(body, "host_id"), &refusal);
    if (!host)
        return refusal;
    if (host->isEmpty() || str(body, "name").isEmpty())
        return failure(QStringLiteral("name and host required"), 400);
    // A meeting lasts from one minute to a day and starts no more than a
    // year ahead (0 stands for no start time).
    const QJsonValue start = body.value(QStringLiteral("start_time"));
    const QJsonValue minutes = body.value(QStringLiteral("duration"));
    const qint64 yearMs = 366LL * 24 * 3600 * 1000;
    if (!start.isDouble() || start.toDouble() < 0 || start.toDouble() != double(qint64(start.toDouble()))
        || start.toDouble() > double(QDateTime::currentMSecsSinceEpoch() + yearMs))
        return failure(QStringLiteral("invalid start_time"), 400);
    if (!minutes.isDouble() || minutes.toDouble() < 1 || minutes.toDouble() > 1440
        || minutes.toDouble() != double(qint64(minutes.toDouble())))
        return failure(QStringLiteral("invalid duration"), 400);
    const QString id = QStringLiteral("m%1").arg(++serial_);
    Room& room = createRoom(id, *host, str(body, "host_name"));
    room.meetingName = str(body, "name");
    // The host's seat shows the picture the meeting was made with.
    if (!str(body, "host_avatar").isEmpty())
        room.seats.first().insert(QStringLiteral("avatar"), str(body, "host_avatar"));
    QJsonObject record = body;
    record.insert(QStringLiteral("meeting_id"), id);
    record.insert(QStringLiteral("id"), id);
    record.insert(QStringLiteral("room_id"), room.roomId);
    record.insert(QStringLiteral("host_id"), *host);
    record.insert(QStringLiteral("status"), 0);
    record.insert(QStringLiteral("create_time"), QDateTime::currentMSecsSinceEpoch());
    const QString password = str(body, "password");
    record.remove(QStringLiteral("password"));
    record.insert(QStringLiteral("require_password"), false);
    room.record = record;
    if (body.value(QStringLiteral("require_password")).toBool() && !password.isEmpty())
        setMeetingPassword(id, password);
    return envelope(publicRecord(room), 201);
}

Response FakeMeetingServer::handleUpload(const Request& request)
{
    const auto form = fakehttp::MultipartForm::parse(request.header("content-type"), request.body);
    if (!form)
        return failure(QStringLiteral("not multipart"), 400);
    for (const fakehttp::FormPart& part : *form) {
        if (part.name != QLatin1String("file") || !part.isFile)
            continue;
        uploads_.append(part);
        const QString url = QStringLiteral("http://127.0.0.1:%1/media/%2/%3")
                                .arg(port())
                                .arg(uploads_.size())
                                .arg(QString::fromLatin1(QUrl::toPercentEncoding(part.fileName)));
        const QJsonObject answer { { QStringLiteral("success"), true }, { QStringLiteral("url"), url },
            { QStringLiteral("filename"), part.fileName } };
        return Response::json(QJsonDocument(answer).toJson(QJsonDocument::Compact), 201);
    }
    return failure(QStringLiteral("no file part"), 400);
}

qint64 FakeMeetingServer::giftPrice(const QString& giftId)
{
    static const QHash<QString, qint64> prices = [] {
        QHash<QString, qint64> table;
        for (const QJsonValue& row : QJsonDocument::fromJson(QByteArray(kFakeMeetingGiftsJson)).array())
            table.insert(row[QStringLiteral("id")].toString(), row[QStringLiteral("price")].toInteger());
        return table;
    }();
    return prices.value(giftId, 0);
}

Response FakeMeetingServer::handleCoins(const Request& request, const QStringList& parts)
{
    const QString uid = parts.value(2);
    if (parts.value(3) == QLatin1String("claim-daily") && request.method == "POST") {
        if (claimed_.contains(uid))
            return Response::json(
                QJsonDocument(QJsonObject { { QStringLiteral("success"), false },
                                  { QStringLiteral("error"), QStringLiteral("今日已领取") },
                                  { QStringLiteral("data"), QJsonObject { { QStringLiteral("coins"), coins(uid) } } } })
                    .toJson(QJsonDocument::Compact),
                409);
        claimed_.insert(uid);
        coins_[uid] += 200;
        return envelope(QJsonObject { { QStringLiteral("coins"), coins(uid) } });
    }
    if (request.method != "GET")
        return failure(QStringLiteral("not found"), 404);
    return envelope(QJsonObject {
        { QStringLiteral("coins"), coins(uid) }, { QStringLiteral("dailyClaimable"), !claimed_.contains(uid) } });
}

Response FakeMeetingServer::conferaToken(const QJsonObject& body)
{
    if (!conferaTokenEnabled_)
        return envelope(QJsonObject(), 200);
    fakeconference::TokenClaims claims;
    claims.room = str(body, "room_id");
    claims.userId = str(body, "user_id");
    claims.userName = str(body, "user_name");
    claims.email = str(body, "user_email");
    if (claims.room.isEmpty())
        return failure(QStringLiteral("room_id required"), 400);
    // Moderator only for the meeting's own host; a room no meeting names (a
    // quick meeting) belongs to whoever asks for it as host.
    auto clean = [](const QString& name) {
        QString out;
        for (QChar c : name.toLower())
            if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
                out.append(c);
        return out;
    };
    bool moderator = body.value(QLatin1String("is_host")).toBool() && !claims.userId.isEmpty();
    for (const Room& room : std::as_const(rooms_))
        if (clean(room.roomId) == claims.room || clean(room.meetingId) == claims.room)
            moderator = moderator && room.hostId == claims.userId;
    claims.moderator = moderator;
    const QByteArray secret
        = conferaTokenSecret_.isEmpty() ? QByteArray(fakeconference::kLoopbackTokenSecret) : conferaTokenSecret_;
    return envelope(QJsonObject { { QStringLiteral("token"), fakeconference::signToken(claims, secret) } }, 200);
}

Response FakeMeetingServer::handleMeeting(const Request& request, const QStringList& parts, const QJsonObject& body)
{
    const QString id = parts.value(1);
    if (parts.size() == 1 && request.method == "GET") {
        // A user's list holds the public meetings and the private ones the
        // user hosts, was invited to or joined; without a user, every meeting.
        const QString user = request.query.queryItemValue(QStringLiteral("user_id"), QUrl::FullyDecoded);
        QJsonArray list;
        for (const Room& room : std::as_const(rooms_)) {
            const bool isPublic = room.record.value(QStringLiteral("show_to_public")).toBool(true);
            if (user.isEmpty() || isPublic || canSee(room, user))
                list.append(publicRecord(room));
        }
        return envelope(list);
    }
    if (!rooms_.contains(id))
        return failure(QStringLiteral("meeting not found"), 404);
    Room& room = rooms_[id];
    if (parts.size() == 2 && request.method == "DELETE")
        return deleteMeeting(request, room);
    if (parts.size() == 3 && parts.value(2) == QLatin1String("verify-password") && request.method == "POST")
        return verifyPassword(request, room, body);
    if (parts.size() == 2 && request.method == "GET" && !room.record.isEmpty())
        return envelope(publicRecord(room));
    if (parts.size() == 2 && request.method == "GET")
        return envelope(QJsonObject { { QStringLiteral("meeting_id"), room.meetingId },
            { QStringLiteral("room_id"), room.roomId }, { QStringLiteral("name"), room.meetingName },
            { QStringLiteral("host_id"), room.hostId }, { QStringLiteral("live_status"), room.liveStatus },
            { QStringLiteral("hls_stream_url"), room.hlsStreamUrl },
            { QStringLiteral("meeting_type"), QStringLiteral("voice_room") } });
    if (parts.value(2) == QLatin1String("stream")
        && (parts.value(3) == QLatin1String("stop") || parts.value(3) == QLatin1String("start"))
        && request.method == "POST") {
        Response refusal;
        const auto host = hostActor(request, body, room, &refusal);
        if (!host)
            return refusal;
        const bool start = parts.value(3) == QLatin1String("start");
        room.liveStatus = start ? QStringLiteral("live") : QStringLiteral("stopped");
        if (start)
            startMix(room);
        else
            stopMix(id);
        if (!start) {
            // The conference ends for everybody: the guests are off their seats,
            // and nobody waits for one.
            QStringList guests;
            for (const QJsonObject& s : std::as_const(room.seats)) {
                if (s.value(QStringLiteral("user_id")).toString() != room.hostId)
                    guests.append(s.value(QStringLiteral("user_id")).toString());
            }
            room.seats.removeIf(
                [&](const QJsonObject& s) { return s.value(QStringLiteral("user_id")).toString() != room.hostId; });
            room.pendingRequests.clear();
            room.requestStatus.clear();
            for (const QString& guest : guests)
                push(id, QStringLiteral("seat_changed"),
                    QJsonObject {
                        { QStringLiteral("userId"), guest }, { QStringLiteral("action"), QStringLiteral("kicked") } });
        }
        QJsonObject payload { { QStringLiteral("liveStatus"), room.liveStatus },
            { QStringLiteral("stoppedByHost"), !start } };
        if (start)
            payload.insert(QStringLiteral("hlsStreamUrl"), room.hlsStreamUrl);
        push(id, QStringLiteral("stream_status_changed"), payload);
        QJsonObject stream { { QStringLiteral("hls_play_url"), room.hlsStreamUrl } };
        if (start && !room.rtmpPushUrl.isEmpty())
            stream.insert(QStringLiteral("rtmp_push_url"), room.rtmpPushUrl);
        return envelope(stream);
    }
    if (parts.value(2) == QLatin1String("stream") && parts.value(3) == QLatin1String("status"))
        return envelope(QJsonObject {
            { QStringLiteral("is_live"), room.liveStatus == QLatin1String("live") && room.streamReady } });
    return failure(QStringLiteral("not found"), 404);
}

Response FakeMeetingServer::publishDone(const Request& request)
{
    // The live server's notice comes as a form: the stream's name is the
    // meeting's id, as its push address says.
    if (publishDoneKey_.isEmpty() || request.query.queryItemValue(QStringLiteral("key")) != publishDoneKey_)
        return failure(QStringLiteral("not yours to tell"), 403);
    const QUrlQuery form(QString::fromUtf8(request.body));
    const QString id = form.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
    ++publishEnds_;
    const auto room = rooms_.find(id);
    // A voice room's stream is the world's own mix, which the room's live
    // status starts and stops; a push that ends by itself ends the others' live.
    if (room == rooms_.end() || room->liveStatus != QLatin1String("live") || mixes_.contains(id))
        return Response::text("ok");
    room->liveStatus = QStringLiteral("stopped");
    push(id, QStringLiteral("stream_status_changed"),
        QJsonObject { { QStringLiteral("liveStatus"), room->liveStatus }, { QStringLiteral("stoppedByHost"), false } });
    return Response::text("ok");
}

QJsonObject FakeMeetingServer::publicRecord(const Room& room) const
{
    // Lists and details never carry a meeting's password.
    QJsonObject record = room.record;
    record.remove(QStringLiteral("password"));
    const QJsonObject fixed { { QStringLiteral("meeting_id"), room.meetingId },
        { QStringLiteral("id"), room.meetingId }, { QStringLiteral("room_id"), room.roomId },
        { QStringLiteral("name"), room.meetingName }, { QStringLiteral("host_id"), room.hostId },
        { QStringLiteral("meeting_type"), QStringLiteral("voice_room") } };
    for (auto it = fixed.begin(); it != fixed.end(); ++it) {
        if (!record.contains(it.key()))
            record.insert(it.key(), it.value());
    }
    // The stream's state is the room's, whatever the meeting was made with.
    record.insert(QStringLiteral("live_status"), room.liveStatus);
    if (!room.hlsStreamUrl.isEmpty())
        record.insert(QStringLiteral("hls_stream_url"), room.hlsStreamUrl);
    return record;
}

Response FakeMeetingServer::deleteMeeting(const Request& request, Room& room)
{
    // Only the meeting's host may delete it: the token's user, else the claimed "host_id".
    Response refusal;
    const auto host
        = actor(request, request.query.queryItemValue(QStringLiteral("host_id"), QUrl::FullyDecoded), &refusal);
    if (!host)
        return refusal;
    if (host->isEmpty() || *host != room.hostId)
        return failure(QStringLiteral("only the host may delete the meeting"), 403);
    const QString id = room.meetingId;
    closeSockets(id);
    stopMix(id);
    rooms_.remove(id);
    return envelope(QJsonValue());
}

Response FakeMeetingServer::joinParticipant(const Request& request, const QJsonObject& body)
{
    Response refusal;
    const auto user = actor(request, str(body, "user_id"), &refusal);
    if (!user)
        return refusal;
    const QString roomId = str(body, "room_id");
    for (Room& room : rooms_) {
        if (room.roomId != roomId)
            continue;
        // The host, and whoever gave the password here or to verify-password
        // before (the app checks it there, then joins), may come in.
        if (!room.password.isEmpty() && str(body, "password") != room.password && room.hostId != *user
            && !room.passwordVerified.contains(*user))
            return failure(QStringLiteral("wrong password"), 403);
        room.tookPart.insert(*user);
        QJsonArray participants = room.record.value(QStringLiteral("participants")).toArray();
        for (const QJsonValue& p : std::as_const(participants)) {
            if (p.toObject().value(QStringLiteral("user_id")).toString() == *user)
                return envelope(QJsonObject());
        }
        QJsonObject participant { { QStringLiteral("user_id"), *user },
            { QStringLiteral("nickname"), str(body, "nickname") },
            { QStringLiteral("is_host"), *user == room.hostId ? 1 : 0 } };
        if (body.contains(QStringLiteral("avatar")))
            participant.insert(QStringLiteral("avatar"), str(body, "avatar"));
        participants.append(participant);
        room.record.insert(QStringLiteral("participants"), participants);
        return envelope(QJsonObject());
    }
    return failure(QStringLiteral("meeting not found"), 404);
}

Response FakeMeetingServer::verifyPassword(const Request& request, Room& room, const QJsonObject& body)
{
    Response refusal;
    const auto user = actor(request, str(body, "user_id"), &refusal);
    if (!user)
        return refusal;
    if (!room.password.isEmpty() && str(body, "password") != room.password)
        return failure(QStringLiteral("wrong password"), 403);
    room.passwordVerified.insert(*user);
    return envelope(QJsonObject());
}

void FakeMeetingServer::setMeetingPassword(const QString& meetingId, const QString& password)
{
    Room& r = rooms_[meetingId];
    r.password = password;
    r.record.insert(QStringLiteral("require_password"), !password.isEmpty());
}

bool FakeMeetingServer::canSee(const Room& room, const QString& userId)
{
    if (room.hostId == userId || room.tookPart.contains(userId))
        return true;
    for (const QString& list : { QStringLiteral("invitees"), QStringLiteral("participants") }) {
        for (const QJsonValue& p : room.record.value(list).toArray()) {
            if (p.toObject().value(QStringLiteral("user_id")).toString() == userId)
                return true;
        }
    }
    return false;
}

QString FakeMeetingServer::addRecording(const QString& roomId, const QString& name, const QByteArray& file,
    const QByteArray& contentType, qint64 createdAtMs)
{
    media_.insert(name, { contentType, file });
    Recording recording;
    recording.roomId = roomId;
    recording.url = QStringLiteral("http://127.0.0.1:%1/media/%2").arg(port()).arg(name);
    recording.createdAt = createdAtMs;
    recordings_.append(recording);
    return recording.url;
}

Response FakeMeetingServer::listRecordings(const Request& request) const
{
    const QString roomId = request.query.queryItemValue(QStringLiteral("room_id"), QUrl::FullyDecoded);
    bool limited = false;
    const int limit = request.query.queryItemValue(QStringLiteral("limit")).toInt(&limited);
    QJsonArray list;
    for (const Recording& recording : recordings_) {
        if (recording.roomId != roomId)
            continue;
        if (limited && list.size() >= limit)
            break;
        QJsonObject item { { QStringLiteral("recording_url"), recording.url } };
        if (recording.createdAt > 0)
            item.insert(QStringLiteral("created_at"), recording.createdAt);
        list.append(item);
    }
    return envelope(list);
}

bool FakeMeetingServer::takeConnection(QTcpSocket* socket, const QByteArray& head)
{
    if (!head.startsWith("GET /ws/"))
        return false;
    if (refuseSockets_) {
        socket->abort();
        return true;
    }
    // Handed over once the HTTP side has let go of the socket.
    QPointer<QTcpSocket> guarded(socket);
    QMetaObject::invokeMethod(
        this,
        [this, guarded] {
            if (!guarded)
                return;
            guarded->setParent(nullptr);
            wsServer_->handleConnection(guarded);
        },
        Qt::QueuedConnection);
    return true;
}

void FakeMeetingServer::onSocket(QWebSocket* socket)
{
    socket->setParent(this);
    const QUrl url = socket->requestUrl();
    const QString prefix = QStringLiteral("/ws/voice-rooms/");
    const QString path = url.path();
    if (!path.startsWith(prefix)) {
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
        socket->deleteLater();
        return;
    }
    const QString id = path.mid(prefix.size());
    ++socketsOpened_;
    sockets_[id].append(socket);
    const QString user = QUrlQuery(url).queryItemValue(QStringLiteral("user_id"), QUrl::FullyDecoded);
    socket->setProperty(kSocketUser, user);
    connect(socket, &QWebSocket::disconnected, this, [this, socket, id, user] {
        // A program that goes away leaves the room once it has not come back
        // for a while; a socket the server closed says nothing of the user.
        if (!user.isEmpty() && !socket->property(kClosedHere).toBool()) {
            QTimer::singleShot(leaveGraceMs_, this, [this, id, user] {
                if (!isPresent(id, user))
                    userLeft(id, user);
            });
        }
        socket->deleteLater();
    });
    if (!silent_)
        socket->sendTextMessage(QStringLiteral("{\"event\":\"connected\",\"payload\":{}}"));
}

void FakeMeetingServer::push(const QString& meetingId, const QString& event, const QJsonValue& payload)
{
    const QJsonObject frame { { QStringLiteral("event"), event }, { QStringLiteral("payload"), payload } };
    pushRaw(meetingId, QJsonDocument(frame).toJson(QJsonDocument::Compact));
}

void FakeMeetingServer::pushRaw(const QString& meetingId, const QByteArray& frame, bool binary)
{
    if (silent_)
        return;
    for (const QPointer<QWebSocket>& socket : sockets_.value(meetingId)) {
        if (!socket)
            continue;
        if (binary)
            socket->sendBinaryMessage(frame);
        else
            socket->sendTextMessage(QString::fromUtf8(frame));
    }
}

void FakeMeetingServer::closeSockets(const QString& meetingId)
{
    const auto list = sockets_.take(meetingId);
    for (const QPointer<QWebSocket>& socket : list) {
        if (socket) {
            socket->setProperty(kClosedHere, true);
            socket->close();
        }
    }
}

bool FakeMeetingServer::isPresent(const QString& meetingId, const QString& userId) const
{
    for (const QPointer<QWebSocket>& socket : sockets_.value(meetingId)) {
        if (socket && socket->state() == QAbstractSocket::ConnectedState
            && socket->property(kSocketUser).toString() == userId)
            return true;
    }
    return false;
}

void FakeMeetingServer::userLeft(const QString& meetingId, const QString& userId)
{
    if (!rooms_.contains(meetingId))
        return;
    Room& room = rooms_[meetingId];
    const auto sameUser = [&](const QJsonObject& o) { return o.value(QStringLiteral("user_id")).toString() == userId; };
    QJsonArray participants;
    for (const QJsonValue& p : room.record.value(QStringLiteral("participants")).toArray()) {
        if (!sameUser(p.toObject()))
            participants.append(p);
    }
    if (room.record.contains(QStringLiteral("participants")))
        room.record.insert(QStringLiteral("participants"), participants);
    if (userId == room.hostId) {
        // The host left a room whose live ended: the meeting is over, and
        // lasted until now. A host who looked in before the live, or whose
        // program went away during it, comes back to the same meeting.
        if (room.liveStatus == QLatin1String("stopped"))
            endMeeting(room);
        return;
    }
    if (room.seats.removeIf(sameUser) > 0)
        push(meetingId, QStringLiteral("seat_changed"),
            QJsonObject { { QStringLiteral("userId"), userId }, { QStringLiteral("action"), QStringLiteral("left") } });
    if (room.listeners.removeIf(sameUser) > 0)
        push(meetingId, QStringLiteral("listener_left"), QJsonObject { { QStringLiteral("userId"), userId } });
    room.pendingRequests.removeIf(sameUser);
    room.requestStatus.remove(userId);
}

void FakeMeetingServer::endMeeting(Room& room)
{
    const QJsonValue start = room.record.value(QStringLiteral("start_time"));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!start.isDouble() || start.toInteger() <= 0 || start.toInteger() > now)
        return;
    // Whole minutes, so that the meeting's end is not after now.
    room.record.insert(QStringLiteral("duration"), (now - start.toInteger()) / 60'000);
}

int FakeMeetingServer::socketCount(const QString& meetingId) const
{
    int n = 0;
    for (const QPointer<QWebSocket>& socket : sockets_.value(meetingId)) {
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            ++n;
    }
    return n;
}

} // namespace fakemeeting
