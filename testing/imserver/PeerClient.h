#pragma once
// A second IM client for tests: a raw loopback connection that speaks the
// frame format by hand, logs in as another user, sends common data and
// acknowledges what it receives, so that a test can talk to the client under
// test through the fake server like a real peer would. Main thread; waiting
// is the test's business (runUntil on the accessors).
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <atomic>
#include <optional>

class PeerClient : public QObject {
    Q_OBJECT
public:
    explicit PeerClient(QObject* parent = nullptr);
    ~PeerClient() override;

    // Connects to 127.0.0.1:port and sends the login once connected.
    void login(quint16 port, const QString& uid, const QString& token);
    // The code of the last login response; none before one arrived.
    std::optional<int> loginCode() const { return loginCode_; }
    bool isLoggedIn() const { return loginCode_ == 0; }
    void disconnectFromServer();

    // Returns the packet's fingerprint.
    QString sendCommonData(
        const QString& to, const QString& content, int typeu, bool qos = true, const QString& fp = {});
    // Acknowledges received QoS packets (on by default).
    void setAutoAck(bool on) { autoAck_ = on; }

    // Common data received (typeu not filtered), oldest first; none is kept
    // while keepMessages is off (a long burst that only counts them).
    QList<QJsonObject> messages() const { return messages_; }
    void setKeepMessages(bool keep) { keepMessages_ = keep; }
    // How many common-data packets arrived; safe to read from any thread.
    int receivedCount() const { return received_.load(); }
    QList<QJsonObject> messagesOfTypeu(int typeu) const;
    // Kick-outs (type 54) the server sent, oldest first.
    QList<QJsonObject> kickouts() const { return kickouts_; }
    // Whether the connection is still open.
    bool isConnected() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }
    // Fingerprints the server acknowledged.
    QStringList acks() const { return acks_; }
    QString uid() const { return uid_; }

private:
    void onReadyRead();
    void onPacket(const QJsonObject& p);
    void write(const QJsonObject& p);

    QPointer<QTcpSocket> socket_;
    QByteArray buffer_;
    QString uid_;
    QString token_;
    std::optional<int> loginCode_;
    bool autoAck_ = true;
    QList<QJsonObject> messages_;
    bool keepMessages_ = true;
    std::atomic<int> received_ { 0 };
    QStringList acks_;
    QList<QJsonObject> kickouts_;
};
