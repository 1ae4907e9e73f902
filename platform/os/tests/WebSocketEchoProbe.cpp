// A loopback WebSocket server that the WebSocket test opens from the bundle
// folder once the backend is loaded, so that the test itself starts without
// Qt WebSockets. It sends every message back as it came (text as text, binary
// as binary) and closes the connection when told "bye".
#include <QHostAddress>
#include <QWebSocket>
#include <QWebSocketServer>

extern "C" __attribute__((visibility("default"))) quint16 tolvana_websocket_echo_start()
{
    static QWebSocketServer* server = [] {
        auto* made = new QWebSocketServer(QStringLiteral("echo"), QWebSocketServer::NonSecureMode);
        if (!made->listen(QHostAddress::LocalHost))
            return made;
        QObject::connect(made, &QWebSocketServer::newConnection, made, [made] {
            while (QWebSocket* peer = made->nextPendingConnection()) {
                QObject::connect(peer, &QWebSocket::textMessageReceived, peer, [peer](const QString& text) {
                    if (text == QLatin1String("bye"))
                        peer->close();
                    else
                        peer->sendTextMessage(text);
                });
                QObject::connect(peer, &QWebSocket::binaryMessageReceived, peer,
                    [peer](const QByteArray& bytes) { peer->sendBinaryMessage(bytes); });
                QObject::connect(peer, &QWebSocket::disconnected, peer, &QObject::deleteLater);
            }
        });
        return made;
    }();
    return server->isListening() ? server->serverPort() : 0;
}
