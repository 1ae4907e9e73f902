#pragma once
// The version 2 client of the WalletConnect page: drives our version 2
// wallet client (platform/walletconnect), reached through the library it
// opens at its first connect (WalletConnectV2Link.h), offering the wallet's one EVM
// account and the methods it serves, turning the wallet client's events into
// the page's messages and lifecycle events, and keeping a JSON snapshot of
// pairings and sessions in the wallet's storage. Requests are kept by id, so
// that each answer goes to the request it answers (the latest when no id is
// given). Main thread only.
#include "dapp/walletconnect/WalletConnectClient.h"
#include "dapp/walletconnect/WalletConnectV2Link.h"

#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>

class WalletConnectV2Service : public WalletConnectClient {
    Q_OBJECT
public:
    static QStringList methods()
    {
        return { QStringLiteral("personal_sign"), QStringLiteral("eth_sign"), QStringLiteral("eth_signTypedData_v4"),
            QStringLiteral("eth_sendTransaction"), QStringLiteral("wallet_switchEthereumChain"),
            QStringLiteral("wallet_addEthereumChain") };
    }
    static QStringList events() { return { QStringLiteral("accountsChanged"), QStringLiteral("chainChanged") }; }

    // The wallet client's relay, project and store; the default reads them
    // from the wallet's WalletConnect settings. Tests point it elsewhere.
    using ClientSettings = WalletConnectV2Settings;
    // Where the snapshot goes; the default is the wallet's local storage.
    using StateSink = std::function<QCoro::Task<void>(QVariantMap state)>;

    WalletConnectV2Service(QString address, qint64 chainId, QString uri, QObject* parent = nullptr);
    ~WalletConnectV2Service() override;

    void setClientSettings(ClientSettings settings) { settings_ = std::move(settings); }
    void setStateSink(StateSink sink) { sink_ = std::move(sink); }
    static wc::Metadata walletMetadata();
    static ClientSettings defaultSettings();

    // Completes when the URI is paired; fails with the wallet client's
    // failure, or when the client's library cannot be opened (said in the log).
    QCoro::Task<void> connect();

    QCoro::Task<void> approveSession(bool approved, QStringList accounts, qint64 chainId) override;
    QCoro::Task<void> request(QString result, RequestId id = std::nullopt) override;
    QCoro::Task<void> requestDynamic(QJsonValue result, RequestId id = std::nullopt) override;
    QCoro::Task<void> rejectRequest(
        std::optional<QString> message, RequestId id = std::nullopt, int code = 4001) override;
    QCoro::Task<void> killSession() override;
    QCoro::Task<void> disconnect() override;

    std::optional<wc::Session> currentSession() const { return session_; }
    wc::Namespaces _buildFallbackNamespaces() const;
    QString caip2() const;

private:
    void _subscribeEvents();
    void _unsubscribeEvents();
    void _registerEvmHandlers();
    static QCoro::Task<void> _restoreState(QPointer<WalletConnectV2Service> self);
    static QCoro::Task<void> _persistState(QPointer<WalletConnectV2Service> self);
    void _onSessionProposal(const wc::Proposal& proposal);
    void _onSessionProposalError(const wc::ErrorReason& error);
    void _onSessionConnect(const wc::Session& session);
    void _onSessionDelete(const QString& topic);
    void _onSessionRequest(const wc::SessionRequest& request);
    QCoro::Task<void> _respond(QJsonValue result, std::optional<QJsonObject> error, RequestId id);
    void _emitLifecycle(WalletConnectLifecycleType type, std::optional<qint64> errorCode = std::nullopt,
        std::optional<QString> message = std::nullopt, std::optional<QString> topic = std::nullopt);
    QVariantMap _peerMetaToMap() const;

    QString uri_;
    QString address_;
    qint64 chainId_;
    ClientSettings settings_;
    StateSink sink_;
    std::unique_ptr<WalletConnectV2Link> client_;
    std::optional<wc::Proposal> pendingProposal_;
    QHash<qint64, wc::SessionRequest> pendingRequests_;
    std::optional<qint64> latestRequest_;
    std::optional<wc::Session> session_;
    std::optional<wc::Metadata> peerMetadata_;
    bool closed_ = false;
    // Messages that came while pairing, before the page could listen: sent
    // on the loop's next turn after connect().
    bool paired_ = false;
    QList<QVariantMap> held_;
    void post(const QVariantMap& message);
};
