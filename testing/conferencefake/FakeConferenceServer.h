#pragma once
// The conference server on loopback, for tests and scripts/run: rooms of
// participants over the conference line protocol (platform/conference
// ConferenceWire.h). It relays joins, leaves, microphone states, levels and
// chat between the members of a room; runs the host-only commands (mute or
// kick another participant, end for everyone) only for the room's host, whose
// join token names them moderator of that room; and checks join tokens against
// the secret it shares with the meeting server. Switches: require a token,
// refuse every join, push a recording status, drop a room's connections.
// With a media server set, each room has a room of the media server's audio
// bridge, made with the operator's key at the first join and destroyed with
// the last leave: the join answer tells the participant where its voice goes
// (and each participant record its id in the media room, by which the media
// room says who talks: the dominant speaker is then the participants' own),
// and the host's mutes and kicks, and the end, act on the media too. Each
// participant joins the media rooms with a token of its own, which the rooms
// take only while that participant is in the conference: a kicked one cannot
// come back with what it was told. The media rooms are looked at every second
// (see setMediaCheckInterval); a media server that went away and came back at
// the same address gets them again, with the same ids, pins and tokens, so
// that the participants' voices and pictures join again by themselves.
//
// The operator's side (the meeting server, when a voice room or a webinar
// goes live) asks on the same wire, with the operator's key of the run, for a
// room's mix to be pushed to an RTMP address of this machine, and to stop:
//   forward   {"room", "to", "key", "cameras"} -> forwarding {"room"} | refused {"error"}
//   unforward {"room", "key"}                  -> unforwarded {"room"}
// With "cameras" true the push's picture is the room's cameras side by side
// (a webinar's), else a still one (a voice room's). A forwarded room keeps its
// media room while empty, streaming silence.
#include "ConferenceToken.h"
#include "RoomForwarder.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>

class QTcpServer;
class QTimer;
class QTcpSocket;

namespace fakeconference {

class FakeConferenceServer : public QObject {
    Q_OBJECT
public:
    struct Member {
        QPointer<QTcpSocket> socket;
        QString participantId;
        QString room;
        QString jwtId;
        QString displayName;
        QString email;
        QString avatar;
        bool audioMuted = true;
        bool videoMuted = true;
        bool host = false;
        double level = 0;
        qint64 mediaId = 0; // the participant's id in the media room, which nobody can guess
        QElapsedTimer videoChanged; // since the camera last went on or off
        QString mediaToken; // what lets this participant into the media rooms; empty once revoked
        QByteArray buffer;
    };

    explicit FakeConferenceServer(QObject* parent = nullptr);
    ~FakeConferenceServer() override;

    bool listen(quint16 port = 0);
    void close();
    quint16 port() const;
    // "http://127.0.0.1:<port>": the address the conference options name.
    QString serverUrl() const;

    void setTokenSecret(const QByteArray& secret) { secret_ = secret; }
    // Joins without a valid token are refused while on (off by default: such
    // joins come in as guests, never as host).
    void setRequireToken(bool on) { requireToken_ = on; }
    void setRefuseJoins(bool on) { refuseJoins_ = on; }
    // The media server's WebSocket address (told to participants), its HTTP
    // API address and the key it makes rooms with. With its admin API's
    // address, the server answers only requests with a token: the key is the
    // operator's, and each participant's token is let in while it is in a room.
    void setMediaServer(
        const QString& webSocketUrl, const QString& apiUrl, const QString& adminKey, const QString& adminUrl = {});
    // How often the media rooms are looked for on the media server, to make
    // them again after it restarted (1000 ms unless set; 0 stops looking).
    void setMediaCheckInterval(int ms);
    // The media room of a room (0 when it has none).
    qint64 mediaRoom(const QString& room) const { return mediaRooms_.value(room).id; }

    // The members of a room, in joining order.
    QList<const Member*> members(const QString& room) const;
    const Member* member(const QString& participantId) const;
    // How many handles were taken out of the media rooms for being under
    // another's media id.
    int strangersTakenOut() const { return strangersTakenOut_; }
    // Every command and its outcome, as "<name> <participant> ok|refused".
    QStringList commandLog() const { return commandLog_; }
    // Tells the room that recording changed (status "on"/"off", mode "file"/"stream").
    void pushRecordingStatus(const QString& room, const QString& status, const QString& mode);
    void dropRoom(const QString& room);
    // Pushes the room's mix to `rtmpUrl` (loopback only), with its cameras'
    // picture when asked, making its media room when it has none; false with why.
    bool forward(const QString& room, const QString& rtmpUrl, QString* why = nullptr, bool cameras = false);
    // By value: the room may be named by the key of the entry it drops.
    void stopForward(QString room);
    bool isForwarding(const QString& room) const;
    // The room's push while there is one, else null.
    const janusserver::RoomForwarder* forwarder(const QString& room) const;

signals:
    void memberJoined(const QString& room, const QString& participantId);
    void memberLeft(const QString& room, const QString& participantId);
    void commandHandled(const QString& name, bool accepted);

private:
    void onConnection();
    void onReadyRead(QTcpSocket* socket);
    void handle(Member& member, const QJsonObject& op);
    void join(Member& member, const QJsonObject& op);
    void command(Member& member, const QJsonObject& op);
    void operatorRequest(Member& member, const QJsonObject& op);
    // The operator's watch: told of every member who comes into a room or
    // leaves it, by the user id of its token ({"ev": "memberJoined" or
    // "memberLeft", "room", "userId"}), for as long as its connection lasts.
    void watch(Member& member, const QJsonObject& op);
    void tellWatchers(const QString& event, const Member& member);
    void removeMember(QTcpSocket* socket, bool tellRoom);
    void broadcast(const QString& room, const QJsonObject& event, const QString& except = QString());
    void sendTo(const Member& member, const QJsonObject& event);
    QJsonObject record(const Member& member) const;
    Member* findMember(const QString& participantId);
    void updateDominant(const QString& room);
    struct MediaRoom {
        qint64 id = 0;
        QString pin;
        QString secret;
        bool video = false; // a video room of the same id, pin and secret beside the audio bridge's
    };
    // The media room of a room, made when it is missing; none without a media server.
    std::optional<MediaRoom> ensureMediaRoom(const QString& room);
    // Makes the room's audio bridge room and video room on the media server,
    // taking only the tokens given to the room's participants.
    bool makeMediaRooms(const QString& room, MediaRoom& media, QString* why);
    // A request on the audio bridge (or the video room) with the room's
    // secret: the plug-in's answer, or none (logged) when it fails.
    std::optional<QJsonObject> mediaRequest(
        const QString& room, QJsonObject body, const QString& plugin = QStringLiteral("audiobridge"));
    std::optional<QJsonObject> mediaRequest(const MediaRoom& media, QJsonObject body, const QString& plugin);
    // Lets the member's token into the room's media rooms, or no longer.
    void allowMedia(const Member& member, bool allowed);
    // Takes every handle of the member out of the media rooms; its token no
    // longer lets it back.
    void kickFromMedia(Member& member);
    // Takes out of the video room whatever publishes under the member's media
    // id, which is the member's alone: done as its picture is about to come,
    // so that its camera finds the id free.
    void freeMediaId(const Member& member);
    // Ids nobody can guess, unused in this run.
    qint64 newMediaId() const;
    qint64 newMediaRoomId() const;
    // Takes out of both media rooms whatever is there under the member's
    // media id, before the member is told it.
    void clearMediaId(const Member& member);
    // Takes out of the video rooms any picture published under the media id
    // of a member whose camera is off.
    void takeOutStrangers();
    void dropMediaRoomIfEmpty(const QString& room);
    // Makes again the media rooms a restarted media server lost.
    void checkMediaRooms();

    QTcpServer* server_;
    QHash<QTcpSocket*, Member> members_;
    QList<QPointer<QTcpSocket>> watchers_;
    QList<QTcpSocket*> order_;
    QHash<QString, QString> dominant_; // room -> participant id
    QByteArray secret_ = kLoopbackTokenSecret;
    bool requireToken_ = false;
    bool refuseJoins_ = false;
    QStringList commandLog_;
    int serial_ = 0;
    int strangersTakenOut_ = 0;
    QString mediaWebSocket_;
    QString mediaApi_;
    QString mediaKey_;
    QString mediaAdmin_;
    QHash<QString, MediaRoom> mediaRooms_;
    QTimer* mediaCheck_;
    int mediaCheckMs_ = 1000;
    std::map<QString, std::unique_ptr<janusserver::RoomForwarder>> forwarders_; // by room
};

} // namespace fakeconference
