#include "JanusLink.h"

#include "conference/ConferenceMedia.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

namespace conference::media {

namespace {
// The server ends a session that says nothing for a minute.
constexpr int kKeepAliveMs = 25000;
} // namespace

JanusLink::JanusLink(const QUrl& server, const QString& plugin, Events events, const QString& token)
    : socket_(std::make_unique<QWebSocket>())
    , plugin_(plugin)
    , events_(std::move(events))
    , token_(token)
{
    QObject::connect(
        socket_.get(), &QWebSocket::textMessageReceived, socket_.get(), [this](const QString& text) { onText(text); });
    QObject::connect(socket_.get(), &QWebSocket::disconnected, socket_.get(),
        [this] { fail(QStringLiteral("the media server closed the connection")); });
    QObject::connect(socket_.get(), &QWebSocket::connected, socket_.get(), [this] {
        send({ { QStringLiteral("janus"), QStringLiteral("create") } }, [this](const QJsonObject& created) {
            session_ = created.value(QLatin1String("data")).toObject().value(QLatin1String("id")).toInteger();
            keepAlive_.setCallback([this] { send({ { QStringLiteral("janus"), QStringLiteral("keepalive") } }); });
            keepAlive_.start(kKeepAliveMs, true);
            send({ { QStringLiteral("janus"), QStringLiteral("attach") }, { QStringLiteral("plugin"), plugin_ } },
                [this](const QJsonObject& attached) {
                    handle_ = attached.value(QLatin1String("data")).toObject().value(QLatin1String("id")).toInteger();
                    if (events_.attached)
                        events_.attached();
                });
        });
    });
    QWebSocketHandshakeOptions options;
    options.setSubprotocols({ QStringLiteral("janus-protocol") });
    socket_->open(QNetworkRequest(server), options);
}

JanusLink::~JanusLink()
{
    keepAlive_.stop();
    socket_->disconnect();
    if (session_ && socket_->state() == QAbstractSocket::ConnectedState) {
        // Destroying the session detaches the handle: the room lets the participant go.
        send({ { QStringLiteral("janus"), QStringLiteral("destroy") } });
        socket_->flush();
    }
    socket_->abort();
}

void JanusLink::message(const QJsonObject& body, const QJsonObject& jsep)
{
    QJsonObject request { { QStringLiteral("janus"), QStringLiteral("message") }, { QStringLiteral("body"), body } };
    if (!jsep.isEmpty())
        request.insert(QStringLiteral("jsep"), jsep);
    send(request);
}

void JanusLink::trickle(const QJsonObject& candidate)
{
    send({ { QStringLiteral("janus"), QStringLiteral("trickle") }, { QStringLiteral("candidate"), candidate } });
}

void JanusLink::send(QJsonObject request, std::function<void(const QJsonObject&)> reply)
{
    if (failed_ || socket_->state() != QAbstractSocket::ConnectedState)
        return;
    const QString transaction = QString::number(nextTransaction_++);
    request.insert(QStringLiteral("transaction"), transaction);
    if (session_)
        request.insert(QStringLiteral("session_id"), session_);
    if (handle_)
        request.insert(QStringLiteral("handle_id"), handle_);
    if (!token_.isEmpty())
        request.insert(QStringLiteral("token"), token_);
    if (reply)
        pending_.insert(transaction, std::move(reply));
    socket_->sendTextMessage(QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)));
}

void JanusLink::onText(const QString& text)
{
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString kind = message.value(QLatin1String("janus")).toString();
    const QString transaction = message.value(QLatin1String("transaction")).toString();
    if (kind == QLatin1String("success")) {
        if (auto reply = pending_.take(transaction))
            reply(message);
    } else if (kind == QLatin1String("error")) {
        pending_.remove(transaction);
        fail(QStringLiteral("the media server refused: ")
            + message.value(QLatin1String("error")).toObject().value(QLatin1String("reason")).toString());
    } else if (kind == QLatin1String("event")) {
        if (events_.event)
            events_.event(message.value(QLatin1String("plugindata")).toObject().value(QLatin1String("data")).toObject(),
                message.value(QLatin1String("jsep")).toObject());
    } else if (kind == QLatin1String("hangup") || kind == QLatin1String("detached")
        || kind == QLatin1String("timeout")) {
        fail(QStringLiteral("the media server ended the media (%1)").arg(kind));
    }
    // "ack", "webrtcup", "media", "slowlink": nothing to do.
}

void JanusLink::fail(const QString& why)
{
    if (failed_)
        return;
    failed_ = true;
    keepAlive_.stop();
    if (events_.failed)
        events_.failed(why);
}

std::unique_ptr<JanusLink> joinVideoRoom(const VideoRoute& route, const QString& ptype, QJsonObject fields,
    std::function<void(const QJsonObject& data, const QJsonObject& jsep)> event,
    std::function<void(const QString& why)> failed)
{
    fields.insert(QStringLiteral("request"), QStringLiteral("join"));
    fields.insert(QStringLiteral("ptype"), ptype);
    fields.insert(QStringLiteral("room"), route.room);
    if (!route.pin.isEmpty())
        fields.insert(QStringLiteral("pin"), route.pin);
    if (!route.token.isEmpty())
        fields.insert(QStringLiteral("token"), route.token);
    // Attached comes from the event loop, after the link below is made.
    auto link = std::make_shared<JanusLink*>(nullptr);
    auto made = std::make_unique<JanusLink>(route.server, QStringLiteral("janus.plugin.videoroom"),
        JanusLink::Events { [link, fields] { (*link)->message(fields); }, std::move(event), std::move(failed) },
        route.token);
    *link = made.get();
    return made;
}

} // namespace conference::media
