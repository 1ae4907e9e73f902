// The library libAppWalletConnect.so: our wallet client behind the
// version 2 service's link (dapp/walletconnect/WalletConnectV2Link.h). Only
// tolvana_app_walletconnect is exported.
#include "dapp/walletconnect/WalletConnectV2Link.h"
#include "walletconnect/WcWalletClient.h"

namespace {

class WalletClientLink final : public WalletConnectV2Link {
public:
    WalletClientLink(WalletConnectV2Settings settings, wc::Metadata metadata)
        : client_(std::move(settings.projectId), std::move(metadata), std::move(settings.relayUrl),
              std::move(settings.store))
    {
        forward(&wc::WalletClient::sessionProposal, &WalletConnectV2Events::sessionProposal);
        forward(&wc::WalletClient::sessionProposalError, &WalletConnectV2Events::sessionProposalError);
        forward(&wc::WalletClient::sessionConnect, &WalletConnectV2Events::sessionConnect);
        forward(&wc::WalletClient::sessionDelete, &WalletConnectV2Events::sessionDelete);
        forward(&wc::WalletClient::sessionRequest, &WalletConnectV2Events::sessionRequest);
    }

    void listen(WalletConnectV2Events events) override { events_ = std::move(events); }
    QCoro::Task<void> init() override { return client_.init(); }
    void registerAccount(const QString& chain, const QString& address) override
    {
        client_.registerAccount(chain, address);
    }
    void registerRequestHandler(const QString& chain, const QString& method) override
    {
        client_.registerRequestHandler(chain, method);
    }
    QList<wc::Session> activeSessions() const override { return client_.activeSessions(); }
    QList<wc::Pairing> pairings() const override { return client_.pairings(); }
    QCoro::Task<void> pair(QString uri) override { return client_.pair(std::move(uri)); }
    QCoro::Task<wc::Session> approveSession(
        qint64 proposalId, wc::Namespaces namespaces, std::optional<QJsonObject> properties) override
    {
        return client_.approveSession(proposalId, std::move(namespaces), std::move(properties));
    }
    QCoro::Task<void> rejectSession(qint64 proposalId, wc::ErrorReason reason) override
    {
        return client_.rejectSession(proposalId, std::move(reason));
    }
    QCoro::Task<void> disconnectSession(QString topic, wc::ErrorReason reason) override
    {
        return client_.disconnectSession(std::move(topic), std::move(reason));
    }
    QCoro::Task<void> respondSessionRequest(QString topic, QJsonObject response) override
    {
        return client_.respondSessionRequest(std::move(topic), std::move(response));
    }

private:
    // Hands the client's signal to its callback, when there is one.
    template <class Signal, class Callback> void forward(Signal signal, Callback WalletConnectV2Events::* callback)
    {
        QObject::connect(&client_, signal, &client_, [this, callback](const auto& value) {
            // A copy: the callback may replace the callbacks.
            const Callback call = events_.*callback;
            if (call)
                call(value);
        });
    }

    wc::WalletClient client_;
    WalletConnectV2Events events_;
};

class Library final : public WalletConnectV2Library {
public:
    int version() const override { return kVersion; }
    std::unique_ptr<WalletConnectV2Link> client(WalletConnectV2Settings settings, wc::Metadata metadata) override
    {
        return std::make_unique<WalletClientLink>(std::move(settings), std::move(metadata));
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) WalletConnectV2Library* tolvana_app_walletconnect()
{
    static Library library;
    return &library;
}
