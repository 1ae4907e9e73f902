#pragma once
// One handle on a media-server plug-in over the server's WebSocket API: makes
// the session, attaches the plug-in, keeps the session alive and hands on the
// plug-in's events (an answer's SDP with them). Main thread only.
#include "os/Timer.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QWebSocket;

namespace conference {
struct VideoRoute;
}

namespace conference::media {

// A string member of a server's JSON object (empty when missing).
inline QString jsonText(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toString();
}

class JanusLink {
public:
    struct Events {
        std::function<void()> attached;
        // A plug-in event: its data, and the SDP that came with it (empty when none).
        std::function<void(const QJsonObject& data, const QJsonObject& jsep)> event;
        // The link is over: the server went, refused or hung up.
        std::function<void(const QString& why)> failed;
    };

    // Every request carries `token` when there is one: a server that asks for
    // tokens answers nothing else.
    JanusLink(const QUrl& server, const QString& plugin, Events events, const QString& token = {});
    ~JanusLink();
    JanusLink(const JanusLink&) = delete;
    JanusLink& operator=(const JanusLink&) = delete;

    bool isAttached() const { return handle_ != 0; }
    // A request to the plug-in, with an offer or answer when given.
    void message(const QJsonObject& body, const QJsonObject& jsep = {});
    // An ICE candidate of ours ({"candidate", "sdpMLineIndex"}), or {"completed": true}.
    void trickle(const QJsonObject& candidate);

private:
    void send(QJsonObject request, std::function<void(const QJsonObject&)> reply = {});
    void onText(const QString& text);
    void fail(const QString& why);

    std::unique_ptr<QWebSocket> socket_;
    QString plugin_;
    Events events_;
    QString token_; // never logged
    qint64 session_ = 0;
    qint64 handle_ = 0;
    quint64 nextTransaction_ = 1;
    QHash<QString, std::function<void(const QJsonObject&)>> pending_;
    Timer keepAlive_;
    bool failed_ = false;
};

// A link to the route's video room that joins it as `ptype` ("publisher",
// "subscriber") with `fields` added, once attached.
std::unique_ptr<JanusLink> joinVideoRoom(const VideoRoute& route, const QString& ptype, QJsonObject fields,
    std::function<void(const QJsonObject& data, const QJsonObject& jsep)> event,
    std::function<void(const QString& why)> failed);

} // namespace conference::media
