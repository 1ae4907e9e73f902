#pragma once
// How a wallet signs for dapps, WalletConnect and the bridge. Every call
// takes the chain value first, then the context, then the payload, and
// answers text. Failures are WalletCoreError with an English message; those
// of the chain services pass through unchanged. Main thread only.
#include "wallet/service/signer/SignContext.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

class WalletSigner {
public:
    virtual ~WalletSigner() = default;

    // `message`: the bytes as hex ("0x" allowed). Signed as they are, unhashed,
    // on the curve of the coin type; refused for secp256k1 coins (blind signing).
    virtual QCoro::Task<QString> signMessage(qint64 coinType, SignContext context, QString message) = 0;
    // `message`: the bytes as hex ("0x" allowed); the personal-message
    // signature of the coin type's family (EVM, Tron, Solana, Sui).
    virtual QCoro::Task<QString> signPersonalMessage(qint64 coinType, SignContext context, QString message) = 0;
    // Signs the chain's transaction description without sending it.
    virtual QCoro::Task<QString> signRawTransaction(qint64 cId, SignContext context, QVariantMap request) = 0;
    // Signs and sends; answers the transaction id.
    virtual QCoro::Task<QString> signTransaction(qint64 cId, SignContext context, QVariantMap request) = 0;
};
