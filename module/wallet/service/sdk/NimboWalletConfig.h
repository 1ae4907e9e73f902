#pragma once
// What the finance home hands to the wallet SDK. A value; the facade keeps the
// last one given.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

enum class NimboWalletEnvironment { dev, puv, release };

struct BridgeApiSwitchConfig {
    QString provider = QStringLiteral("vesk");
    QString host;
    QStringList paths{QStringLiteral("/adc/html/crossChainBridge/10035.do"), QStringLiteral("/adc/html/crossChainBridge/10036.do"),
                      QStringLiteral("/adc/html/crossChainBridge/10037.do"), QStringLiteral("/adc/html/crossChainBridge/10038.do")};
    int sourceSystem = 1;
};

struct NimboWalletConfig {
    NimboWalletEnvironment environment = NimboWalletEnvironment::release;
    std::optional<QString> title;
    QString appName;
    bool flag = false;
    std::optional<QString> optionalA;
    std::optional<QString> optionalB;
    QString channel = QStringLiteral("1001");
    std::optional<QString> optionalC;
    BridgeApiSwitchConfig bridgeSwitchConfig;
    bool multiSignEnabled = false;
    bool mpcEnabled = false;
    bool nftEnabled = false;
    std::optional<QString> featureA;
    std::optional<QString> featureB;
    std::optional<QString> featureC;
    QList<int> mpcSupportedChains{60};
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
