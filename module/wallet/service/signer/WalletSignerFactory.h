#pragma once
// Picks the signer of a wallet: always the key signer. The threshold-key
// signer is kept (it fails every call) but never chosen, whatever wallet
// type a context names. Lives in the chain service for the engine's lifetime.
#include "wallet/service/signer/EoaSigner.h"
#include "wallet/service/signer/MpcSigner.h"

class WalletSignerFactory {
public:
    // mpcBaseUrl: the wallet back end's base URL, where the threshold signer would talk.
    explicit WalletSignerFactory(RpcService& rpcService, QString mpcBaseUrl = {})
        : eoaSigner(rpcService)
        , mpcSigner(MpcApi(std::move(mpcBaseUrl)))
    {
    }

    WalletSigner& forContext(const SignContext& context);

    EoaSigner eoaSigner;
    MpcSigner mpcSigner;
};
