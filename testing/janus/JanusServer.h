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
    // On (set before start): every request must carry a token the server was
    // given through its admin API (see allowToken), whose secret is the admin
    // key; the admin key is the operator's own token. Off, anyone on this
    // machine may talk to it (the tests that drive it bare).
    void setTokensRequired(bool on) { tokensRequired_ = on; }
    bool tokensRequired() const { return tokensRequired_; }

    // The one address its media uses (set before start; loopback carries
    // none, as ICE gathers nothing there): this network's own for the media
    // at start (ownnetwork::iceAddressHere) unless set. Empty: every address
    // of the machine, where nothing else is there to use.
    void setIceAddress(const QString& address) { iceAddress_ = address; }

    // Starts Janus and waits until both transports accept connections; after
    // a stop, on the ports it had when they are still free.
    bool start(QString* error = nullptr);
    void stop();
    bool isRunning() const;
    // The process's id while it runs, else 0.
    qint64 processId() const;

    quint16 httpPort() const { return httpPort_; }
    quint16 webSocketPort() const { return wsPort_; }
    // "http://127.0.0.1:<port>/janus".
    QString httpUrl() const;
    // "ws://127.0.0.1:<port>", spoken with the subprotocol "janus-protocol".
    QString webSocketUrl() const;
    // "http://127.0.0.1:<port>/admin" while tokens are required, else empty.
    QString adminUrl() const;
    // Janus's output so far, for a failing test's message.
    QString output() const;

private:
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> janus_;
    quint16 httpPort_ = 0;
    quint16 wsPort_ = 0;
    quint16 adminPort_ = 0;
    mutable QByteArray output_;
    QString adminKey_;
    std::optional<QString> iceAddress_;
    bool tokensRequired_ = false;
};

// A session on a Janus server's HTTP API with one handle on a plug-in, whose
// requests answer at once (room management, mutes, kicks, forwarders). Each
// call blocks for its answer (a few milliseconds on loopback): for the
// operator's side and tests, never for a participant.
class JanusAdmin {
public:
    // Attaches to `plugin` ("janus.plugin.audiobridge") with the operator's
    // token, when the server requires one; empty on failure, with why.
    static std::optional<JanusAdmin> attach(
        const QString& httpUrl, const QString& plugin, QString* why = nullptr, const QString& token = {});

    // The plug-in's answer (plugindata.data) to a request body, or nullopt
    // when Janus itself failed the request (why says how).
    std::optional<QJsonObject> request(const QJsonObject& body, QString* why = nullptr) const;
    // Ends the session.
    void detach();

private:
    JanusAdmin(QString httpUrl, qint64 session, qint64 handle, QString token);
    QString httpUrl_;
    QString token_;
    qint64 session_ = 0;
    qint64 handle_ = 0;
};

// Makes an audio bridge room (48 kHz, with talking events, listed to nobody)
// with the operator's key, joined with `pin` and managed with `secret` (none
// when empty); false with why.
bool createAudioRoom(const QString& httpUrl, const QString& adminKey, qint64 room, const QString& pin,
    const QString& secret, QString* why = nullptr);

// Makes a video room (VP8 pictures) the same way.
bool createVideoRoom(const QString& httpUrl, const QString& adminKey, qint64 room, const QString& pin,
    const QString& secret, QString* why = nullptr);

// One request to a Janus HTTP address, answered synchronously; the answer's
// JSON object, or nullopt with why.
std::optional<QJsonObject> postJanus(const QString& url, QJsonObject request, QString* why = nullptr);

// Lets `token` into the audio bridge and the video room of a server that
// requires tokens, or no longer, through its admin API (`adminUrl`, with the
// admin key as its secret); false with why.
bool allowToken(
    const QString& adminUrl, const QString& adminKey, const QString& token, bool allowed, QString* why = nullptr);

} // namespace janusserver
