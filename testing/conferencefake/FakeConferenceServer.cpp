#include "FakeConferenceServer.h"

#include "ConferenceToken.h"
#include "conference/ConferenceWire.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

namespace fakeconference {

namespace {
constexpr qsizetype kMaxLine = 64 * 1024;

QString str(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toString();
}
} // namespace

FakeConferenceServer::FakeConferenceServer(QObject* parent)
    : QObject(parent)
    , server_(new QTcpServer(this))
{
    connect(server_, &QTcpServer::newConnection, this, &FakeConferenceServer::onConnection);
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
        { QStringLiteral("audioMuted"), m.audioMuted } };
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
        m.videoMuted = op.value(QLatin1String("muted")).toBool();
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
    sendTo(m,
        { { QStringLiteral("ev"), QStringLiteral("joined") }, { QStringLiteral("participantId"), m.participantId },
            { QStringLiteral("url"), serverUrl() + QLatin1Char('/') + room }, { QStringLiteral("isHost"), m.host } });
    // The newcomer learns who is there; the others learn of the newcomer.
    for (const Member* other : members(room)) {
        if (other->participantId == m.participantId)
            continue;
        QJsonObject event = record(*other);
        event.insert(QStringLiteral("ev"), QStringLiteral("participantJoined"));
        sendTo(m, event);
    }
    QJsonObject joined = record(m);
    joined.insert(QStringLiteral("ev"), QStringLiteral("participantJoined"));
    broadcast(room, joined, m.participantId);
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
        emit commandHandled(name, true);
        return;
    }
    Member* victim = findMember(target);
    if (!victim || victim->room != room) {
        refuse(QStringLiteral("no such participant"));
        return;
    }
    commandLog_.append(name + QLatin1Char(' ') + sender + QStringLiteral(" ok"));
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
    emit memberLeft(m.room, m.participantId);
}

void FakeConferenceServer::updateDominant(const QString& room)
{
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
