#include "WcBridgeFake.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>
#include <QWebSocketServer>

WcBridgeFake::WcBridgeFake(QObject* parent)
    : QObject(parent)
    , server_(new QWebSocketServer(QStringLiteral("wc-bridge"), QWebSocketServer::NonSecureMode, this))
{
    connect(server_, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket* socket = server_->nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString& text) { onFrame(socket, text); });
            connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

WcBridgeFake::~WcBridgeFake() = default;

bool WcBridgeFake::listen()
{
    return server_->listen(QHostAddress::LocalHost, 0);
}

QUrl WcBridgeFake::url() const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(server_->serverPort()));
}

int WcBridgeFake::subscriberCount(const QString& topic) const
{
    int n = 0;
    for (const QPointer<QWebSocket>& s : subscribers_.value(topic))
        n += s ? 1 : 0;
    return n;
}

void WcBridgeFake::sendRaw(const QString& topic, const QString& text)
{
    for (const QPointer<QWebSocket>& s : subscribers_.value(topic)) {
        if (s)
            s->sendTextMessage(text);
    }
}

void WcBridgeFake::onFrame(QWebSocket* socket, const QString& text)
{
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString topic = frame.value(QStringLiteral("topic")).toString();
    const QString type = frame.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("sub")) {
        subscribers_[topic].append(socket);
        for (const QString& waiting : waiting_.take(topic))
            socket->sendTextMessage(waiting);
    } else if (type == QLatin1String("pub")) {
        published_ << topic;
        if (drop_)
            return;
        // Subscribers see the frame as a message of their topic.
        QJsonObject delivered = frame;
        delivered.insert(QStringLiteral("type"), QStringLiteral("pub"));
        const QString out = QString::fromUtf8(QJsonDocument(delivered).toJson(QJsonDocument::Compact));
        if (subscriberCount(topic) == 0)
            waiting_[topic] << out;
        else
            sendRaw(topic, out);
    }
}
