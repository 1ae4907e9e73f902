#pragma once
// Reads what the WalletConnect page needs out of a dapp request's params.
// Pure functions, any thread.
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

struct AccountBean;

class WalletConnectRequestParser {
public:
    // From the first element's "chainId": a "0x" hex text only.
    static std::optional<qint64> extractSwitchChainId(const QVariant& params);
    // personal_sign: the first element; eth_sign and the typed-data methods:
    // the second; any other method: the first. Maps and lists become JSON.
    static std::optional<QString> extractSignContent(const QString& method, const QVariant& params);
    // The first element, when it is a map with a non-empty "to".
    static std::optional<QVariantMap> extractTransactionParams(const QVariant& params);

    static std::optional<QString> _toContent(const QVariant& value);
};

// False for multi-signature wallets, whatever the letter case of the type.
bool supportsWalletConnectAccount(const AccountBean& account);
