#include "FakeImServer.h"

#include "os/Clock.h"
#include "os/Log.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUuid>
#include <QtEndian>
#include <algorithm>

namespace {
constexpr int kLogin = 0;
constexpr int kKeepAlive = 1;
constexpr int kCommonData = 2;
constexpr int kLogout = 3;
constexpr int kAck = 4;
constexpr int kLoginResponse = 50;
constexpr int kKeepAliveResponse = 51;
constexpr int kErrorResponse = 52;
constexpr int kKickout = 54;

QString json(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}
}

FakeImServer::FakeImServer(QObject* parent)
    : QObject(parent)
    , server_(new QTcpServer(this))
{
    connect(server_, &QTcpServer::newConnection, this, &FakeImServer::onNewConnection);
}

FakeImServer::~FakeImServer()
{
    *alive_ = false;
    close();
}

bool FakeImServer::listen(quint16 port)
{
    return server_->listen(QHostAddress::LocalHost, port);
}

quint16 FakeImServer::port() const
{
    return server_->serverPort();
}

void FakeImServer::close()
{
    server_->close();
    dropAll();
}

void FakeImServer::setToken(const QString& uid, const QString& token)
{
    tokens_.insert(uid, token);
}

void FakeImServer::setAckMode(AckMode mode, qint64 delayMs)
{
    ackMode_ = mode;
    ackDelayMs_ = delayMs;
}

QJsonObject FakeImServer::packet(int type, const std::optional<QString>& dataContent, const QString& from,
    const QString& to, bool qos, const std::optional<QString>& fp, int typeu)
{
    QJsonObject o {
        { QStringLiteral("bridge"), false },
        { QStringLiteral("type"), type },
        { QStringLiteral("from"), from },
        { QStringLiteral("to"), to },
        { QStringLiteral("QoS"), qos },
        { QStringLiteral("typeu"), typeu },
        { QStringLiteral("sm"), -1 },
    };
    if (dataContent)
        o.insert(QStringLiteral("dataContent"), *dataContent);
    if (fp)
        o.insert(QStringLiteral("fp"), *fp);
    return o;
}

QJsonObject FakeImServer::commonData(
    const QString& from, const QString& to, const QString& content, int typeu, const std::optional<QString>& fp)
{
    return packet(kCommonData, content, from, to, true, fp ? *fp : newFingerPrint(), typeu);
}

QByteArray FakeImServer::frame(const QByteArray& body)
{
    QByteArray out(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), out.data());
    return out + body;
}

QString FakeImServer::newFingerPrint()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QList<QJsonObject> FakeImServer::receivedOfType(int type) const
{
    QList<QJsonObject> out;
    for (const Received& r : received_) {
        if (r.packet.value(QStringLiteral("type")).toInt(-1) == type)
            out.append(r.packet);
    }
    return out;
}

bool FakeImServer::isOnline(const QString& uid) const
{
    for (const auto& [id, c] : connections_) {
        if (c.uid == uid && c.socket)
            return true;
    }
    return false;
}

FakeImServer::Connection* FakeImServer::connectionOf(const QString& uid)
{
    // The newest connection of the user wins.
    Connection* found = nullptr;
    for (auto& [id, c] : connections_) {
        if (c.uid == uid && c.socket)
            found = &c;
    }
    return found;
}

bool FakeImServer::sendPacket(const QString& uid, const QJsonObject& p)
{
    Connection* c = connectionOf(uid);
    if (!c)
        return false;
    sendTo(*c, p);
    return true;
}

bool FakeImServer::sendError(const QString& uid, int errorCode, const QString& errorMsg)
{
    const QJsonObject content { { QStringLiteral("errorCode"), errorCode }, { QStringLiteral("errorMsg"), errorMsg } };
    return sendPacket(uid, packet(kErrorResponse, json(content), QStringLiteral("0"), uid, false, std::nullopt));
}

bool FakeImServer::kickout(const QString& uid, int code, const QString& reason)
{
    const QJsonObject content { { QStringLiteral("code"), code }, { QStringLiteral("reason"), reason } };
    return sendPacket(uid, packet(kKickout, json(content), QStringLiteral("0"), uid, true, newFingerPrint()));
}

bool FakeImServer::sendRaw(const QString& uid, const QByteArray& bytes)
{
    Connection* c = connectionOf(uid);
    if (!c)
        return false;
    c->socket->write(bytes);
    c->socket->flush();
    return true;
}

void FakeImServer::dropConnection(const QString& uid)
{
    QList<int> ids;
    for (const auto& [id, c] : connections_) {
        if (c.uid == uid)
            ids.append(id);
    }
    for (int id : ids)
        closeConnection(id);
}

void FakeImServer::dropAll()
{
    while (!connections_.empty())
        closeConnection(connections_.begin()->first);
}

void FakeImServer::breakLinkAtNextPacket(const QString& to, const QString& from, LinkBreak where)
{
    plannedBreaks_.insert(to, PlannedBreak { from, where, {} });
}

void FakeImServer::breakLink(Connection& c)
{
    if (c.broken)
        return;
    c.broken = true;
    Log::info(QStringLiteral("[FAKE-IM] the link of \"%1\" breaks (connection %2)").arg(c.uid).arg(c.id));
    // Callers may still hold this connection: it goes once they are done.
    const int id = c.id;
    QMetaObject::invokeMethod(this, [this, id] { closeConnection(id); }, Qt::QueuedConnection);
}

void FakeImServer::closeConnection(int id)
{
    auto it = connections_.find(id);
    if (it == connections_.end())
        return;
    QPointer<QTcpSocket> socket = it->second.socket;
    const QString uid = it->second.uid;
    connections_.erase(it);
    if (socket) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    if (!uid.isEmpty() && !isOnline(uid))
        emit presenceChanged(uid, false);
}

void FakeImServer::onNewConnection()
{
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        const int id = nextId_++;
        Connection c;
        c.id = id;
        c.socket = socket;
        connections_.emplace(id, std::move(c));
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { onReadyRead(id); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id] { closeConnection(id); });
    }
}

void FakeImServer::onReadyRead(int id)
{
    auto it = connections_.find(id);
    if (it == connections_.end() || !it->second.socket)
        return;
    it->second.buffer += it->second.socket->readAll();
    // Frames are read off at an offset and the buffer is cut once at the end,
    // so that a read holding many frames costs the same per frame.
    qsizetype at = 0;
    for (;;) {
        // Handling a packet may close this connection: look it up each round.
        it = connections_.find(id);
        if (it == connections_.end())
            return;
        Connection& c = it->second;
        if (c.broken)
            return;
        if (c.buffer.size() - at < 4)
            break;
        const qint32 length = qFromBigEndian<qint32>(c.buffer.constData() + at);
        if (length < 1 || length > kMaxBodyLength) {
            ++badFrames_;
            Log::warn(QStringLiteral("[FAKE-IM] bad frame length %1; closing connection %2").arg(length).arg(id));
            closeConnection(id);
            return;
        }
        if (c.buffer.size() - at < 4 + length)
            break;
        const QByteArray body = c.buffer.mid(at + 4, length);
        at += 4 + length;
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        if (!doc.isObject()) {
            Log::warn(QStringLiteral("[FAKE-IM] a frame that is not a JSON object; dropped"));
            continue;
        }
        onPacket(c, doc.object());
    }
    QByteArray& buffer = it->second.buffer;
    buffer.remove(0, at);
    // A burst's buffer goes once it is read.
    if (buffer.isEmpty())
        buffer.squeeze();
}

void FakeImServer::onPacket(Connection& c, const QJsonObject& p)
{
    if (keepReceived_)
        received_.append(Received { c.id, c.uid, p });
    const int id = c.id;
    emit packetReceived(p);
    // A test's slot may have dropped the connection.
    auto it = connections_.find(id);
    if (it == connections_.end())
        return;
    Connection& conn = it->second;
    switch (p.value(QStringLiteral("type")).toInt(-1)) {
    case kLogin:
        handleLogin(conn, p);
        break;
    case kKeepAlive:
        if (!keepAliveSilent_)
            sendTo(conn,
                packet(kKeepAliveResponse, QStringLiteral("{}"), QStringLiteral("0"), conn.uid, false, std::nullopt));
        break;
    case kCommonData:
        handleCommonData(conn, p);
        break;
    case kLogout:
        conn.uid.clear();
        break;
    case kAck:
        onClientAck(conn, p);
        break;
    default:
        break;
    }
}

void FakeImServer::handleLogin(Connection& c, const QJsonObject& p)
{
    if (loginSilent_)
        return;
    const QJsonObject info
        = QJsonDocument::fromJson(p.value(QStringLiteral("dataContent")).toString().toUtf8()).object();
    const QString uid = info.value(QStringLiteral("loginUserId")).toString();
    const QString token = info.value(QStringLiteral("loginToken")).toString();
    if (forcedLoginCode_)
        return answerLogin(c.id, uid, *forcedLoginCode_);
    if (uid.isEmpty() || (tokens_.contains(uid) && tokens_.value(uid) != token))
        return answerLogin(c.id, uid, 1025);
    if (tokens_.contains(uid) || !tokenCheck_)
        return answerLogin(c.id, uid, 0);
    std::weak_ptr<bool> alive = alive_;
    const int id = c.id;
    tokenCheck_(uid, token, [this, alive, id, uid](bool valid) {
        if (auto a = alive.lock(); a && *a)
            answerLogin(id, uid, valid ? 0 : 1025);
    });
}

void FakeImServer::answerLogin(int connectionId, const QString& uid, int code)
{
    auto it = connections_.find(connectionId);
    if (it == connections_.end())
        return;
    qint64 first = 0;
    if (code == 0) {
        // One connection per user: the one logged in before is told and closed.
        QList<int> older;
        for (auto& [id, other] : connections_) {
            if (id != connectionId && other.uid == uid && other.socket)
                older.append(id);
        }
        const bool wasOnline = !older.isEmpty();
        it->second.uid = uid;
        for (int id : older) {
            auto o = connections_.find(id);
            if (o == connections_.end())
                continue;
            // Not this user's any more: the kick-out is not one of the
            // user's pending packets, and closing it changes no presence.
            o->second.uid.clear();
            const QJsonObject content { { QStringLiteral("code"), 1 },
                { QStringLiteral("reason"), kOtherDeviceReason } };
            sendTo(o->second, packet(kKickout, json(content), QStringLiteral("0"), uid, true, newFingerPrint()));
            if (QTcpSocket* socket = o->second.socket)
                socket->disconnectFromHost();
        }
        if (!wasOnline)
            emit presenceChanged(uid, true);
        if (!firstLogins_.contains(uid))
            firstLogins_.insert(uid, Clock::current().nowMs());
        first = firstLoginTime_.value_or(firstLogins_.value(uid));
    }
    // A slot of presenceChanged may have closed the connection.
    it = connections_.find(connectionId);
    if (it == connections_.end())
        return;
    const QJsonObject response { { QStringLiteral("code"), code }, { QStringLiteral("firstLoginTime"), first } };
    sendTo(it->second, packet(kLoginResponse, json(response), QStringLiteral("0"), uid, true, newFingerPrint()));
    if (code != 0)
        return;
    // What an earlier connection did not acknowledge comes again, then what
    // was kept while the user had none, each once and in order.
    const QList<QJsonObject> pending = unacknowledged(uid);
    for (const QJsonObject& p : pending) {
        if (p.value(QStringLiteral("type")).toInt(-1) == kCommonData)
            sendTo(it->second, p);
    }
    for (const QJsonObject& p : offline_.take(uid))
        sendTo(it->second, p);
}

void FakeImServer::keepOffline(const QString& uid, const QJsonObject& p)
{
    if (offlineKeeper_ && offlineKeeper_(uid, p))
        return;
    offline_[uid].append(p);
}

void FakeImServer::handleCommonData(Connection& c, const QJsonObject& p)
{
    // Only a logged-in user sends, and only in its own name.
    const QString from = p.value(QStringLiteral("from")).toString();
    if (c.uid.isEmpty() || from != c.uid) {
        Log::warn(
            QStringLiteral("[FAKE-IM] common data from \"%1\" on a connection of \"%2\"; dropped").arg(from, c.uid));
        return;
    }
    if (p.value(QStringLiteral("QoS")).toBool())
        ack(c.id, p);
    const QString to = p.value(QStringLiteral("to")).toString();
    if (to == QStringLiteral("0")) {
        if (!commonDataHandler_ || !commonDataHandler_(c.uid, p))
            applyServerRules(c, p);
        return;
    }
    // What only the server says (presence, friend-request results, relayed
    // stranger and group messages, group commands) is never relayed from a user.
    static const QSet<int> serverOnly { 1, 2, 6, 7, 10, 12, 43, 45, 46, 47, 48, 49, 50, 51 };
    const int typeu = p.value(QStringLiteral("typeu")).toInt();
    if (serverOnly.contains(typeu)) {
        Log::warn(QStringLiteral("[FAKE-IM] typeu %1 from \"%2\" to \"%3\" is the server's own; dropped")
                .arg(typeu)
                .arg(from, to));
        return;
    }
    if (Connection* target = connectionOf(to))
        sendTo(*target, p);
    else
        keepOffline(to, p);
}

void FakeImServer::ack(int connectionId, const QJsonObject& p)
{
    const QString fp = p.value(QStringLiteral("fp")).toString();
    if (fp.isEmpty())
        return;
    const QJsonObject ackPacket = packet(kAck, fp, p.value(QStringLiteral("to")).toString(),
        p.value(QStringLiteral("from")).toString(), false, std::nullopt);
    auto send = [this, connectionId, ackPacket] {
        auto it = connections_.find(connectionId);
        if (it != connections_.end())
            sendTo(it->second, ackPacket);
    };
    switch (ackMode_) {
    case AckMode::Immediate:
        send();
        break;
    case AckMode::Twice:
        send();
        send();
        break;
    case AckMode::Never:
        break;
    case AckMode::Delayed: {
        std::weak_ptr<bool> alive = alive_;
        Clock::current().schedule(ackDelayMs_, [alive, send] {
            if (auto a = alive.lock(); a && *a)
                send();
        });
        break;
    }
    }
}

int FakeImServer::resendUnacknowledged(const QString& uid)
{
    Connection* c = connectionOf(uid);
    if (!c)
        return 0;
    const QList<QJsonObject> pending = unacknowledged(uid);
    for (const QJsonObject& p : pending)
        sendTo(*c, p);
    return int(pending.size());
}

QList<QJsonObject> FakeImServer::unacknowledged(const QString& uid) const
{
    const auto it = pendingToClient_.constFind(uid);
    if (it == pendingToClient_.cend())
        return {};
    return QList<QJsonObject>(it->inOrder.begin(), it->inOrder.end());
}

void FakeImServer::onClientAck(Connection& c, const QJsonObject& ack)
{
    const QString fp = ack.value(QStringLiteral("dataContent")).toString();
    if (const auto planned = plannedBreaks_.constFind(c.uid);
        planned != plannedBreaks_.cend() && !planned->fp.isEmpty() && planned->fp == fp) {
        plannedBreaks_.erase(planned);
        return breakLink(c);
    }
    const auto user = pendingToClient_.find(c.uid);
    if (user != pendingToClient_.end()) {
        const auto known = user->byFp.find(fp);
        if (known != user->byFp.end()) {
            user->inOrder.erase(*known);
            user->byFp.erase(known);
            // A table left empty after a burst gives its memory back.
            if (user->byFp.isEmpty())
                user->byFp.squeeze();
        }
    }
    if (!relayPeerAcks_)
        return;
    const QString to = ack.value(QStringLiteral("to")).toString();
    if (to == QStringLiteral("0") || to == c.uid || c.uid.isEmpty()
        || ack.value(QStringLiteral("from")).toString() != c.uid)
        return;
    if (Connection* target = connectionOf(to))
        sendTo(*target, ack);
}

void FakeImServer::sendTo(Connection& c, const QJsonObject& p)
{
    if (!c.socket)
        return;
    const QString fp = p.value(QStringLiteral("fp")).toString();
    const bool qos = p.value(QStringLiteral("QoS")).toBool() && !fp.isEmpty() && !c.uid.isEmpty();
    if (qos) {
        PendingPackets& pending = pendingToClient_[c.uid];
        if (!pending.byFp.contains(fp))
            pending.byFp.insert(fp, pending.inOrder.insert(pending.inOrder.end(), p));
    }
    // On a broken link what is sent is taken as sent and never arrives.
    if (c.broken)
        return;
    if (auto planned = plannedBreaks_.find(c.uid); planned != plannedBreaks_.end() && qos && planned->fp.isEmpty()
        && p.value(QStringLiteral("type")).toInt(-1) == kCommonData
        && p.value(QStringLiteral("from")).toString() == planned->from) {
        if (planned->where == LinkBreak::BeforeArrival) {
            plannedBreaks_.erase(planned);
            return breakLink(c);
        }
        planned->fp = fp;
    }
    c.socket->write(frame(QJsonDocument(p).toJson(QJsonDocument::Indented)));
    c.socket->flush();
}

void FakeImServer::holdDeliveries(const QString& uid)
{
    heldDeliveries_.insert(uid, heldDeliveries_.value(uid));
}

int FakeImServer::releaseDeliveries(const QString& uid)
{
    const QList<QJsonObject> held = heldDeliveries_.take(uid);
    for (const QJsonObject& p : held)
        deliver(uid, p);
    return int(held.size());
}

void FakeImServer::deliver(const QString& uid, const QJsonObject& p)
{
    if (const auto held = heldDeliveries_.find(uid); held != heldDeliveries_.end()) {
        held->append(p);
        return;
    }
    if (Connection* target = connectionOf(uid))
        sendTo(*target, p);
    else
        keepOffline(uid, p);
}

void FakeImServer::applyServerRules(const Connection& c, const QJsonObject& p)
{
    const QString content = p.value(QStringLiteral("dataContent")).toString();
    const QJsonObject body = QJsonDocument::fromJson(content.toUtf8()).object();
    const QString from = c.uid;
    const int typeu = p.value(QStringLiteral("typeu")).toInt();
    // Receivers take a chat body's sender "f" on the server's word: it must be
    // the sending user, and group messages come only from the group's members.
    if ((typeu == 42 || typeu == 44) && body.value(QStringLiteral("f")).toString() != from) {
        Log::warn(QStringLiteral("[FAKE-IM] a typeu %1 body in the name of \"%2\" from \"%3\"; dropped")
                .arg(typeu)
                .arg(body.value(QStringLiteral("f")).toString(), from));
        return;
    }
    if (typeu == 44 && !groupMembers_.value(body.value(QStringLiteral("t")).toString()).contains(from)) {
        Log::warn(QStringLiteral("[FAKE-IM] a group message from \"%1\", who is no member; dropped").arg(from));
        return;
    }
    switch (typeu) {
    case 42: {
        const QString to = body.value(QStringLiteral("t")).toString();
        if (!to.isEmpty())
            deliver(to, commonData(from, to, content, 43));
        break;
    }
    case 44: {
        const QString gid = body.value(QStringLiteral("t")).toString();
        for (const QString& member : groupMembers_.value(gid)) {
            if (member != from)
                deliver(member, commonData(from, member, content, 45));
        }
        break;
    }
    case 5: {
        const QString to = body.value(QStringLiteral("friendUserUid")).toString();
        const QJsonObject requester {
            { QStringLiteral("user_uid"), from }, { QStringLiteral("nickname"), nicknames_.value(from, from) },
            { QStringLiteral("ex10"), QString::number(Clock::current().nowMs()) },
            { QStringLiteral("ex1"), body.value(QStringLiteral("desc")).toString() }, // the greeting
        };
        if (!to.isEmpty())
            deliver(to, commonData(QStringLiteral("0"), to, json(requester), 7));
        break;
    }
    default:
        break;
    }
}

bool FakeImServer::sendPresence(const QString& toUid, const QString& aboutUid, bool online)
{
    return sendPacket(toUid, commonData(QStringLiteral("0"), toUid, aboutUid, online ? 1 : 2));
}

int FakeImServer::sendGroupCommand(const QString& gid, int typeu, const QString& content, const QString& exceptUid)
{
    int n = 0;
    for (const QString& member : groupMembers_.value(gid)) {
        if (member == exceptUid)
            continue;
        deliver(member, commonData(QStringLiteral("0"), member, content, typeu));
        ++n;
    }
    return n;
}
