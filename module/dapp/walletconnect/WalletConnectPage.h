#pragma once
// The WalletConnect page ("/wallet_connect"): given a connection URI (or the
// stored one when it is empty), the wallet's chain, address and account, it
// connects (version 2 first for a version 2 URI, version 1 otherwise or as
// fallback), asks the user to approve the dapp, shows the connected dapp and
// serves its requests (WalletConnectRequests). Every confirmation names the
// dapp's address. Object names: "WalletConnectPage", the loading view
// "walletConnect.loading", the connected view "walletConnect.connected" with
// "walletConnect.icon", "walletConnect.name", "walletConnect.address",
// "walletConnect.url", "walletConnect.signed" and the button
// "walletConnect.disconnect". Closing the page disconnects the client.
#include "dapp/walletconnect/WalletConnectClient.h"
#include "dapp/walletconnect/WalletConnectRequests.h"
#include "shell/ShellContext.h"
#include "wallet/model/AccountBean.h"
#include "wallet/model/AddressBean.h"
#include "wallet/model/ChainBean.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

class WalletConnectPage : public QWidget {
    Q_OBJECT
public:
    // Makes the client for a URI; the default connects as described above.
    // Tests hand in their own.
    using ClientFactory = std::function<QCoro::Task<WalletConnectClient*>(QWidget* page, QString uri)>;
    // How the page asks and signs; the default uses the wallet's sheets and services.
    using PortsFactory = std::function<WalletConnectRequests::Ports(WalletConnectPage* page)>;

    // Reads the signing key of an address when it is needed.
    using KeyReader = std::function<QCoro::Task<PrivateKey>(qint64 aaId)>;

    WalletConnectPage(QString uri, std::shared_ptr<ChainBean> chain, std::shared_ptr<AddressBean> address,
        AccountBean account, KeyReader keyOf = {}, QWidget* parent = nullptr);
    ~WalletConnectPage() override;

    static void setClientFactory(ClientFactory factory); // empty restores the default
    static void setPortsFactory(PortsFactory factory);

    WalletConnectClient* client() const { return client_; }
    std::optional<QVariantMap> peerMeta() const { return peerMeta_; }
    qint64 signedCount() const { return signedCount_; }
    const QString& uri() const { return uri_; }
    const ChainBean& chain() const { return *chain_; }
    const AddressBean& address() const { return *address_; }

    // The wallet's own ports, over the given page.
    static WalletConnectRequests::Ports walletPorts(WalletConnectPage* page);
    // The version-2-then-version-1 connection of the app.
    static QCoro::Task<WalletConnectClient*> buildClientWithFallback(
        QWidget* page, QString uri, QString address, qint64 networkId);

private:
    static QCoro::Task<void> _initWalletConnect(QPointer<WalletConnectPage> self);
    static QCoro::Task<void> disconnectPressed(QPointer<WalletConnectPage> self);
    static QCoro::Task<void> closeAfterClearing(QPointer<WalletConnectPage> self);
    void render();
    void close();
    void toast(const QString& text);

    QString routeUri_;
    std::shared_ptr<ChainBean> chain_;
    std::shared_ptr<AddressBean> address_;
    AccountBean account_;
    KeyReader keyOf_;

    QPointer<WalletConnectClient> client_;
    QPointer<WalletConnectRequests> requests_;
    QString uri_;
    std::optional<QVariantMap> peerMeta_;
    qint64 signedCount_ = 0;
    bool closing_ = false;
    shell::EngineRef engine_ = shell::EngineRef::current();

    QStackedWidget* body_ = nullptr;
    QWidget* connected_ = nullptr;
    QVBoxLayout* connectedColumn_ = nullptr;
};
