#include "HttpServer.h"

#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace fakehttp {

namespace {
// Largest request the fake accepts; anything bigger is a broken client.
constexpr qsizetype kMaxRequestBytes = 64 * 1024 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}
}

HttpServer::HttpServer(QObject* parent)
    : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, &HttpServer::onNewConnection);
}

HttpServer::~HttpServer() = default;

void HttpServer::closeStalled()
{
    const QList<QPointer<QTcpSocket>> stalled = std::exchange(stalled_, {});
    for (const QPointer<QTcpSocket>& socket : stalled)
        if (socket)
            socket->abort();
}

bool HttpServer::listen(quint16 port, const QHostAddress& address)
{
    return server_.listen(address, port);
}

quint16 HttpServer::port() const
{
    return server_.serverPort();
}

QString HttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void HttpServer::route(const QByteArray& method, const QString& path, Handler handler)
{
    routeLater(method, path,
        [handler = std::move(handler)](const Request& request, const Answer& answer) { answer(handler(request)); });
}

void HttpServer::routeLater(const QByteArray& method, const QString& path, LaterHandler handler)
{
    routes_.insert(QString::fromLatin1(method.toUpper()) + u' ' + path, std::move(handler));
}

void HttpServer::setFailure(const QString& path, Failure failure, int times)
{
    failures_.insert(path, FailureRule { failure, times });
}

void HttpServer::setDelayMs(const QString& path, int ms)
{
    delays_.insert(path, ms);
}

void HttpServer::releaseAnswers(const QString& path, bool newestFirst)
{
    QList<Held> held = held_.take(path);
    if (newestFirst)
        std::reverse(held.begin(), held.end());
    for (const Held& h : held) {
        if (h.socket)
            send(h.socket, h.response, h.keepAlive);
    }
}

int HttpServer::requestCount(const QString& path) const
{
    if (path.isEmpty())
        return int(requests_.size());
    int n = 0;
    for (const Request& r : requests_)
        n += r.path == path ? 1 : 0;
    return n;
}

Request HttpServer::lastRequest(const QString& path) const
{
    for (auto it = requests_.crbegin(); it != requests_.crend(); ++it)
        if (it->path == path)
            return *it;
    return {};
}

void HttpServer::onNewConnection()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        buffers_.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            buffers_.remove(socket);
            socket->deleteLater();
        });
    }
}

void HttpServer::onReadyRead(QTcpSocket* socket)
{
    if (!buffers_.contains(socket))
        return;
    if (taker_ && buffers_.value(socket).isEmpty() && taker_(socket, socket->peek(512))) {
        buffers_.remove(socket);
        socket->disconnect(this);
        return;
    }
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    if (buffer.size() > kMaxRequestBytes) {
        buffers_.remove(socket);
        socket->abort();
        return;
    }
    // Several requests may arrive on one kept-alive connection.
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        if (requestLine.size() < 2) {
            send(socket, Response::text("bad request line", 400), false);
            return;
        }
        Request request;
        request.method = requestLine[0].toUpper();
        for (int i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        bool lengthOk = true;
        const qint64 length = request.headers.value("content-length", "0").toLongLong(&lengthOk);
        if (!lengthOk || length < 0 || length > kMaxRequestBytes) {
            send(socket, Response::text("bad content length", 400), false);
            return;
        }
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);

        const QByteArray target = requestLine[1];
        request.target = target;
        const qsizetype q = target.indexOf('?');
        request.path = QString::fromUtf8(QByteArray::fromPercentEncoding(q < 0 ? target : target.left(q)));
        if (q >= 0)
            request.query = QUrlQuery(QString::fromUtf8(target.mid(q + 1)));
        dispatch(socket, request);
        if (!buffers_.contains(socket))
            return;
    }
}

Failure HttpServer::takeFailure(const QString& path)
{
    for (const QString& key : { path, QString() }) {
        auto it = failures_.find(key);
        if (it == failures_.end() || it->failure == Failure::None || it->times == 0)
            continue;
        if (it->times > 0)
            --it->times;
        return it->failure;
    }
    return Failure::None;
}

void HttpServer::dispatch(QTcpSocket* socket, const Request& request)
{
    requests_.append(request);
    emit requestReceived(request.path);

    switch (takeFailure(request.path)) {
    case Failure::Drop:
        buffers_.remove(socket);
        socket->abort();
        return;
    case Failure::Http500:
        send(socket, Response::text({}, 500), true);
        return;
    case Failure::Stall:
        // Keep reading nothing more from this connection; the client gives up on its own.
        buffers_.remove(socket);
        stalled_.append(socket);
        return;
    case Failure::None:
        break;
    }

    const bool keepAlive = request.header("connection").toLower() != "close";
    if (anyOrigin_ && request.method == "OPTIONS") {
        Response preflight = Response::text({}, 204);
        preflight.headers
            = { { "Access-Control-Allow-Origin", "*" }, { "Access-Control-Allow-Methods", "GET, POST, OPTIONS" },
                  { "Access-Control-Allow-Headers",
                      request.header("access-control-request-headers").isEmpty()
                          ? QByteArray("Content-Type")
                          : request.header("access-control-request-headers") },
                  { "Access-Control-Max-Age", "600" } };
        send(socket, preflight, keepAlive);
        return;
    }
    const auto handler = routes_.constFind(QString::fromLatin1(request.method) + u' ' + request.path);
    if (handler == routes_.constEnd()) {
        answer(socket, request, fallback_ ? fallback_(request) : Response::text("not found", 404), keepAlive);
        return;
    }
    QPointer<HttpServer> self(this);
    QPointer<QTcpSocket> guard(socket);
    const LaterHandler route = *handler; // a route may add routes while it runs
    route(request, [self, guard, request, keepAlive](const Response& response) {
        if (self && guard)
            self->answer(guard, request, response, keepAlive);
    });
}

void HttpServer::answer(QTcpSocket* socket, const Request& request, Response response, bool keepAlive)
{
    if (anyOrigin_)
        response.headers.append(qMakePair(QByteArray("Access-Control-Allow-Origin"), QByteArray("*")));
    emit requestHandled(request.path);
    if (response.failure == Failure::Drop) {
        buffers_.remove(socket);
        socket->abort();
        return;
    }
    if (response.failure == Failure::Stall) {
        buffers_.remove(socket);
        stalled_.append(socket);
        return;
    }
    if (response.failure == Failure::Http500) {
        send(socket, Response::text({}, 500), true);
        return;
    }

    if (const auto held = held_.find(request.path); held != held_.end()) {
        held->append({ socket, response, keepAlive });
        return;
    }
    const int delay = delays_.value(request.path, delays_.value(QString(), 0));
    if (delay <= 0) {
        send(socket, response, keepAlive);
        return;
    }
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(delay, this, [this, guard, response, keepAlive] {
        if (guard)
            send(guard, response, keepAlive);
    });
}

void HttpServer::send(QTcpSocket* socket, const Response& response, bool keepAlive)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto& [name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    out += response.body;
    socket->write(out);
    if (!keepAlive) {
        buffers_.remove(socket);
        socket->disconnectFromHost();
    }
}

} // namespace fakehttp
