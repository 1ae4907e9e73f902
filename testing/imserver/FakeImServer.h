#pragma once
// A loopback IM server for tests and for running the app locally. It speaks the
// IM link's frames (4-byte big-endian length + JSON packet) on 127.0.0.1 and can
// be told to refuse, stall, go silent, drop and misbehave. Packets are handled
// as plain JSON objects, independently of the client's own code, so that tests
// see what really crossed the wire.
//
// Main thread only. Timed behaviour (late ACKs) runs on Clock::current(), so it
// follows virtual time in tests.
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

class FakeImServer : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxBodyLength = 61440;

    enum class AckMode {
        Immediate, // one ACK as soon as the packet arrives
        Delayed, // one ACK after ackDelayMs
        Never, // no ACK
        Twice, // two ACKs at once
    };

    struct Received {
        int connection = 0; // id of the connection it came on
        QString uid; // the logged-in user of that connection ("" before login)
        QJsonObject packet;
    };

    explicit FakeImServer(QObject* parent = nullptr);
    ~FakeImServer() override;

    // Listens on 127.0.0.1; port 0 picks a free one.
    bool listen(quint16 port = 0);
    quint16 port() const;
    void close();

    // Logins. With a token registered for a user, another token is refused with
    // 1025. A forced code answers every login with it. The first login time is
    // the configured one, else the time of the user's first accepted login.
    void setToken(const QString& uid, const QString& token);
    // Asks whoever issued the tokens whether the token is the user's, for a
    // user without a token registered here; done(false) refuses the login with
    // 1025. Without a check every token of such a user is taken.
    using TokenCheck
        = std::function<void(const QString& uid, const QString& token, std::function<void(bool valid)> done)>;
    void setTokenCheck(TokenCheck check) { tokenCheck_ = std::move(check); }
    void setForcedLoginCode(std::optional<int> code) { forcedLoginCode_ = code; }
    void setFirstLoginTime(std::optional<qint64> ms) { firstLoginTime_ = ms; }
    // Logins get no answer at all.
    void setLoginSilent(bool silent) { loginSilent_ = silent; }
    // Keep-alives get no answer.
    void setKeepAliveSilent(bool silent) { keepAliveSilent_ = silent; }

    // How common-data packets of the clients are acknowledged.
    void setAckMode(AckMode mode, qint64 delayMs = 0);

    // Common data addressed to "0" (server-side commands) goes to this handler
    // when set; it returns whether it took the packet. Packets it does not take
    // follow the server's rules below.
    using CommonDataHandler = std::function<bool(const QString& fromUid, const QJsonObject& packet)>;
    void setCommonDataHandler(CommonDataHandler handler) { commonDataHandler_ = std::move(handler); }

    // Common data is taken only from a logged-in connection and in the name of
    // its user ("from"); anything else is logged and dropped without an ACK.
    // A stranger or group message whose body names another sender ("f"), a
    // group message from a non-member, and a user's packet of a type only the
    // server sends (1, 2, 6, 7, 10, 12, 43, 45 to 51) are acknowledged but not
    // relayed.
    //
    // Server rules for packets to "0": a stranger message (typeu 42) goes on
    // to the body's receiver "t" as typeu 43; a group message (44) to every
    // other member of the body's group "t" as typeu 45, each copy with a new
    // fingerprint and the body (with its parentFp) unchanged; a friend request
    // (5) to the requested user "friendUserUid" as typeu 7 with the
    // requester's record. Copies for users without a connection are kept as
    // offline messages. The packet's "from" stays the sender's uid.
    void setGroupMembers(const QString& gid, const QStringList& uids) { groupMembers_.insert(gid, uids); }
    void setNickname(const QString& uid, const QString& nickname) { nicknames_.insert(uid, nickname); }
    // Presence notice to one user: typeu 1 (online) or 2 (offline) about another.
    bool sendPresence(const QString& toUid, const QString& aboutUid, bool online);
    // A group system command (typeu 46 to 51) from "0" to every member but
    // exceptUid; returns how many were sent or kept.
    int sendGroupCommand(const QString& gid, int typeu, const QString& content, const QString& exceptUid = {});
    // Packets kept for a user who was offline when they were relayed. They go
    // to the keeper when one is set and takes them (the offline pull hands them
    // over then); the others are sent, in the order kept, right after the
    // user's next accepted login, following the packets an earlier connection
    // of the user left unacknowledged.
    using OfflineKeeper = std::function<bool(const QString& uid, const QJsonObject& packet)>;
    void setOfflineKeeper(OfflineKeeper keeper) { offlineKeeper_ = std::move(keeper); }
    QList<QJsonObject> offlineMessages(const QString& uid) const { return offline_.value(uid); }
    QList<QJsonObject> takeOfflineMessages(const QString& uid) { return offline_.take(uid); }

    // The receiver's ACK of a relayed packet goes on to its sender (as a peer
    // would acknowledge), besides the server's own ACK of the ack mode.
    void setRelayPeerAcks(bool relay) { relayPeerAcks_ = relay; }

    // An accepted login of a user who is logged in on another connection
    // kicks that older connection out (type 54, code 1) and closes it.
    static inline const QString kOtherDeviceReason = QStringLiteral("账号已在其它设备登陆");

    // On demand, to a logged-in user. Each returns false when the user has no connection.
    // QoS packets sent to a user stay pending until that user acknowledges them.
    bool sendPacket(const QString& uid, const QJsonObject& packet);
    // Sends the packet to the user now, or keeps it as an offline message.
    void deliver(const QString& uid, const QJsonObject& p);
    // What the server delivers to the user (a friend's acceptance, a relayed
    // message) waits while held, as on a slow way to the user, and goes on in
    // its order at the release, which returns how many packets went on.
    void holdDeliveries(const QString& uid);
    int releaseDeliveries(const QString& uid);
    int heldDeliveries(const QString& uid) const { return int(heldDeliveries_.value(uid).size()); }
    // Sends again, unchanged, the QoS packets the user has not acknowledged yet;
    // returns how many.
    int resendUnacknowledged(const QString& uid);
    QList<QJsonObject> unacknowledged(const QString& uid) const;
    bool sendError(const QString& uid, int errorCode, const QString& errorMsg);
    bool kickout(const QString& uid, int code, const QString& reason);
    // Raw bytes, for frames the client must refuse.
    bool sendRaw(const QString& uid, const QByteArray& bytes);
    void dropConnection(const QString& uid);
    void dropAll();

    // A link that breaks on the way of the next common-data packet from
    // `from` to `to`: before the packet reaches `to` (the server took it as
    // sent, so it waits for the ACK like any other), or as `to`'s ACK of it
    // comes back (the ACK is lost). Either way the connection closes, and
    // nothing more is written to it or read from it. Once per call.
    enum class LinkBreak {
        BeforeArrival,
        BeforeAck,
    };
    void breakLinkAtNextPacket(const QString& to, const QString& from, LinkBreak where);

    // Packet builders in the wire format.
    static QJsonObject packet(int type, const std::optional<QString>& dataContent, const QString& from,
        const QString& to, bool qos, const std::optional<QString>& fp, int typeu = -1);
    static QJsonObject commonData(const QString& from, const QString& to, const QString& content, int typeu,
        const std::optional<QString>& fp = std::nullopt);
    static QByteArray frame(const QByteArray& body);
    static QString newFingerPrint();

    // What the server received, oldest first; nothing is kept while
    // keepReceived is off (a long burst that only counts packets).
    void setKeepReceived(bool keep) { keepReceived_ = keep; }
    QList<Received> received() const { return received_; }
    QList<QJsonObject> receivedOfType(int type) const;
    int countOfType(int type) const { return int(receivedOfType(type).size()); }
    void clearReceived() { received_.clear(); }
    bool isOnline(const QString& uid) const;
    int connectionCount() const { return int(connections_.size()); }
    // Connections closed by the server because of a bad frame.
    int badFrames() const { return badFrames_; }

signals:
    void packetReceived(const QJsonObject& packet);
    // A user's first connection logged in, or its last one closed.
    void presenceChanged(const QString& uid, bool online);

private:
    struct Connection {
        int id = 0;
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
        QString uid;
        bool broken = false; // closing: nothing goes either way any more
    };
    struct PlannedBreak {
        QString from;
        LinkBreak where = LinkBreak::BeforeArrival;
        QString fp; // the packet on its way, once sent
    };

    void onNewConnection();
    void onReadyRead(int id);
    void onPacket(Connection& c, const QJsonObject& p);
    void handleLogin(Connection& c, const QJsonObject& p);
    void answerLogin(int connectionId, const QString& uid, int code);
    void keepOffline(const QString& uid, const QJsonObject& p);
    void handleCommonData(Connection& c, const QJsonObject& p);
    void applyServerRules(const Connection& c, const QJsonObject& p);
    // Sends to a connected user, else keeps it as an offline message.
    void ack(int connectionId, const QJsonObject& p);
    void sendTo(Connection& c, const QJsonObject& p);
    void onClientAck(Connection& c, const QJsonObject& ack);
    Connection* connectionOf(const QString& uid);
    void closeConnection(int id);
    // Marks the connection broken and closes it once the current work is done.
    void breakLink(Connection& c);

    QTcpServer* server_;
    std::map<int, Connection> connections_;
    int nextId_ = 1;
    QHash<QString, QString> tokens_;
    QHash<QString, qint64> firstLogins_;
    std::optional<int> forcedLoginCode_;
    std::optional<qint64> firstLoginTime_;
    bool loginSilent_ = false;
    bool keepAliveSilent_ = false;
    AckMode ackMode_ = AckMode::Immediate;
    qint64 ackDelayMs_ = 0;
    CommonDataHandler commonDataHandler_;
    TokenCheck tokenCheck_;
    OfflineKeeper offlineKeeper_;
    bool relayPeerAcks_ = false;
    QHash<QString, QList<QJsonObject>> offline_;
    QHash<QString, QList<QJsonObject>> heldDeliveries_; // by receiver, while held
    QHash<QString, QStringList> groupMembers_;
    QHash<QString, QString> nicknames_;
    // QoS packets sent to one user and not yet acknowledged, in the order
    // sent; added and found by fingerprint in constant time, so that a burst
    // costs the server the same per packet however many are in flight.
    struct PendingPackets {
        std::list<QJsonObject> inOrder;
        QHash<QString, std::list<QJsonObject>::iterator> byFp;
    };
    QHash<QString, PendingPackets> pendingToClient_;
    QHash<QString, PlannedBreak> plannedBreaks_; // by receiving user
    QList<Received> received_;
    bool keepReceived_ = true;
    int badFrames_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
