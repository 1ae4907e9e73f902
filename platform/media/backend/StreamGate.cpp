#include "media/StreamGate.h"

#include "media/backend/Parts.h"
#include "os/Log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace media::qt {

class Relay;

namespace {

// The gates' relays and threads that have not gone yet. A relay is asked to
// shut only while it is here (its end takes it out under the same lock), and
// the program's end shuts every relay left and waits a moment for its thread
// (a shut relay's thread ends at once), so that none still runs while the
// program's libraries and statics go. (They are never destroyed, so that a
// gate that outlives the program's statics still finds them.)
QMutex& gatesMutex()
{
    static auto* mutex = new QMutex;
    return *mutex;
}

QSet<Relay*>& liveRelays()
{
    static auto* relays = new QSet<Relay*>;
    return *relays;
}

QSet<QThread*>& gateThreads()
{
    static auto* threads = new QSet<QThread*>;
    return *threads;
}

void shutRelay(Relay* relay);

void endGateThreads()
{
    QList<QThread*> threads;
    {
        QMutexLocker lock(&gatesMutex());
        for (Relay* relay : std::as_const(liveRelays()))
            shutRelay(relay);
        threads = gateThreads().values();
    }
    for (QThread* thread : std::as_const(threads)) {
        if (thread->wait(QDeadlineTimer(2000)))
            delete thread;
        else
            Log::warn(QStringLiteral("[Media] a stream gate's thread did not end with the program"));
    }
}

// A listening socket on a free loopback port, made here so that the gate's
// address is known before its thread runs; -1 when none can be had.
int listeningSocket(quint16* port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 16) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

// Whether an answer is a playlist, whose segments are read through the gate
// too: those it names by an absolute address of the stream's server are
// named by the gate's instead.
bool isPlaylist(const QString& path, const QByteArray& contentType)
{
    return path.endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive) || contentType.contains("mpegurl");
}

// A live playlist (one that has not ended) as the framework reads it: its
// two newest segments only. The framework starts a live stream three
// segments from the end of the playlist it first reads; from these it starts
// with the next to newest, as near the live edge as a stream can be started
// without waiting for a segment that is not there yet. Every reader of the
// stream (the picture's and the speaker file's sound's) starts there, and
// reads on through the playlists that follow, one newer segment at a time.
QByteArray fromTheLiveEdge(const QByteArray& playlist)
{
    constexpr int kSegments = 2;
    if (playlist.contains("#EXT-X-ENDLIST") || playlist.contains("#EXT-X-STREAM-INF"))
        return playlist;
    QList<QByteArray> head;
    QList<QList<QByteArray>> segments;
    QList<QByteArray> pending;
    qint64 sequence = 0;
    for (const QByteArray& raw : playlist.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith("#EXT-X-MEDIA-SEQUENCE:")) {
            sequence = line.mid(22).toLongLong();
            continue;
        }
        if (segments.isEmpty() && pending.isEmpty() && line.startsWith('#') && !line.startsWith("#EXTINF")
            && !line.startsWith("#EXT-X-DISCONTINUITY") && !line.startsWith("#EXT-X-PROGRAM-DATE-TIME")) {
            head.append(line);
            continue;
        }
        pending.append(line);
        if (!line.startsWith('#')) {
            segments.append(pending);
            pending.clear();
        }
    }
    if (segments.size() <= kSegments)
        return playlist;
    const qsizetype dropped = segments.size() - kSegments;
    QByteArray out;
    for (const QByteArray& line : std::as_const(head))
        out += line + '\n';
    out += "#EXT-X-MEDIA-SEQUENCE:" + QByteArray::number(sequence + dropped) + '\n';
    for (qsizetype i = dropped; i < segments.size(); ++i) {
        for (const QByteArray& line : std::as_const(segments[i]))
            out += line + '\n';
    }
    for (const QByteArray& line : std::as_const(pending))
        out += line + '\n';
    return out;
}

} // namespace

// Lives on the gate's thread from its start: every socket and reply is made
// and ended there. Each request of the framework is relayed on a connection
// of its own, which ends with the answer.
class Relay : public QObject {
public:
    Relay(int listening, QUrl origin, QUrl gate)
        : listening_(listening)
        , origin_(std::move(origin))
        , gate_(std::move(gate))
    {
        QMutexLocker lock(&gatesMutex());
        liveRelays().insert(this);
    }
    ~Relay() override
    {
        QMutexLocker lock(&gatesMutex());
        liveRelays().remove(this);
    }

    void start()
    {
        network_ = new QNetworkAccessManager(this);
        server_ = new QTcpServer(this);
        if (!server_->setSocketDescriptor(listening_)) {
            ::close(listening_);
            Log::warn(QStringLiteral("[Media] the stream's gate cannot listen: ") + server_->errorString());
            return;
        }
        connect(server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection())
                accept(socket);
        });
    }

    // Ends every relayed read and refuses the next; then the relay goes,
    // on its thread, and the thread ends.
    void shut()
    {
        if (server_)
            server_->close();
        while (!clients_.isEmpty()) {
            QTcpSocket* socket = clients_.begin().key();
            socket->disconnect(this);
            socket->abort();
            drop(socket);
        }
        QMetaObject::invokeMethod(
            this,
            [this] {
                QThread* thread = QThread::currentThread();
                delete this;
                thread->quit();
            },
            Qt::QueuedConnection);
    }

private:
    void accept(QTcpSocket* socket)
    {
        clients_.insert(socket, nullptr);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
    }

    void drop(QTcpSocket* socket)
    {
        heads_.remove(socket);
        if (QPointer<QNetworkReply> reply = clients_.take(socket))
            reply->abort();
        socket->disconnect(this);
        socket->deleteLater();
    }

    void read(QTcpSocket* socket)
    {
        if (clients_.value(socket))
            return; // one request a connection; the rest is not read
        QByteArray& head = heads_[socket];
        head += socket->readAll();
        if (!head.contains("\r\n\r\n")) {
            if (head.size() > 16 * 1024)
                socket->abort();
            return;
        }
        const QList<QByteArray> line = head.left(head.indexOf("\r\n")).split(' ');
        heads_.remove(socket);
        if (line.size() < 3 || line[0] != "GET" || !line[1].startsWith('/')) {
            socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        // The path and query as the framework asked, on the stream's server.
        QUrl target = origin_;
        const QUrl asked = QUrl::fromEncoded(line[1]);
        target.setPath(asked.path(QUrl::FullyEncoded), QUrl::TolerantMode);
        target.setQuery(asked.query(QUrl::FullyEncoded), QUrl::TolerantMode);
        QNetworkRequest request(target);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        QNetworkReply* reply = network_->get(request);
        clients_.insert(socket, reply);
        const QString path = asked.path();
        auto started = std::make_shared<bool>(false);
        auto playlist = std::make_shared<bool>(false);
        const auto begin = [socket, reply, path, started, playlist] {
            if (*started || socket->state() != QAbstractSocket::ConnectedState)
                return;
            *started = true;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
            *playlist = status == 200 && isPlaylist(path, type);
            if (*playlist)
                return; // sent whole once read, with its addresses turned to the gate
            QByteArray out = "HTTP/1.1 " + QByteArray::number(status > 0 ? status : 502) + " \r\n";
            if (!type.isEmpty())
                out += "Content-Type: " + type + "\r\n";
            // The length is not known before the end: the body goes in chunks.
            out += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
            socket->write(out);
        };
        const auto chunk = [socket](const QByteArray& bytes) {
            if (!bytes.isEmpty() && socket->state() == QAbstractSocket::ConnectedState)
                socket->write(QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n");
        };
        connect(reply, &QNetworkReply::metaDataChanged, socket, begin);
        connect(reply, &QNetworkReply::readyRead, socket, [reply, begin, chunk, playlist] {
            begin();
            if (!*playlist)
                chunk(reply->readAll());
        });
        connect(reply, &QNetworkReply::finished, socket, [this, socket, reply, begin, chunk, playlist] {
            reply->deleteLater();
            if (clients_.contains(socket))
                clients_[socket] = nullptr;
            // A read called off (the framework went, or the gate shut) has nobody to answer.
            if (socket->state() != QAbstractSocket::ConnectedState)
                return;
            begin();
            if (*playlist) {
                QByteArray body = reply->readAll();
                body.replace(origin_.toString(QUrl::RemovePath | QUrl::RemoveQuery).toUtf8(),
                    gate_.toString(QUrl::RemovePath | QUrl::RemoveQuery).toUtf8());
                if (body.contains("#EXTINF"))
                    body = fromTheLiveEdge(body);
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/vnd.apple.mpegurl\r\nContent-Length: "
                    + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            } else {
                chunk(reply->readAll());
                // A read that broke off ends the connection without the last chunk.
                if (reply->error() == QNetworkReply::NoError
                    || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() > 0)
                    socket->write("0\r\n\r\n");
            }
            socket->disconnectFromHost();
        });
    }

    int listening_;
    const QUrl origin_;
    const QUrl gate_;
    QTcpServer* server_ = nullptr;
    QNetworkAccessManager* network_ = nullptr;
    // Each connection of the framework with the read relayed for it (none yet, or done).
    QHash<QTcpSocket*, QPointer<QNetworkReply>> clients_;
    QHash<QTcpSocket*, QByteArray> heads_;
};

namespace {

// Shutting it ends the relay's reads without waiting for them.
// Asks the relay, on its thread, to shut; with the gates' lock held, and
// only while the relay has not gone (a relay the program's end shut first).
void shutRelay(Relay* relay)
{
    if (liveRelays().contains(relay))
        QMetaObject::invokeMethod(relay, [relay] { relay->shut(); }, Qt::QueuedConnection);
}

class RelayGate final : public StreamGate {
public:
    RelayGate(Relay* relay, QUrl address)
        : relay_(relay)
        , address_(std::move(address))
    {
    }
    ~RelayGate() override
    {
        QMutexLocker lock(&gatesMutex());
        shutRelay(relay_);
    }
    QUrl address() const override { return address_; }

private:
    Relay* relay_;
    QUrl address_;
};

} // namespace

std::unique_ptr<StreamGate> makeStreamGate(const QUrl& source)
{
    const QString scheme = source.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return nullptr;
    quint16 port = 0;
    const int listening = listeningSocket(&port);
    if (listening < 0)
        return nullptr;
    QUrl address = source;
    address.setScheme(QStringLiteral("http"));
    address.setUserInfo(QString());
    address.setHost(QStringLiteral("127.0.0.1"));
    address.setPort(port);
    QUrl origin = source;
    origin.setPath(QString());
    origin.setQuery(QString());
    origin.setFragment(QString());
    auto* thread = new QThread;
    thread->setObjectName(QStringLiteral("stream gate"));
    auto* relay = new Relay(listening, origin, address);
    relay->moveToThread(thread);
    QObject::connect(thread, &QThread::started, relay, [relay] { relay->start(); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    static const bool waitedForAtTheEnd = (qAddPostRoutine(endGateThreads), true);
    (void)waitedForAtTheEnd;
    {
        QMutexLocker lock(&gatesMutex());
        gateThreads().insert(thread);
    }
    QObject::connect(
        thread, &QObject::destroyed, thread,
        [thread] {
            QMutexLocker lock(&gatesMutex());
            gateThreads().remove(thread);
        },
        Qt::DirectConnection);
    thread->start();
    return std::make_unique<RelayGate>(relay, address);
}

} // namespace media::qt
