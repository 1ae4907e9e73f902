#pragma once
// What the finance home hands to the wallet SDK. A value; the facade keeps the
// last one given.
#include "wallet/data/remote/bridge/BridgeApiSwitchConfig.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

enum class NimboWalletEnvironment { dev, puv, release };

struct NimboWalletConfig {
    NimboWalletEnvironment environment = NimboWalletEnvironment::release;
    std::optional<QString> title;
    QString appName;
    bool flag = false;
    std::optional<QString> optionalA;
    std::optional<QString> optionalB;
    QString channel = QStringLiteral("1001");
    std::optional<QString> optionalC;
    BridgeApiSwitchConfig bridgeSwitchConfig = BridgeApiSwitchConfig::configured();
    bool multiSignEnabled = false;
    bool mpcEnabled = false;
    bool nftEnabled = false;
    std::optional<QString> featureA;
    std::optional<QString> featureB;
    std::optional<QString> featureC;
    QList<int> mpcSupportedChains { 60 };
    QList<NimboWalletEnvironment> environments;
    bool walletConnectEnabled = true;
    bool walletConnectV2Enabled = true;
    std::optional<QString> walletConnectProjectId;
    std::optional<QString> walletConnectRelayUrl;
    QString walletConnectName = QStringLiteral("Nimbo Wallet");
    QString walletConnectDescription = QStringLiteral("Nimbo Wallet");
    QString walletConnectUrl;
    QStringList walletConnectIcons;
    std::optional<QString> walletConnectRedirect;
    bool walletConnectLinkMode = false;
    int defaultDappChainId = 1;
    QString textA;
    QString textB;

    // The facade's own configuration, used when the wallet opens before any initialize.
    static NimboWalletConfig initial() { return {}; }
    // What the finance home passes: app name, title "Web3" and the wallet's
    // web address from configuration ("wallet.web.url").
    static NimboWalletConfig financeHome(const QString& appName);
};
