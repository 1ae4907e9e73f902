#include "os/WebSocket.h"

#include "os/BundleBackend.h"
#include "os/WebSocketBackend.h"

WebSocketBackend* webSocketBackend(QString* why)
{
    return openBundleBackendOnce<WebSocketBackend>(QStringLiteral("libtolvana_websocket_backend.so"),
        "tolvana_websocket_backend", QStringLiteral("[WebSocket] no WebSocket backend, sockets cannot connect: "), why);
}

WebSocket::WebSocket(QObject* parent)
    : QObject(parent)
{
    QString why;
    if (WebSocketBackend* backend = webSocketBackend(&why))
        engine_ = backend->socket(*this);
    else
        missingError_ = QStringLiteral("WebSocket support is not available: ") + why;
}

WebSocket::~WebSocket() = default;

void WebSocket::open(const QUrl& url)
{
    open(net::Request(url));
}

void WebSocket::open(const net::Request& request)
{
    if (engine_) {
        engine_->open(request);
        return;
    }
    // Without a backend the open fails as a refused connection fails:
    // afterwards, not inside this call, unless the socket is closed first.
    opening_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!opening_)
                return;
            opening_ = false;
            emit disconnected();
            emit errorOccurred(Error::UnsupportedSocketOperationError);
        },
        Qt::QueuedConnection);
}

qint64 WebSocket::sendTextMessage(const QString& message)
{
    return engine_ ? engine_->sendTextMessage(message) : 0;
}

qint64 WebSocket::sendBinaryMessage(const QByteArray& data)
{
    return engine_ ? engine_->sendBinaryMessage(data) : 0;
}

void WebSocket::ping(const QByteArray& payload)
{
    if (engine_)
        engine_->ping(payload);
}

void WebSocket::close()
{
    opening_ = false;
    if (engine_)
        engine_->close();
}

void WebSocket::abort()
{
    opening_ = false;
    if (engine_)
        engine_->abort();
}

WebSocket::State WebSocket::state() const
{
    return engine_ ? engine_->state() : State::Unconnected;
}

QString WebSocket::errorString() const
{
    return engine_ ? engine_->errorString() : missingError_;
}
