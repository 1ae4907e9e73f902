#pragma once
// How the version 2 service reaches our wallet client (platform/walletconnect)
// without linking it: the client lives behind WalletConnectV2Link, made by
// the library libAppWalletConnect.so, which the service opens from the bundle
// folder at its first connect. The library links the client library and
// exports one function, tolvana_app_walletconnect, returning the
// WalletConnectV2Library below; the service reaches the client only through
// these virtual functions, and the client's events come back through the
// callbacks it is given. The values are the client's own (header-only).
// Main thread only.
#include "walletconnect/WcTypes.h"

#include <QCoroTask>
#include <QUrl>
#include <functional>
#include <memory>

// The client's events; an empty callback is not called.
struct WalletConnectV2Events {
    std::function<void(const wc::Proposal&)> sessionProposal;
    // A pairing or proposal that cannot go on.
    std::function<void(const wc::ErrorReason&)> sessionProposalError;
    std::function<void(const wc::Session&)> sessionConnect;
    std::function<void(const QString& topic)> sessionDelete;
    std::function<void(const wc::SessionRequest&)> sessionRequest;
};

// One wallet client; its calls are the client's (walletconnect/WcWalletClient.h).
class WalletConnectV2Link {
public:
    virtual ~WalletConnectV2Link() = default;
    // Replaces the callbacks; empty ones stop the events.
    virtual void listen(WalletConnectV2Events events) = 0;
    virtual QCoro::Task<void> init() = 0;
    virtual void registerAccount(const QString& chain, const QString& address) = 0;
    virtual void registerRequestHandler(const QString& chain, const QString& method) = 0;
    virtual QList<wc::Session> activeSessions() const = 0;
    virtual QList<wc::Pairing> pairings() const = 0;
    virtual QCoro::Task<void> pair(QString uri) = 0;
    virtual QCoro::Task<wc::Session> approveSession(
        qint64 proposalId, wc::Namespaces namespaces, std::optional<QJsonObject> properties)
        = 0;
    virtual QCoro::Task<void> rejectSession(qint64 proposalId, wc::ErrorReason reason) = 0;
    virtual QCoro::Task<void> disconnectSession(QString topic, wc::ErrorReason reason) = 0;
    virtual QCoro::Task<void> respondSessionRequest(QString topic, QJsonObject response) = 0;
};

// Where a client meets its relay: the project, the relay (ws:// or wss://)
// and the keychain entry that keeps its keys, pairings and sessions.
struct WalletConnectV2Settings {
    QString projectId;
    QUrl relayUrl;
    QString store = QStringLiteral("walletconnect.v2");
};

class WalletConnectV2Library {
public:
    // The version both sides are built with; a library of another one is not
    // used. version() stays the first entry of the table, so that a library
    // of any version answers it.
    static constexpr int kVersion = 1;
    virtual int version() const = 0;
    virtual std::unique_ptr<WalletConnectV2Link> client(WalletConnectV2Settings settings, wc::Metadata metadata) = 0;

    static constexpr char kFile[] = "libAppWalletConnect.so";
    static constexpr char kEntry[] = "tolvana_app_walletconnect";

protected:
    ~WalletConnectV2Library() = default;
};
