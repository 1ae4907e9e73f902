#pragma once
// The conference server on loopback, for tests and scripts/run: rooms of
// participants over the conference line protocol (platform/conference
// ConferenceWire.h). It relays joins, leaves, microphone states, levels and
// chat between the members of a room; runs the host-only commands (mute or
// kick another participant, end for everyone) only for the room's host, whose
// join token names them moderator of that room; and checks join tokens against
// the secret it shares with the meeting server. Switches: require a token,
// refuse every join, push a recording status, drop a room's connections.
#include "ConferenceToken.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QTcpServer;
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

    // The members of a room, in joining order.
    QList<const Member*> members(const QString& room) const;
    const Member* member(const QString& participantId) const;
    // Every command and its outcome, as "<name> <participant> ok|refused".
    QStringList commandLog() const { return commandLog_; }
    // Tells the room that recording changed (status "on"/"off", mode "file"/"stream").
    void pushRecordingStatus(const QString& room, const QString& status, const QString& mode);
    void dropRoom(const QString& room);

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
    void removeMember(QTcpSocket* socket, bool tellRoom);
    void broadcast(const QString& room, const QJsonObject& event, const QString& except = QString());
    void sendTo(const Member& member, const QJsonObject& event);
    QJsonObject record(const Member& member) const;
    Member* findMember(const QString& participantId);
    void updateDominant(const QString& room);

    QTcpServer* server_;
    QHash<QTcpSocket*, Member> members_;
    QList<QTcpSocket*> order_;
    QHash<QString, QString> dominant_; // room -> participant id
    QByteArray secret_ = kLoopbackTokenSecret;
    bool requireToken_ = false;
    bool refuseJoins_ = false;
    QStringList commandLog_;
    int serial_ = 0;
};

} // namespace fakeconference
