#pragma once
// The signer of threshold-key wallets. Threshold signing is switched off:
// transaction calls fail with the missing-key-id error and message calls are
// never answered. No wallet of this app reaches it (the factory always picks
// the key signer).
#include "wallet/service/signer/MpcApi.h"
#include "wallet/service/signer/WalletSigner.h"

class MpcSigner : public WalletSigner {
public:
    explicit MpcSigner(MpcApi api)
        : api_(std::move(api))
    {
    }

    const MpcApi& api() const { return api_; }

    QCoro::Task<QString> signMessage(qint64 coinType, SignContext context, QString message) override;
    QCoro::Task<QString> signPersonalMessage(qint64 coinType, SignContext context, QString message) override;
    QCoro::Task<QString> signRawTransaction(qint64 cId, SignContext context, QVariantMap request) override;
    QCoro::Task<QString> signTransaction(qint64 cId, SignContext context, QVariantMap request) override;

private:
    [[noreturn]] static void _requireKeyRef();

    MpcApi api_;
};
