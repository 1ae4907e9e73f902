// The one exported function of the tolvana_websocket_backend library: sockets
// over Qt WebSockets that emit the signals of the WebSocket they serve. It
// takes the WebSocket class from tolvana_os, which is loaded before it.
#include "os/QtSocketState.h"
#include "os/WebSocketBackend.h"

#include <QNetworkRequest>
#include <QWebSocket>

namespace {

static_assert(int(WebSocket::Error::UnknownSocketError) == int(QAbstractSocket::UnknownSocketError));
static_assert(int(WebSocket::Error::ConnectionRefusedError) == int(QAbstractSocket::ConnectionRefusedError));
static_assert(
    int(WebSocket::Error::UnsupportedSocketOperationError) == int(QAbstractSocket::UnsupportedSocketOperationError));
static_assert(int(WebSocket::Error::SslHandshakeFailedError) == int(QAbstractSocket::SslHandshakeFailedError));
static_assert(int(WebSocket::Error::TemporaryError) == int(QAbstractSocket::TemporaryError));

class QtWebSocketEngine final : public WebSocketEngine {
public:
    explicit QtWebSocketEngine(WebSocket& owner)
        : socket_(QString(), QWebSocketProtocol::VersionLatest)
    {
        // Signal to signal: the owner's listeners hear the socket's signals in
        // their order, and an owner whose signals are blocked hears nothing.
        QObject::connect(&socket_, &QWebSocket::connected, &owner, &WebSocket::connected);
        QObject::connect(&socket_, &QWebSocket::disconnected, &owner, &WebSocket::disconnected);
        QObject::connect(&socket_, &QWebSocket::textMessageReceived, &owner, &WebSocket::textMessageReceived);
        QObject::connect(&socket_, &QWebSocket::binaryMessageReceived, &owner, &WebSocket::binaryMessageReceived);
        QObject::connect(&socket_, &QWebSocket::pong, &owner, &WebSocket::pong);
        QObject::connect(&socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &owner,
            [owner = &owner](QAbstractSocket::SocketError error) {
                // The same values under the socket's own names.
                emit owner->errorOccurred(WebSocket::Error(error));
            });
    }

    void open(const net::Request& request) override
    {
        QNetworkRequest qt(request.url());
        for (const auto& [name, value] : request.rawHeaders())
            qt.setRawHeader(name, value);
        socket_.open(qt);
    }
    qint64 sendTextMessage(const QString& message) override { return socket_.sendTextMessage(message); }
    qint64 sendBinaryMessage(const QByteArray& data) override { return socket_.sendBinaryMessage(data); }
    void ping(const QByteArray& payload) override { socket_.ping(payload); }
    void close() override { socket_.close(); }
    void abort() override { socket_.abort(); }
    WebSocket::State state() const override { return net::fromQt(socket_.state()); }
    QString errorString() const override { return socket_.errorString(); }

private:
    QWebSocket socket_;
};

class QtWebSocketBackend final : public WebSocketBackend {
public:
    int version() const override { return kVersion; }
    std::unique_ptr<WebSocketEngine> socket(WebSocket& owner) override
    {
        return std::make_unique<QtWebSocketEngine>(owner);
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) WebSocketBackend* tolvana_websocket_backend()
{
    static QtWebSocketBackend backend;
    return &backend;
}
