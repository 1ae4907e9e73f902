#pragma once
// The signer of wallets that hold their own key: messages are signed here
// with the key, transactions by the chain service of the row through the
// engine's RpcService. It keeps nothing between calls.
#include "wallet/service/signer/WalletSigner.h"

#include <QByteArray>

class RpcService;

class EoaSigner : public WalletSigner {
public:
    static constexpr qint64 kEthereumCoinType = 60;
    static constexpr qint64 kTronCoinType = 195;
    static constexpr qint64 kSolanaCoinType = 501;
    static constexpr qint64 kSuiCoinType = 784;

    explicit EoaSigner(RpcService& rpcService)
        : rpcService_(rpcService)
    {
    }

    QCoro::Task<QString> signMessage(qint64 coinType, SignContext context, QString message) override;
    QCoro::Task<QString> signPersonalMessage(qint64 coinType, SignContext context, QString message) override;
    QCoro::Task<QString> signRawTransaction(qint64 cId, SignContext context, QVariantMap request) override;
    QCoro::Task<QString> signTransaction(qint64 cId, SignContext context, QVariantMap request) override;

    // The EIP-191 digest of a message: Keccak-256 of 0x19, "Ethereum Signed
    // Message:", a line feed, the length in decimal digits and the bytes.
    static QByteArray personalMessageHash(const QByteArray& message);
    // The same with "TRON Signed Message:".
    static QByteArray tronMessageHash(const QByteArray& message);
    // BLAKE2b-256 of the personal-message intent (3, 0, 0) and the bytes as a BCS vector.
    static QByteArray suiPersonalMessageDigest(const QByteArray& message);

    // The secp256k1 signature of a 32-byte digest itself (typed data), as
    // dapps read it: r, s and v = 27 + recovery id, lower-case hex without "0x".
    static QString signDigest(const QByteArray& digest, const PrivateKey& key);
    // The EIP-55 address whose key made a personal-message signature (r, s, v) of the bytes.
    static QString personalMessageSigner(const QByteArray& message, const QByteArray& signature);

private:
    RpcService& rpcService_;
};
