#pragma once
// The signer of wallets that hold their own key: messages are signed here
// with the key, transactions by the chain service of the row through the
// engine's RpcService. It keeps nothing between calls.
#include "wallet/service/signer/WalletSigner.h"

#include <QByteArray>

class RpcService;

class EoaSigner : public WalletSigner {
public:
    explicit EoaSigner(RpcService& rpcService) : rpcService_(rpcService) {}

    QCoro::Task<QString> signMessage(qint64 coinType, SignContext context, QString message) override;
    QCoro::Task<QString> signPersonalMessage(qint64 coinType, SignContext context, QString message) override;
    QCoro::Task<QString> signRawTransaction(qint64 cId, SignContext context, QVariantMap request) override;
    QCoro::Task<QString> signTransaction(qint64 cId, SignContext context, QVariantMap request) override;

    // The EIP-191 digest of a message: Keccak-256 of 0x19, "Ethereum Signed
    // Message:", a line feed, the length in decimal digits and the bytes.
    static QByteArray personalMessageHash(const QByteArray& message);

private:
    RpcService& rpcService_;
};
