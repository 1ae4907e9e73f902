#include "FakeConferenceServer.h"

#include "ConferenceToken.h"
#include "JanusServer.h"
#include "conference/ConferenceWire.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace fakeconference {

namespace {
constexpr qsizetype kMaxLine = 64 * 1024;

QString str(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toString();
}

QString randomText()
{
    return QString::number(QRandomGenerator::system()->generate64(), 36);
}

// An id for the media server nobody can guess from the ones handed out
// before: a count lets any participant take the next joiner's seat in the
// media rooms, or find another conference's. Below 2^53, so that every JSON
// reader keeps it whole.
qint64 randomMediaId()
{
    return QRandomGenerator::system()->bounded(qint64(1) << 20, qint64(1) << 53);
}

const QString kVideoRoom = QStringLiteral("videoroom");
} // namespace

FakeConferenceServer::FakeConferenceServer(QObject* parent)
    : QObject(parent)
    , server_(new QTcpServer(this))
    , mediaCheck_(new QTimer(this))
{
    connect(server_, &QTcpServer::newConnection, this, &FakeConferenceServer::onConnection);
    connect(mediaCheck_, &QTimer::timeout, this, &FakeConferenceServer::checkMediaRooms);
}

FakeConferenceServer::~FakeConferenceServer()
{
    close();
}

bool FakeConferenceServer::listen(quint16 port)
{
    return server_->listen(QHostAddress::LocalHost, port);
}

void FakeConferenceServer::close()
{
    server_->close();
    while (!forwarders_.empty())
        stopForward(forwarders_.begin()->first);
    const QList<QTcpSocket*> sockets = order_;
    for (QTcpSocket* s : sockets)
        removeMember(s, false);
}

quint16 FakeConferenceServer::port() const
{
    return server_->serverPort();
}

QString FakeConferenceServer::serverUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QList<const FakeConferenceServer::Member*> FakeConferenceServer::members(const QString& room) const
{
    QList<const Member*> list;
    for (QTcpSocket* s : order_) {
        auto it = members_.constFind(s);
        if (it != members_.constEnd() && !it->participantId.isEmpty() && it->room == room)
            list.append(&*it);
    }
    return list;
}

const FakeConferenceServer::Member* FakeConferenceServer::member(const QString& participantId) const
{
    for (const Member& m : members_)
        if (m.participantId == participantId)
            return &m;
    return nullptr;
}

FakeConferenceServer::Member* FakeConferenceServer::findMember(const QString& participantId)
{
    for (Member& m : members_)
        if (!participantId.isEmpty() && m.participantId == participantId)
            return &m;
    return nullptr;
}

void FakeConferenceServer::onConnection()
{
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        Member m;
        m.socket = socket;
        members_.insert(socket, m);
        order_.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { removeMember(socket, true); });
    }
}

void FakeConferenceServer::onReadyRead(QTcpSocket* socket)
{
    auto it = members_.find(socket);
    if (it == members_.end())
        return;
    it->buffer.append(socket->readAll());
    qsizetype nl;
    while ((nl = it->buffer.indexOf('\n')) >= 0) {
        const QByteArray line = it->buffer.left(nl);
        it->buffer.remove(0, nl + 1);
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        if (doc.isObject())
            handle(*it, doc.object());
        it = members_.find(socket);
        if (it == members_.end())
            return;
    }
    if (it->buffer.size() > kMaxLine)
        removeMember(socket, true);
}

QJsonObject FakeConferenceServer::record(const Member& m) const
{
    return { { QStringLiteral("participantId"), m.participantId }, { QStringLiteral("jwtId"), m.jwtId },
        { QStringLiteral("email"), m.email }, { QStringLiteral("displayName"), m.displayName },
        { QStringLiteral("name"), m.displayName }, { QStringLiteral("avatar"), m.avatar },
        { QStringLiteral("audioMuted"), m.audioMuted }, { QStringLiteral("videoMuted"), m.videoMuted },
        { QStringLiteral("mediaId"), m.mediaId } };
}

void FakeConferenceServer::sendTo(const Member& m, const QJsonObject& event)
{
    if (m.socket && m.socket->state() == QAbstractSocket::ConnectedState)
        m.socket->write(conference::wire::line(event));
}

void FakeConferenceServer::broadcast(const QString& room, const QJsonObject& event, const QString& except)
{
    for (const Member* m : members(room))
        if (m->participantId != except)
            sendTo(*m, event);
}

void FakeConferenceServer::handle(Member& m, const QJsonObject& op)
{
    const QString name = str(op, "op");
    if (m.participantId.isEmpty()) {
        if (name == QLatin1String("join"))
            join(m, op);
        else if (name == QLatin1String("forward") || name == QLatin1String("unforward"))
            operatorRequest(m, op);
        else if (name == QLatin1String("watch"))
            watch(m, op);
        return;
    }
    if (name == QLatin1String("leave")) {
        removeMember(m.socket, true);
    } else if (name == QLatin1String("mute")) {
        m.audioMuted = op.value(QLatin1String("muted")).toBool();
        if (m.audioMuted)
            m.level = 0;
        broadcast(m.room,
            { { QStringLiteral("ev"), QStringLiteral("audioMuted") },
                { QStringLiteral("participantId"), m.participantId }, { QStringLiteral("muted"), m.audioMuted } });
    } else if (name == QLatin1String("video")) {
        const bool wasMuted = m.videoMuted;
        m.videoMuted = op.value(QLatin1String("muted")).toBool();
        if (wasMuted != m.videoMuted)
            m.videoChanged.start();
        if (wasMuted && !m.videoMuted)
            freeMediaId(m);
        broadcast(m.room,
            { { QStringLiteral("ev"), QStringLiteral("videoMuted") },
                { QStringLiteral("participantId"), m.participantId }, { QStringLiteral("muted"), m.videoMuted } });
    } else if (name == QLatin1String("level")) {
        m.level = m.audioMuted ? 0 : op.value(QLatin1String("level")).toDouble();
        QJsonObject levels;
        for (const Member* other : members(m.room))
            levels.insert(other->participantId, other->level);
        broadcast(
            m.room, { { QStringLiteral("ev"), QStringLiteral("audioLevels") }, { QStringLiteral("levels"), levels } });
        updateDominant(m.room);
    } else if (name == QLatin1String("participants")) {
        // Everyone in the room, the asker included, as a conference lists its
        // participants: a host alone in her room is still on the list.
        QJsonArray list;
        for (const Member* other : members(m.room))
            list.append(record(*other));
        sendTo(m,
            { { QStringLiteral("ev"), QStringLiteral("participants") },
                { QStringLiteral("seq"), op.value(QLatin1String("seq")) }, { QStringLiteral("list"), list } });
    } else if (name == QLatin1String("chat")) {
        const QString to = str(op, "to");
        const QJsonObject event { { QStringLiteral("ev"), QStringLiteral("chat") },
            { QStringLiteral("from"), m.participantId }, { QStringLiteral("message"), str(op, "message") },
            { QStringLiteral("private"), !to.isEmpty() } };
        if (to.isEmpty()) {
            broadcast(m.room, event, m.participantId);
        } else if (const Member* target = findMember(to); target && target->room == m.room) {
            sendTo(*target, event);
        }
    } else if (name == QLatin1String("command")) {
        command(m, op);
    }
}

void FakeConferenceServer::join(Member& m, const QJsonObject& op)
{
    const QString room = str(op, "room");
    auto refuse = [&](const QString& error) {
        sendTo(m, { { QStringLiteral("ev"), QStringLiteral("refused") }, { QStringLiteral("error"), error } });
        if (m.socket)
            m.socket->disconnectFromHost();
    };
    if (refuseJoins_ || room.isEmpty()) {
        refuse(QStringLiteral("join refused"));
        return;
    }
    std::optional<TokenClaims> claims;
    if (op.contains(QLatin1String("token"))) {
        claims = verifyToken(str(op, "token"), secret_);
        // A token for another room is no token for this one.
        if (!claims || claims->room != room) {
            refuse(QStringLiteral("invalid token"));
            return;
        }
    } else if (requireToken_) {
        refuse(QStringLiteral("token required"));
        return;
    }
    m.room = room;
    m.participantId = QStringLiteral("p%1").arg(++serial_, 4, 10, QLatin1Char('0'));
    m.displayName = str(op, "displayName");
    m.email = str(op, "email");
    m.avatar = str(op, "avatar");
    m.audioMuted = op.value(QLatin1String("audioMuted")).toBool(true);
    m.videoMuted = op.value(QLatin1String("videoMuted")).toBool(true);
    m.jwtId = claims ? claims->userId : QString();
    m.host = claims && claims->moderator;
    QJsonObject joined { { QStringLiteral("ev"), QStringLiteral("joined") },
        { QStringLiteral("participantId"), m.participantId },
        { QStringLiteral("url"), serverUrl() + QLatin1Char('/') + room }, { QStringLiteral("isHost"), m.host } };
    if (const std::optional<MediaRoom> media = ensureMediaRoom(room)) {
        m.mediaId = newMediaId();
        m.mediaToken = randomText() + randomText();
        m.videoChanged.start();
        allowMedia(m, true);
        // Whatever sits under the id is nobody's: it goes before the joiner comes.
        clearMediaId(m);
        QJsonObject route { { QStringLiteral("server"), mediaWebSocket_ }, { QStringLiteral("room"), media->id },
            { QStringLiteral("participant"), m.mediaId }, { QStringLiteral("pin"), media->pin },
            { QStringLiteral("token"), m.mediaToken } };
        if (media->video)
            route.insert(QStringLiteral("videoRoom"), media->id);
        joined.insert(QStringLiteral("media"), route);
    }
    sendTo(m, joined);
    // The newcomer learns who is there; the others learn of the newcomer.
    for (const Member* other : members(room)) {
        if (other->participantId == m.participantId)
            continue;
        QJsonObject event = record(*other);
        event.insert(QStringLiteral("ev"), QStringLiteral("participantJoined"));
        sendTo(m, event);
    }
    QJsonObject newcomer = record(m);
    newcomer.insert(QStringLiteral("ev"), QStringLiteral("participantJoined"));
    broadcast(room, newcomer, m.participantId);
    tellWatchers(QStringLiteral("memberJoined"), m);
    emit memberJoined(room, m.participantId);
}

void FakeConferenceServer::command(Member& m, const QJsonObject& op)
{
    const QString name = str(op, "name");
    const QString target = op.value(QLatin1String("body")).toObject().value(QLatin1String("participantId")).toString();
    const QString sender = m.participantId;
    const QString room = m.room;
    auto refuse = [&](const QString& error) {
        commandLog_.append(name + QLatin1Char(' ') + sender + QStringLiteral(" refused"));
        sendTo(m,
            { { QStringLiteral("ev"), QStringLiteral("commandRefused") }, { QStringLiteral("name"), name },
                { QStringLiteral("error"), error } });
        emit commandHandled(name, false);
    };
    const bool known = name == QLatin1String(conference::wire::kEndConference)
        || name == QLatin1String(conference::wire::kMuteParticipant)
        || name == QLatin1String(conference::wire::kKickParticipant);
    if (!known) {
        refuse(QStringLiteral("unknown command"));
        return;
    }
    if (!m.host) {
        refuse(QStringLiteral("not the host"));
        return;
    }
    if (name == QLatin1String(conference::wire::kEndConference)) {
        commandLog_.append(name + QLatin1Char(' ') + sender + QStringLiteral(" ok"));
        const QList<const Member*> all = members(room);
        QList<QTcpSocket*> sockets;
        for (const Member* other : all) {
            sendTo(*other, { { QStringLiteral("ev"), QStringLiteral("ended") } });
            sockets.append(other->socket);
        }
        for (QTcpSocket* s : sockets)
            if (s) {
                s->flush();
                removeMember(s, false);
            }
        dropMediaRoomIfEmpty(room);
        emit commandHandled(name, true);
        return;
    }
    Member* victim = findMember(target);
    if (!victim || victim->room != room) {
        refuse(QStringLiteral("no such participant"));
        return;
    }
    commandLog_.append(name + QLatin1Char(' ') + sender + QStringLiteral(" ok"));
    if (victim->mediaId && name == QLatin1String(conference::wire::kMuteParticipant))
        mediaRequest(
            room, { { QStringLiteral("request"), QStringLiteral("mute") }, { QStringLiteral("id"), victim->mediaId } });
    else if (victim->mediaId)
        kickFromMedia(*victim);
    if (name == QLatin1String(conference::wire::kMuteParticipant)) {
        victim->audioMuted = true;
        victim->level = 0;
        broadcast(room,
            { { QStringLiteral("ev"), QStringLiteral("audioMuted") }, { QStringLiteral("participantId"), target },
                { QStringLiteral("muted"), true } });
    } else {
        sendTo(*victim, { { QStringLiteral("ev"), QStringLiteral("kicked") } });
        QTcpSocket* s = victim->socket;
        if (s)
            s->flush();
        removeMember(s, true);
    }
    emit commandHandled(name, true);
}

void FakeConferenceServer::removeMember(QTcpSocket* socket, bool tellRoom)
{
    auto it = members_.find(socket);
    if (it == members_.end())
        return;
    const Member m = *it;
    members_.erase(it);
    order_.removeAll(socket);
    if (socket) {
        socket->disconnect(this);
        socket->disconnectFromHost();
        socket->deleteLater();
    }
    if (m.participantId.isEmpty())
        return;
    if (tellRoom)
        broadcast(m.room,
            { { QStringLiteral("ev"), QStringLiteral("participantLeft") },
                { QStringLiteral("participantId"), m.participantId } });
    if (dominant_.value(m.room) == m.participantId)
        dominant_.remove(m.room);
    allowMedia(m, false);
    dropMediaRoomIfEmpty(m.room);
    tellWatchers(QStringLiteral("memberLeft"), m);
    emit memberLeft(m.room, m.participantId);
}

void FakeConferenceServer::setMediaServer(
    const QString& webSocketUrl, const QString& apiUrl, const QString& adminKey, const QString& adminUrl)
{
    mediaWebSocket_ = webSocketUrl;
    mediaApi_ = apiUrl;
    mediaKey_ = adminKey;
    mediaAdmin_ = adminUrl;
}

void FakeConferenceServer::setMediaCheckInterval(int ms)
{
    mediaCheckMs_ = ms;
    if (ms <= 0)
        mediaCheck_->stop();
    else if (!mediaRooms_.isEmpty())
        mediaCheck_->start(ms);
}

std::optional<FakeConferenceServer::MediaRoom> FakeConferenceServer::ensureMediaRoom(const QString& room)
{
    if (mediaApi_.isEmpty())
        return std::nullopt;
    if (auto it = mediaRooms_.constFind(room); it != mediaRooms_.constEnd())
        return *it;
    QString why;
    MediaRoom media { newMediaRoomId(), randomText(), randomText() };
    if (!makeMediaRooms(room, media, &why)) {
        qWarning("fake conference server: no media room for %s: %s", qPrintable(room), qPrintable(why));
        return std::nullopt;
    }
    mediaRooms_.insert(room, media);
    if (mediaCheckMs_ > 0 && !mediaCheck_->isActive())
        mediaCheck_->start(mediaCheckMs_);
    return media;
}

bool FakeConferenceServer::makeMediaRooms(const QString& room, MediaRoom& media, QString* why)
{
    if (!janusserver::createAudioRoom(mediaApi_, mediaKey_, media.id, media.pin, media.secret, why))
        return false;
    media.video = janusserver::createVideoRoom(mediaApi_, mediaKey_, media.id, media.pin, media.secret, why);
    if (!media.video)
        qWarning("fake conference server: no video room for %s: %s", qPrintable(room), qPrintable(*why));
    // Only the tokens of the room's participants open its media rooms; a
    // media server that restarted has forgotten them all.
    QJsonArray tokens;
    for (const Member* m : members(room))
        if (!m->mediaToken.isEmpty()) {
            tokens.append(m->mediaToken);
            if (!mediaAdmin_.isEmpty() && !janusserver::allowToken(mediaAdmin_, mediaKey_, m->mediaToken, true, why))
                return false;
        }
    QStringList plugins { QStringLiteral("audiobridge") };
    if (media.video)
        plugins << kVideoRoom;
    for (const QString& plugin : plugins) {
        if (!mediaRequest(media,
                { { QStringLiteral("request"), QStringLiteral("allowed") },
                    { QStringLiteral("action"), QStringLiteral("enable") } },
                plugin))
            return false;
        if (!tokens.isEmpty()
            && !mediaRequest(media,
                { { QStringLiteral("request"), QStringLiteral("allowed") },
                    { QStringLiteral("action"), QStringLiteral("add") }, { QStringLiteral("allowed"), tokens } },
                plugin))
            return false;
    }
    return true;
}

std::optional<QJsonObject> FakeConferenceServer::mediaRequest(
    const QString& room, QJsonObject body, const QString& plugin)
{
    const auto it = mediaRooms_.constFind(room);
    if (it == mediaRooms_.constEnd())
        return std::nullopt;
    return mediaRequest(*it, std::move(body), plugin);
}

std::optional<QJsonObject> FakeConferenceServer::mediaRequest(
    const MediaRoom& media, QJsonObject body, const QString& plugin)
{
    body.insert(QStringLiteral("room"), media.id);
    body.insert(QStringLiteral("secret"), media.secret);
    QString why;
    auto admin = janusserver::JanusAdmin::attach(mediaApi_, QStringLiteral("janus.plugin.") + plugin, &why, mediaKey_);
    const auto answer = admin ? admin->request(body, &why) : std::nullopt;
    if (admin)
        admin->detach();
    if (answer && !answer->contains(QLatin1String("error_code")))
        return answer;
    qWarning("fake conference server: the media room refused %s: %s", qPrintable(str(body, "request")),
        qPrintable(answer ? str(*answer, "error") : why));
    return std::nullopt;
}

void FakeConferenceServer::allowMedia(const Member& m, bool allowed)
{
    const auto it = mediaRooms_.constFind(m.room);
    if (m.mediaToken.isEmpty() || it == mediaRooms_.constEnd())
        return;
    QString why;
    if (!mediaAdmin_.isEmpty() && !janusserver::allowToken(mediaAdmin_, mediaKey_, m.mediaToken, allowed, &why))
        qWarning("fake conference server: the media server did not take a participant's token: %s", qPrintable(why));
    const QJsonObject body { { QStringLiteral("request"), QStringLiteral("allowed") },
        { QStringLiteral("action"), allowed ? QStringLiteral("add") : QStringLiteral("remove") },
        { QStringLiteral("allowed"), QJsonArray { m.mediaToken } } };
    mediaRequest(*it, body, QStringLiteral("audiobridge"));
    if (it->video)
        mediaRequest(*it, body, kVideoRoom);
}

void FakeConferenceServer::kickFromMedia(Member& m)
{
    // The door closes before the handles go, so that none of them comes back in.
    allowMedia(m, false);
    m.mediaToken.clear();
    mediaRequest(
        m.room, { { QStringLiteral("request"), QStringLiteral("kick") }, { QStringLiteral("id"), m.mediaId } });
    if (!mediaRooms_.value(m.room).video)
        return;
    // The participant's handles in the video room (the one that publishes its
    // camera, the one that watches and owns its subscriptions) are known by
    // the display its media id names.
    const QString display = QString::number(m.mediaId);
    const auto listed
        = mediaRequest(m.room, { { QStringLiteral("request"), QStringLiteral("listparticipants") } }, kVideoRoom);
    for (const QJsonValue& p : listed ? listed->value(QLatin1String("participants")).toArray() : QJsonArray())
        if (str(p.toObject(), "display") == display)
            mediaRequest(m.room,
                { { QStringLiteral("request"), QStringLiteral("kick") },
                    { QStringLiteral("id"), p.toObject().value(QLatin1String("id")) } },
                kVideoRoom);
}

void FakeConferenceServer::freeMediaId(const Member& m)
{
    if (!m.mediaId || !mediaRooms_.value(m.room).video)
        return;
    const auto listed
        = mediaRequest(m.room, { { QStringLiteral("request"), QStringLiteral("listparticipants") } }, kVideoRoom);
    for (const QJsonValue& p : listed ? listed->value(QLatin1String("participants")).toArray() : QJsonArray())
        if (p.toObject().value(QLatin1String("id")).toInteger() == m.mediaId) {
            qWarning("fake conference server: a picture under the media id of %s was not its: taken out",
                qPrintable(m.participantId));
            ++strangersTakenOut_;
            mediaRequest(m.room,
                { { QStringLiteral("request"), QStringLiteral("kick") }, { QStringLiteral("id"), m.mediaId } },
                kVideoRoom);
        }
}

qint64 FakeConferenceServer::newMediaId() const
{
    for (;;) {
        const qint64 id = randomMediaId();
        bool taken = false;
        for (const Member& other : members_)
            taken = taken || other.mediaId == id;
        if (!taken)
            return id;
    }
}

qint64 FakeConferenceServer::newMediaRoomId() const
{
    for (;;) {
        const qint64 id = randomMediaId();
        bool taken = false;
        for (const MediaRoom& other : mediaRooms_)
            taken = taken || other.id == id;
        if (!taken)
            return id;
    }
}

void FakeConferenceServer::clearMediaId(const Member& m)
{
    if (!m.mediaId)
        return;
    const auto voices = mediaRequest(m.room, { { QStringLiteral("request"), QStringLiteral("listparticipants") } });
    for (const QJsonValue& p : voices ? voices->value(QLatin1String("participants")).toArray() : QJsonArray())
        if (p.toObject().value(QLatin1String("id")).toInteger() == m.mediaId) {
            qWarning("fake conference server: a voice under the media id of %s was not its: taken out",
                qPrintable(m.participantId));
            ++strangersTakenOut_;
            mediaRequest(
                m.room, { { QStringLiteral("request"), QStringLiteral("kick") }, { QStringLiteral("id"), m.mediaId } });
        }
    if (!mediaRooms_.value(m.room).video)
        return;
    // In the video room: a picture under the id, and any handle that bears
    // the display the id names, as this participant's own will.
    const QString display = QString::number(m.mediaId);
    const auto listed
        = mediaRequest(m.room, { { QStringLiteral("request"), QStringLiteral("listparticipants") } }, kVideoRoom);
    for (const QJsonValue& value : listed ? listed->value(QLatin1String("participants")).toArray() : QJsonArray()) {
        const QJsonObject p = value.toObject();
        if (p.value(QLatin1String("id")).toInteger() != m.mediaId && str(p, "display") != display)
            continue;
        qWarning("fake conference server: a handle under the media id of %s was not its: taken out",
            qPrintable(m.participantId));
        ++strangersTakenOut_;
        mediaRequest(m.room,
            { { QStringLiteral("request"), QStringLiteral("kick") },
                { QStringLiteral("id"), p.value(QLatin1String("id")) } },
            kVideoRoom);
    }
}

void FakeConferenceServer::takeOutStrangers()
{
    // A member whose camera is off publishes nothing: a picture under its id
    // is a stranger's, which the others' tiles would take for the member's.
    // A camera that went on or off a moment ago may still be on its way.
    constexpr qint64 kSettledMs = 2000;
    for (auto room = mediaRooms_.constBegin(); room != mediaRooms_.constEnd(); ++room) {
        if (!room->video)
            continue;
        QHash<qint64, QString> cameraOff; // media id -> participant
        for (const Member* m : members(room.key()))
            if (m->mediaId && m->videoMuted && m->videoChanged.isValid() && m->videoChanged.elapsed() >= kSettledMs)
                cameraOff.insert(m->mediaId, m->participantId);
        if (cameraOff.isEmpty())
            continue;
        const auto listed
            = mediaRequest(*room, { { QStringLiteral("request"), QStringLiteral("listparticipants") } }, kVideoRoom);
        for (const QJsonValue& value : listed ? listed->value(QLatin1String("participants")).toArray() : QJsonArray()) {
            const QJsonObject p = value.toObject();
            const qint64 id = p.value(QLatin1String("id")).toInteger();
            if (!cameraOff.contains(id) || !p.value(QLatin1String("publisher")).toBool())
                continue;
            qWarning("fake conference server: a picture under the media id of %s was not its: taken out",
                qPrintable(cameraOff.value(id)));
            ++strangersTakenOut_;
            mediaRequest(*room, { { QStringLiteral("request"), QStringLiteral("kick") }, { QStringLiteral("id"), id } },
                kVideoRoom);
        }
    }
}

void FakeConferenceServer::dropMediaRoomIfEmpty(const QString& room)
{
    if (!mediaRooms_.contains(room) || !members(room).isEmpty() || forwarders_.count(room))
        return;
    mediaRequest(room, { { QStringLiteral("request"), QStringLiteral("destroy") } });
    if (mediaRooms_.value(room).video)
        mediaRequest(room, { { QStringLiteral("request"), QStringLiteral("destroy") } }, kVideoRoom);
    mediaRooms_.remove(room);
    if (mediaRooms_.isEmpty())
        mediaCheck_->stop();
}

void FakeConferenceServer::checkMediaRooms()
{
    // A media server that does not answer is looked at again later; one that
    // answers without a room has restarted and lost them all.
    QString why;
    auto admin
        = janusserver::JanusAdmin::attach(mediaApi_, QStringLiteral("janus.plugin.audiobridge"), &why, mediaKey_);
    if (!admin)
        return;
    QStringList lost;
    for (auto it = mediaRooms_.constBegin(); it != mediaRooms_.constEnd(); ++it) {
        const auto answer = admin->request(
            { { QStringLiteral("request"), QStringLiteral("exists") }, { QStringLiteral("room"), it->id } });
        if (answer && answer->contains(QLatin1String("exists")) && !answer->value(QLatin1String("exists")).toBool())
            lost << it.key();
    }
    admin->detach();
    takeOutStrangers();
    for (const QString& room : lost) {
        auto it = mediaRooms_.find(room);
        if (it == mediaRooms_.end())
            continue;
        if (!makeMediaRooms(room, *it, &why)) {
            qWarning("fake conference server: the media rooms of %s cannot be made again: %s", qPrintable(room),
                qPrintable(why));
            continue;
        }
        qInfo("fake conference server: the media rooms of %s are back", qPrintable(room));
        // A live room's push went with the old room: it starts again into the same stream.
        const auto forwarding = forwarders_.find(room);
        if (forwarding == forwarders_.end())
            continue;
        const QString push = forwarding->second->pushUrl();
        const bool cameras = forwarding->second->hasCameras();
        forwarders_.erase(forwarding);
        if (!forward(room, push, &why, cameras))
            qWarning(
                "fake conference server: the push of %s cannot start again: %s", qPrintable(room), qPrintable(why));
    }
}

void FakeConferenceServer::operatorRequest(Member& m, const QJsonObject& op)
{
    const QString room = str(op, "room");
    const auto answer = [&](const QString& ev, const QString& error = QString()) {
        QJsonObject event { { QStringLiteral("ev"), ev }, { QStringLiteral("room"), room } };
        if (!error.isEmpty())
            event.insert(QStringLiteral("error"), error);
        sendTo(m, event);
    };
    if (mediaKey_.isEmpty() || str(op, "key") != mediaKey_) {
        answer(QStringLiteral("refused"), QStringLiteral("not the operator"));
        return;
    }
    if (str(op, "op") == QLatin1String("unforward")) {
        stopForward(room);
        answer(QStringLiteral("unforwarded"));
        return;
    }
    QString why;
    if (room.isEmpty() || !forward(room, str(op, "to"), &why, op.value(QLatin1String("cameras")).toBool()))
        answer(QStringLiteral("refused"), room.isEmpty() ? QStringLiteral("no room") : why);
    else
        answer(QStringLiteral("forwarding"));
}

void FakeConferenceServer::watch(Member& m, const QJsonObject& op)
{
    if (mediaKey_.isEmpty() || str(op, "key") != mediaKey_) {
        sendTo(m,
            { { QStringLiteral("ev"), QStringLiteral("refused") },
                { QStringLiteral("error"), QStringLiteral("not the operator") } });
        return;
    }
    watchers_.removeAll(nullptr);
    if (!watchers_.contains(m.socket))
        watchers_.append(m.socket);
    sendTo(m, { { QStringLiteral("ev"), QStringLiteral("watching") } });
}

void FakeConferenceServer::tellWatchers(const QString& event, const Member& member)
{
    if (member.jwtId.isEmpty())
        return;
    const QByteArray line = conference::wire::line({ { QStringLiteral("ev"), event },
        { QStringLiteral("room"), member.room }, { QStringLiteral("userId"), member.jwtId } });
    watchers_.removeAll(nullptr);
    for (const QPointer<QTcpSocket>& socket : std::as_const(watchers_))
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->write(line);
}

bool FakeConferenceServer::forward(const QString& room, const QString& rtmpUrl, QString* why, bool cameras)
{
    if (!janusserver::RoomForwarder::isLoopbackPush(rtmpUrl)) {
        if (why)
            *why = QStringLiteral("the push must go to an RTMP address of this machine");
        return false;
    }
    if (auto it = forwarders_.find(room); it != forwarders_.end() && it->second->isRunning()
        && it->second->pushUrl() == rtmpUrl && it->second->hasCameras() == cameras)
        return true;
    stopForward(room);
    const std::optional<MediaRoom> media = ensureMediaRoom(room);
    if (!media) {
        if (why)
            *why = QStringLiteral("no media room");
        return false;
    }
    auto forwarder = std::make_unique<janusserver::RoomForwarder>(mediaApi_, mediaKey_, media->id, media->secret);
    forwarder->setCameras(cameras && media->video);
    if (!forwarder->start(rtmpUrl, why)) {
        dropMediaRoomIfEmpty(room);
        return false;
    }
    forwarders_[room] = std::move(forwarder);
    return true;
}

void FakeConferenceServer::stopForward(QString room)
{
    auto it = forwarders_.find(room);
    if (it == forwarders_.end())
        return;
    forwarders_.erase(it);
    dropMediaRoomIfEmpty(room);
}

bool FakeConferenceServer::isForwarding(const QString& room) const
{
    const janusserver::RoomForwarder* f = forwarder(room);
    return f && f->isRunning();
}

const janusserver::RoomForwarder* FakeConferenceServer::forwarder(const QString& room) const
{
    const auto it = forwarders_.find(room);
    return it == forwarders_.end() ? nullptr : it->second.get();
}

void FakeConferenceServer::updateDominant(const QString& room)
{
    // A media room says who talks to each participant itself.
    if (mediaRooms_.contains(room))
        return;
    const Member* loudest = nullptr;
    for (const Member* m : members(room))
        if (m->level > 0.05 && (!loudest || m->level > loudest->level))
            loudest = m;
    if (!loudest || dominant_.value(room) == loudest->participantId)
        return;
    dominant_.insert(room, loudest->participantId);
    broadcast(room,
        { { QStringLiteral("ev"), QStringLiteral("dominantSpeaker") },
            { QStringLiteral("participantId"), loudest->participantId } });
}

void FakeConferenceServer::pushRecordingStatus(const QString& room, const QString& status, const QString& mode)
{
    broadcast(room,
        { { QStringLiteral("ev"), QStringLiteral("recordingStatus") },
            { QStringLiteral("sessionData"),
                QJsonObject { { QStringLiteral("status"), status }, { QStringLiteral("mode"), mode } } } });
}

void FakeConferenceServer::dropRoom(const QString& room)
{
    QList<QTcpSocket*> sockets;
    for (const Member* m : members(room))
        sockets.append(m->socket);
    for (QTcpSocket* s : sockets)
        if (s)
            s->abort();
}

} // namespace fakeconference
