#pragma once
// A WebSocket client: open an address (or a request with headers), send text
// and binary messages, ping, close or abort, and the connection's state and
// last error. The connection itself is made by the WebSocket backend library,
// opened from the bundle folder when the first socket is made, so that the
// program starts without the WebSocket libraries. Without the backend every
// open fails afterwards, not inside the call, as a refused connection fails:
// disconnected, then errorOccurred. Main thread only.
#include <QAbstractSocket>
#include <QNetworkRequest>
#include <QObject>
#include <QUrl>
#include <memory>

class WebSocketEngine;

class WebSocket : public QObject {
    Q_OBJECT
public:
    explicit WebSocket(QObject* parent = nullptr);
    ~WebSocket() override;

    void open(const QUrl& url);
    void open(const QNetworkRequest& request);
    // The bytes queued for sending; 0 when the socket is not connected.
    qint64 sendTextMessage(const QString& message);
    qint64 sendBinaryMessage(const QByteArray& data);
    // Answered by pong with the time the answer took.
    void ping(const QByteArray& payload = QByteArray());
    // Closes with the normal close code, after the peer has answered.
    void close();
    // Drops the connection at once.
    void abort();

    QAbstractSocket::SocketState state() const;
    QString errorString() const;

signals:
    void connected();
    void disconnected();
    void textMessageReceived(const QString& message);
    void binaryMessageReceived(const QByteArray& message);
    void pong(quint64 elapsedMs, const QByteArray& payload);
    void errorOccurred(QAbstractSocket::SocketError error);

private:
    std::unique_ptr<WebSocketEngine> engine_;
    QString missingError_;
    bool opening_ = false;
};
