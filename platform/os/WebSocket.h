#pragma once
// A WebSocket client: open an address (or a request with headers), send text
// and binary messages, ping, close or abort, and the connection's state and
// last error. The connection itself is made by the WebSocket backend library,
// opened from the bundle folder when the first socket is made, so that the
// program starts without the WebSocket libraries. Without the backend every
// open fails afterwards, not inside the call, as a refused connection fails:
// disconnected, then errorOccurred. Main thread only.
//
// The state and error values are this layer's own (a signal of a Qt Network
// type would need Qt Network to be loaded for its metatype); the errors keep
// the names and numbers of Qt's sockets, so that logs read as before.
#include "os/Network.h"

#include <QObject>
#include <QUrl>
#include <memory>

class WebSocketEngine;

class WebSocket : public QObject {
    Q_OBJECT
public:
    // A connection's states are a TCP socket's.
    using State = net::TcpSocket::State;
    enum class Error {
        UnknownSocketError = -1,
        ConnectionRefusedError = 0,
        RemoteHostClosedError = 1,
        HostNotFoundError = 2,
        SocketAccessError = 3,
        SocketResourceError = 4,
        SocketTimeoutError = 5,
        DatagramTooLargeError = 6,
        NetworkError = 7,
        AddressInUseError = 8,
        SocketAddressNotAvailableError = 9,
        UnsupportedSocketOperationError = 10,
        UnfinishedSocketOperationError = 11,
        ProxyAuthenticationRequiredError = 12,
        SslHandshakeFailedError = 13,
        ProxyConnectionRefusedError = 14,
        ProxyConnectionClosedError = 15,
        ProxyConnectionTimeoutError = 16,
        ProxyNotFoundError = 17,
        ProxyProtocolError = 18,
        OperationError = 19,
        SslInternalError = 20,
        SslInvalidUserDataError = 21,
        TemporaryError = 22,
    };
    Q_ENUM(Error)

    explicit WebSocket(QObject* parent = nullptr);
    ~WebSocket() override;

    void open(const QUrl& url);
    // The request's address and headers (an Authorization header, say).
    void open(const net::Request& request);
    // The bytes queued for sending; 0 when the socket is not connected.
    qint64 sendTextMessage(const QString& message);
    qint64 sendBinaryMessage(const QByteArray& data);
    // Answered by pong with the time the answer took.
    void ping(const QByteArray& payload = QByteArray());
    // Closes with the normal close code, after the peer has answered.
    void close();
    // Drops the connection at once.
    void abort();

    State state() const;
    QString errorString() const;

signals:
    void connected();
    void disconnected();
    void textMessageReceived(const QString& message);
    void binaryMessageReceived(const QByteArray& message);
    void pong(quint64 elapsedMs, const QByteArray& payload);
    void errorOccurred(WebSocket::Error error);

private:
    std::unique_ptr<WebSocketEngine> engine_;
    QString missingError_;
    bool opening_ = false;
};
