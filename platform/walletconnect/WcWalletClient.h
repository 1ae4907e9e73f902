#pragma once
// Our WalletConnect version 2 wallet client: pairs with a "wc:" URI, talks
// JSON-RPC with the relay over a WebSocket (irn_subscribe, irn_publish,
// irn_subscription), settles sessions with the x25519-agreed key and
// answers the dapp's requests. Its keys, pairings and sessions are kept in
// the keychain (never in plain preferences), under one entry per store name.
// Events come as signals. Main thread only.
#include "walletconnect/WcTypes.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

class WebSocket;

namespace wc {

class WalletClient : public QObject {
    Q_OBJECT
public:
    // `relayUrl`: ws:// or wss://; `store`: the keychain entry of this client.
    WalletClient(QString projectId, Metadata metadata, QUrl relayUrl,
        QString store = QStringLiteral("walletconnect.v2"), QObject* parent = nullptr);
    ~WalletClient() override;

    // Opens the relay socket and subscribes to the stored topics. Idempotent.
    QCoro::Task<void> init();
    void registerAccount(const QString& chain, const QString& address);
    void registerRequestHandler(const QString& chain, const QString& method);

    QList<Session> activeSessions() const;
    QList<Pairing> pairings() const;

    // Fails for an invalid or expired URI, one already paired, or a relay
    // that cannot be reached; the failure is also raised as a proposal error
    // and nothing of the pairing is kept.
    QCoro::Task<void> pair(QString uri);
    QCoro::Task<Session> approveSession(
        qint64 proposalId, Namespaces namespaces, std::optional<QJsonObject> properties);
    QCoro::Task<void> rejectSession(qint64 proposalId, ErrorReason reason);
    QCoro::Task<void> disconnectSession(QString topic, ErrorReason reason);
    // `response`: {"id", "jsonrpc", "result"} or {"id", "jsonrpc", "error"}.
    QCoro::Task<void> respondSessionRequest(QString topic, QJsonObject response);

    // Five minutes, when a proposal names no expiry of its own.
    static constexpr qint64 kProposalSeconds = 300;
    // The proposal errors: a failed pairing, a proposal that expired before
    // it was answered, and one whose required namespaces the wallet cannot
    // serve (the dapp is told with the same code).
    static constexpr int kPairingFailed = 5;
    static constexpr int kExpired = 6;
    static constexpr int kUnsupportedChains = 5100;
    static constexpr int kUnsupportedMethods = 5101;
    static constexpr int kUnsupportedNamespaceKey = 5104;

signals:
    void sessionProposal(const wc::Proposal& proposal);
    // A pairing or proposal that cannot go on (codes above).
    void sessionProposalError(const wc::ErrorReason& error);
    void sessionConnect(const wc::Session& session);
    void sessionDelete(const QString& topic);
    void sessionRequest(const wc::SessionRequest& request);

private:
    QCoro::Task<void> openSocket();
    QCoro::Task<QJsonValue> relayCall(QString method, QJsonObject params);
    QCoro::Task<void> subscribe(QString topic);
    QCoro::Task<void> publish(QString topic, QJsonObject payload, int tag, qint64 ttl);
    void onRelayText(const QString& text);
    void onMessage(const QString& topic, const QString& message);
    void onRequest(const QString& topic, const QJsonObject& request);
    QCoro::Task<void> respond(QString topic, qint64 id, QJsonValue result, int tag);
    std::optional<Namespaces> generate(const QJsonObject& required, const QJsonObject& optional) const;
    // Why the wallet cannot serve the required namespaces, or nothing when it can.
    std::optional<ErrorReason> unmet(const QJsonObject& required) const;
    QCoro::Task<void> pairOnRelay(QString topic, QByteArray symKey, qint64 expiry);
    QCoro::Task<void> publishProposalError(QString topic, qint64 proposalId, ErrorReason reason);
    void proposalExpired(qint64 proposalId);
    void load();
    void save() const;

    QString projectId_;
    Metadata metadata_;
    QUrl relayUrl_;
    QString store_;
    QPointer<WebSocket> socket_;
    qint64 nextId_ = 0;
    // Relay replies by id, and the wait for the relay's handshake. Each is
    // answered "the client went away" when this client goes with it unanswered.
    QHash<qint64, std::function<void(QJsonObject)>> waiting_;
    std::function<void(QJsonObject)> opening_;
    QHash<QString, QByteArray> symKeys_; // topic to key
    QHash<QString, QByteArray> privateKeys_; // session topic to our x25519 private key
    QMap<QString, Pairing> pairings_;
    QMap<QString, Session> sessions_;
    QHash<qint64, Proposal> proposals_;
    QHash<qint64, quint64> proposalTimers_; // proposal id to its expiry timer
    QHash<qint64, std::function<void(QJsonObject)>> peerReplies_; // dapp replies by request id
    QMap<QString, QStringList> accounts_; // chain to addresses
    QMap<QString, QStringList> methods_; // chain to methods
};

} // namespace wc
