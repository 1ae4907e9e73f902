#pragma once
// What the WalletConnect page asks the user, each naming the dapp's address
// (its self-declared name alone proves nothing), and the typed-data signer.
// Each prompt yields true only for the confirm button. Main thread.
#include "wallet/model/PrivateKey.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>
#include <boost/multiprecision/cpp_int.hpp>

class QWidget;

struct WalletConnectPrompts {
    using BigInt = boost::multiprecision::cpp_int;

    // "温馨提示": the dapp's name, its address and the wallet address; "确定" or "拒绝".
    static QCoro::Task<bool> confirmSession(QWidget* context, QVariantMap peerMeta, QString walletAddress);
    static QCoro::Task<bool> confirmSign(QWidget* context, QString content, QString origin, QString chainName);
    static QCoro::Task<bool> confirmSend(
        QWidget* context, QString symbol, BigInt fee, QVariantMap tx, QString origin, QString chainName);

    // An address with places to break (zero-width spaces every 21 characters),
    // so that a label wraps it instead of cutting its ends off.
    static QString breakable(const QString& text);

    // The typed-data signature (r, s, v with v = 27 + recovery id) as hex
    // without "0x": EIP-712 for "eth_signTypedData_v4", the legacy list form
    // for "eth_signTypedData". Throws std::invalid_argument on a bad payload.
    static QString signTypedData(const QString& method, const QString& content, const PrivateKey& key);
    static QByteArray typedDataDigest(const QString& method, const QString& content);
    // The secp256k1 signature of a 32-byte digest, r, s and v = 27 + recovery id, hex.
    static QString signDigest(const QByteArray& digest, const PrivateKey& key);
};
