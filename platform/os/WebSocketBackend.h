#pragma once
// The WebSocket backend: everything of this layer that goes through Qt
// WebSockets lives in the library tolvana_websocket_backend, which
// webSocketBackend() opens from the bundle folder when the first WebSocket is
// made. The library exports one function, tolvana_websocket_backend,
// returning the WebSocketBackend below. Main thread only.
#include "os/WebSocket.h"

#include <memory>

// The backend's side of a WebSocket: it emits the socket's signals.
class WebSocketEngine {
public:
    virtual ~WebSocketEngine() = default;
    virtual void open(const net::Request& request) = 0;
    virtual qint64 sendTextMessage(const QString& message) = 0;
    virtual qint64 sendBinaryMessage(const QByteArray& data) = 0;
    virtual void ping(const QByteArray& payload) = 0;
    virtual void close() = 0;
    virtual void abort() = 0;
    virtual WebSocket::State state() const = 0;
    virtual QString errorString() const = 0;
};

class WebSocketBackend {
public:
    // The version both sides are built with; a library of another one is not
    // used. version() stays the first entry of the table, so that a library
    // of any version answers it.
    static constexpr int kVersion = 2;
    virtual int version() const = 0;
    virtual std::unique_ptr<WebSocketEngine> socket(WebSocket& owner) = 0;

protected:
    ~WebSocketBackend() = default;
};

// The backend, opened at the first call; null when it cannot be opened (said
// once in the log, and in `why`).
WebSocketBackend* webSocketBackend(QString* why = nullptr);
