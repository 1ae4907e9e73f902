#pragma once
// The conference's media server on loopback, for tests and the local world:
// Janus, started with a configuration of its own written into a temporary
// folder (no system service), its HTTP and WebSocket transports on free
// loopback ports, and only the audio bridge and video room plug-ins loaded.
// Its requests are answered synchronously over HTTP, for the operator's side
// (rooms, mutes, kicks, forwarders) and the tests.
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace janusserver {

class JanusServer {
public:
    JanusServer();
    ~JanusServer();

    // Whether Janus and its plug-ins are installed; why not, when not.
    static bool isAvailable(QString* why = nullptr);

    // The key the audio bridge and the video room ask for before they make a
    // room or forward a room's media (a random one unless set before start).
    void setAdminKey(const QString& key) { adminKey_ = key; }
    QString adminKey() const { return adminKey_; }

    // Starts Janus and waits until both transports accept connections; after
    // a stop, on the ports it had when they are still free.
    bool start(QString* error = nullptr);
    void stop();
    bool isRunning() const;

    quint16 httpPort() const { return httpPort_; }
    quint16 webSocketPort() const { return wsPort_; }
    // "http://127.0.0.1:<port>/janus".
    QString httpUrl() const;
    // "ws://127.0.0.1:<port>", spoken with the subprotocol "janus-protocol".
    QString webSocketUrl() const;
    // Janus's output so far, for a failing test's message.
    QString output() const;

private:
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> janus_;
    quint16 httpPort_ = 0;
    quint16 wsPort_ = 0;
    mutable QByteArray output_;
    QString adminKey_;
};

// A session on a Janus server's HTTP API with one handle on a plug-in, whose
// requests answer at once (room management, mutes, kicks, forwarders). Each
// call blocks for its answer (a few milliseconds on loopback): for the
// operator's side and tests, never for a participant.
class JanusAdmin {
public:
    // Attaches to `plugin` ("janus.plugin.audiobridge"); empty on failure, with why.
    static std::optional<JanusAdmin> attach(const QString& httpUrl, const QString& plugin, QString* why = nullptr);

    // The plug-in's answer (plugindata.data) to a request body, or nullopt
    // when Janus itself failed the request (why says how).
    std::optional<QJsonObject> request(const QJsonObject& body, QString* why = nullptr) const;
    // Ends the session.
    void detach();

private:
    JanusAdmin(QString httpUrl, qint64 session, qint64 handle);
    QString httpUrl_;
    qint64 session_ = 0;
    qint64 handle_ = 0;
};

// Makes an audio bridge room (48 kHz, with talking events) with the
// operator's key, joined with `pin` and managed with `secret` (none when
// empty); false with why.
bool createAudioRoom(const QString& httpUrl, const QString& adminKey, qint64 room, const QString& pin,
    const QString& secret, QString* why = nullptr);

// Makes a video room (VP8 pictures) the same way.
bool createVideoRoom(const QString& httpUrl, const QString& adminKey, qint64 room, const QString& pin,
    const QString& secret, QString* why = nullptr);

// One request to a Janus HTTP address, answered synchronously; the answer's
// JSON object, or nullopt with why.
std::optional<QJsonObject> postJanus(const QString& url, QJsonObject request, QString* why = nullptr);

} // namespace janusserver
