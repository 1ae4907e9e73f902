#include "WcRelayFake.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>
#include <QWebSocketServer>

namespace {

QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace

WcRelayFake::WcRelayFake(QObject* parent)
    : QObject(parent)
    , server_(new QWebSocketServer(QStringLiteral("wc-relay"), QWebSocketServer::NonSecureMode, this))
{
    connect(server_, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket* socket = server_->nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString& text) { onFrame(socket, text); });
            connect(socket, &QWebSocket::disconnected, this, [this, socket] {
                delivered_.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

WcRelayFake::~WcRelayFake() = default;

bool WcRelayFake::listen()
{
    return server_->listen(QHostAddress::LocalHost, 0);
}

QUrl WcRelayFake::url() const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(server_->serverPort()));
}

void WcRelayFake::deliver(QWebSocket* socket, const Stored& message)
{
    const QJsonObject data { { "topic", message.topic }, { "message", message.message },
        { "publishedAt", message.publishedAt }, { "tag", message.tag } };
    socket->sendTextMessage(compact({ { "id", nextId_++ }, { "jsonrpc", "2.0" }, { "method", "irn_subscription" },
        { "params", QJsonObject { { "id", message.topic }, { "data", data } } } }));
}

void WcRelayFake::onFrame(QWebSocket* socket, const QString& text)
{
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString method = frame.value("method").toString();
    if (method.isEmpty())
        return; // an acknowledgement of a delivery
    const QJsonObject params = frame.value("params").toObject();
    QJsonValue result = true;
    const auto subscribe = [&](const QString& topic) {
        if (!subscribers_[topic].contains(socket))
            subscribers_[topic].append(socket);
        for (int i = 0; i < stored_.size(); ++i) {
            if (stored_[i].topic == topic && stored_[i].from != socket && !delivered_[socket].contains(i)) {
                delivered_[socket].insert(i);
                deliver(socket, stored_[i]);
            }
        }
    };
    if (method == QLatin1String("irn_subscribe")) {
        const QString topic = params.value("topic").toString();
        result = topic;
        // Answered first: the client learns its subscription before the messages.
        socket->sendTextMessage(compact({ { "id", frame.value("id") }, { "jsonrpc", "2.0" }, { "result", result } }));
        subscribe(topic);
        return;
    }
    if (method == QLatin1String("irn_batchSubscribe")) {
        QJsonArray ids;
        const QJsonArray topics = params.value("topics").toArray();
        for (const QJsonValue& t : topics)
            ids.append(t.toString());
        socket->sendTextMessage(compact({ { "id", frame.value("id") }, { "jsonrpc", "2.0" }, { "result", ids } }));
        for (const QJsonValue& t : topics)
            subscribe(t.toString());
        return;
    }
    if (method == QLatin1String("irn_unsubscribe") || method == QLatin1String("irn_batchUnsubscribe")) {
        QJsonArray topics = params.value("subscriptions").toArray();
        if (params.contains("topic"))
            topics.append(QJsonObject { { "topic", params.value("topic") } });
        for (const QJsonValue& t : topics)
            subscribers_[t.toObject().value("topic").toString()].removeAll(socket);
    } else if (method == QLatin1String("irn_batchFetchMessages")) {
        result = QJsonObject { { "messages", QJsonArray() }, { "hasMore", false } };
    } else if (method == QLatin1String("irn_publish") || method == QLatin1String("wc_proposeSession")) {
        // A proposal is published on its pairing topic, its proposer subscribed there for the answer.
        const bool proposal = method == QLatin1String("wc_proposeSession");
        const QString topic = params.value(proposal ? "pairingTopic" : "topic").toString();
        if (proposal && !subscribers_[topic].contains(socket))
            subscribers_[topic].append(socket);
        Stored message { topic, params.value(proposal ? "sessionProposal" : "message").toString(),
            proposal ? 1100 : params.value("tag").toInt(), QDateTime::currentMSecsSinceEpoch(), socket };
        stored_.append(message);
        published_.append({ message.topic, message.tag });
        const int index = int(stored_.size()) - 1;
        for (const QPointer<QWebSocket>& s : subscribers_.value(message.topic)) {
            if (s && s != socket) {
                delivered_[s].insert(index);
                deliver(s, message);
            }
        }
    }
    socket->sendTextMessage(compact({ { "id", frame.value("id") }, { "jsonrpc", "2.0" }, { "result", result } }));
}
