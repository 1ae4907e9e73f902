#pragma once
// The meeting server on loopback, for tests and scripts/run: the voice-room
// REST routes under "/api" with the {"success", "data", "error"} envelope, and
// the room WebSocket "/ws/voice-rooms/<id>?user_id=<uid>" on the same port.
// Rooms are held in memory and scripted by the test; seat, mute, stream and
// gift changes are pushed to the room's sockets as the real server would.
//
// Who acts is taken from the bearer token when one is sent (tokens come from
// issueToken), and host actions (approve, reject, stop the stream, mute or
// free another's seat, clear or mute the chat) are refused with 403 unless the
// acting user hosts the room. Failure switches: failNext answers a path with a
// chosen status and body; the HTTP server's own switches drop, stall or delay; the socket side
// can refuse connections, close them, go silent, or send raw frames.
#include "httpfake/HttpServer.h"
#include "httpfake/MultipartForm.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <memory>

class QMediaPlayer;
class QNetworkAccessManager;
class QTimer;
class QWebSocket;
class QWebSocketServer;

namespace fakemeeting {

struct Room {
    QString meetingId;
    QString meetingName;
    QString hostId;
    QString roomId;
    QString liveStatus = QStringLiteral("idle");
    QString hlsStreamUrl;
    QString rtmpPushUrl; // answered with a started stream when set
    // Whether the stream status route reports a live stream as playable yet
    // (a webinar's picture takes a while after the start).
    bool streamReady = true;
    bool hostOnline = true;
    bool chatMuted = false;
    QString bgColor;
    QString bgImage;
    QJsonObject bgm; // the music's state as the snapshot reports it; empty: idle
    QJsonObject record; // the meeting as created, when made through the API
    QString password; // checked by verify-password and the join; never sent back
    QSet<QString> passwordVerified; // users that gave the password to verify-password
    // Users who came into the meeting at any time: a private meeting stays in
    // their list after they have left it.
    QSet<QString> tookPart;
    QList<QJsonObject> seats; // snake_case seat objects
    QList<QJsonObject> listeners; // {"user_id", "nickname", "avatar"}
    QList<QJsonObject> messages;
    QList<QJsonObject> pendingRequests;
    QHash<QString, QString> requestStatus; // user id -> "pending"/"rejected"
    QJsonArray giftSentRankings;
    QJsonArray giftReceivedRankings;
    qint64 totalVisitorCount = 0;
    qint64 totalGiftCoins = 0;
    int nextMessageId = 1;
    int nextGiftId = 1;
};

class FakeMeetingServer : public QObject {
    Q_OBJECT
public:
    explicit FakeMeetingServer(QObject* parent = nullptr);
    ~FakeMeetingServer() override;

    bool listen(quint16 port = 0);
    void close();
    quint16 port() const { return http_.port(); }
    // "http://127.0.0.1:<port>/api"
    QString apiBaseUrl() const;
    fakehttp::HttpServer& http() { return http_; }

    // Every room made from now on streams to "<rtmpBase>/<id>" and plays from
    // "<hlsBase>/<id>.m3u8" (the loopback RTMP/HLS server's addresses). While
    // such a voice room is live the conference server pushes the mix of its
    // speakers there (see setConference), and while a webinar is, the mix of
    // its conference's voices with its cameras' picture: its stream is
    // reported live once its playlist plays, and it ends when the host stops
    // it, when the last participant leaves the conference or when the meeting's
    // time is up. Any other meeting's stream is its host's to push.
    void setStreamBases(const QString& hlsBase, const QString& rtmpBase);
    // The conference server (its "http://127.0.0.1:<port>" address) whose room
    // of a voice room (the room id as the app names it: lower-case letters and
    // digits) is pushed while the voice room is live, asked with the
    // operator's key of the run. Without it a live voice room has no stream.
    void setConference(const QString& serverUrl, const QString& operatorKey);
    // Whether the conference server was asked to push the room's stream.
    bool isMixing(const QString& meetingId) const { return mixes_.contains(meetingId); }
    // A room with its host on seat 0.
    Room& createRoom(const QString& meetingId, const QString& hostId, const QString& hostName = QString());
    Room& room(const QString& meetingId) { return rooms_[meetingId]; }
    bool hasRoom(const QString& meetingId) const { return rooms_.contains(meetingId); }
    static QJsonObject seat(
        int index, const QString& userId, const QString& nickname, const QString& role = QStringLiteral("speaker"));

    // Makes a meeting require this password (empty: none).
    void setMeetingPassword(const QString& meetingId, const QString& password);

    // A token naming the user; requests that carry it act as that user.
    QString issueToken(const QString& userId);
    // Whether requests without a valid token are refused (401).
    void setRequireToken(bool on) { requireToken_ = on; }

    // The next `times` requests on path (below "/api", e.g. "/voice-rooms/r1/snapshot")
    // get this status and body instead of their answer.
    void failNext(const QString& path, int status, const QByteArray& body = {}, int times = 1);
    // Coins of a user's wallet (the coin endpoint answers 200 with them).
    void setCoins(const QString& userId, qint64 coins) { coins_[userId] = coins; }
    qint64 coins(const QString& userId) const { return coins_.value(userId, 0); }
    // The daily grant: 200 coins, once until newDay(); a second claim is
    // answered 409 with the balance.
    void newDay() { claimed_.clear(); }
    // The price of a gift as the server charges it (the catalogue's price;
    // unknown gifts are refused with 400). The client's own word is never used.
    static qint64 giftPrice(const QString& giftId);

    // A recording of the room (the meeting's "room_id"): listed by
    // "/recordings?room_id=" in the order added, at most "limit" of them, and
    // its file served at "/media/<name>" with the given content type.
    // Returns the recording's address.
    QString addRecording(const QString& roomId, const QString& name, const QByteArray& file,
        const QByteArray& contentType, qint64 createdAtMs);
    // The answer of the recharge-config route (the whole envelope).
    void setRechargeConfig(const QJsonObject& answer) { rechargeConfig_ = answer; }
    // Files received by the media upload, in order.
    QList<fakehttp::FormPart> uploads() const { return uploads_; }

    // The room socket.
    void push(const QString& meetingId, const QString& event, const QJsonValue& payload);
    void pushRaw(const QString& meetingId, const QByteArray& frame, bool binary = false);
    void closeSockets(const QString& meetingId);
    void setRefuseSockets(bool on) { refuseSockets_ = on; }
    // Sends nothing (no events, no "connected") while on.
    void setSilent(bool on) { silent_ = on; }
    int socketCount(const QString& meetingId) const;
    // A user whose last socket of a room closed, and who opened none for this
    // long, has left it: off the seat, the listeners, the requests and the
    // meeting's participants; a host who left a room after its live ended
    // ended the meeting (it lasted until then).
    void setLeaveGraceMs(int ms) { leaveGraceMs_ = ms; }
    int socketsOpened() const { return socketsOpened_; }

    // The conference token route: tokens signed with the secret the conference
    // server fake checks; while off the route answers without a token.
    void setConferaTokenEnabled(bool on) { conferaTokenEnabled_ = on; }
    void setConferaTokenSecret(const QByteArray& secret) { conferaTokenSecret_ = secret; }

    // The live server's notices that a push ended ("POST /api/live/publish-done",
    // the form its RTMP module sends): the meeting whose stream it was is no
    // longer live. The notices received so far.
    int publishEnds() const { return publishEnds_; }
    // The key a notice carries ("?key="); without one no notice is taken.
    void setPublishDoneKey(const QString& key) { publishDoneKey_ = key; }

    // Requests seen, as "METHOD /path" below "/api".
    QStringList calls() const { return calls_; }
    QList<fakehttp::Request> requestsTo(const QString& method, const QString& path) const;

private:
    fakehttp::Response handle(const fakehttp::Request& request);
    fakehttp::Response handleRoom(const fakehttp::Request& request, const QStringList& parts, const QJsonObject& body);
    fakehttp::Response handleCoins(const fakehttp::Request& request, const QStringList& parts);
    fakehttp::Response createMeeting(const fakehttp::Request& request, const QJsonObject& body);
    fakehttp::Response handleBgm(
        const fakehttp::Request& request, Room& room, const QString& action, const QJsonObject& body);
    fakehttp::Response handleUpload(const fakehttp::Request& request);
    fakehttp::Response conferaToken(const QJsonObject& body);
    fakehttp::Response handleMeeting(
        const fakehttp::Request& request, const QStringList& parts, const QJsonObject& body);
    // The meeting records the host's client reads: list and detail (never with
    // the password), delete by the host only, and the participant join.
    QJsonObject publicRecord(const Room& room) const;
    fakehttp::Response publishDone(const fakehttp::Request& request);
    fakehttp::Response deleteMeeting(const fakehttp::Request& request, Room& room);
    fakehttp::Response joinParticipant(const fakehttp::Request& request, const QJsonObject& body);
    fakehttp::Response listRecordings(const fakehttp::Request& request) const;
    struct Recording {
        QString roomId;
        QString url;
        qint64 createdAt = 0;
    };
    QList<Recording> recordings_;
    QHash<QString, QPair<QByteArray, QByteArray>> media_; // name -> content type, bytes
    fakehttp::Response verifyPassword(const fakehttp::Request& request, Room& room, const QJsonObject& body);
    // Whether a user may see a private meeting: its host, an invitee or a participant.
    static bool canSee(const Room& room, const QString& userId);
    QJsonObject snapshotJson(const Room& room, const QString& forUser) const;
    // The acting user: the token's, else the id the request names.
    std::optional<QString> actor(
        const fakehttp::Request& request, const QString& claimed, fakehttp::Response* refusal) const;
    // The acting user when it is the room's host ("host_id" names the claim).
    std::optional<QString> hostActor(
        const fakehttp::Request& request, const QJsonObject& body, const Room& room, fakehttp::Response* refusal) const;
    void loadMusic(const QString& meetingId, const QString& url);
    void startMix(Room& room);
    // The webinar's stream ended without its host's stop: nobody is left in
    // its conference, or its time is up.
    void endLive(Room& room);
    // Whether a webinar's stream plays yet (its playlist holds a segment), asked again until it does.
    void lookForPlaylist(const QString& meetingId);
    // Ends the live of each webinar whose time is up.
    void checkLiveEnds();
    bool isWebinar(const Room& room) const;
    void stopMix(const QString& meetingId, bool wait = false);
    // Sends one operator request to the conference server; logs a refusal.
    void askConference(QJsonObject request, bool wait = false);
    // Keeps a watch on the conference server: a participant who leaves a
    // meeting's conference leaves the meeting's participants.
    void watchConference();
    void onConferenceEvent(const QJsonObject& event);
    static QString conferenceRoomOf(const QString& roomId);
    void onSocket(QWebSocket* socket);
    bool isPresent(const QString& meetingId, const QString& userId) const;
    void userLeft(const QString& meetingId, const QString& userId);
    void endMeeting(Room& room);
    bool takeConnection(class QTcpSocket* socket, const QByteArray& head);

    struct FailureRule {
        int status = 0;
        QByteArray body;
        int times = 0;
    };

    fakehttp::HttpServer http_;
    QWebSocketServer* wsServer_;
    QHash<QString, Room> rooms_;
    QHash<QString, QString> tokens_; // token -> user id
    QHash<QString, qint64> coins_;
    QSet<QString> claimed_;
    QHash<QString, FailureRule> failures_;
    QHash<QString, QList<QPointer<QWebSocket>>> sockets_; // meeting id -> sockets
    QStringList calls_;
    QJsonObject rechargeConfig_ { { QStringLiteral("success"), true }, { QStringLiteral("data"), QJsonObject() } };
    QList<fakehttp::FormPart> uploads_;
    QPointer<QMediaPlayer> music_;
    QHash<QString, QString> mixes_; // meeting id -> the conference room pushed for it
    QHash<QString, QSet<QString>> inConference_; // conference room -> the users in it
    QTimer* liveEnds_ = nullptr;
    QNetworkAccessManager* network_ = nullptr;
    QString conferenceUrl_;
    QString operatorKey_;
    QPointer<class QTcpSocket> watch_;
    std::unique_ptr<QTemporaryDir> mediaDir_;
    QString hlsBase_;
    QString rtmpBase_;
    bool requireToken_ = false;
    bool conferaTokenEnabled_ = true;
    QByteArray conferaTokenSecret_;
    bool refuseSockets_ = false;
    bool silent_ = false;
    int socketsOpened_ = 0;
    int publishEnds_ = 0;
    QString publishDoneKey_;
    int leaveGraceMs_ = 8000;
    int serial_ = 0;
};

} // namespace fakemeeting
