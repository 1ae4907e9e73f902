#pragma once
// Picks the signer of a wallet. Every wallet of this app holds its own key
// ("eoa"), so the key signer answers for all of them; the threshold-key
// signer exists for wallets of type "mpc", which cannot be made while that
// feature is off. Lives in the chain service for the engine's lifetime.
#include "wallet/service/signer/EoaSigner.h"
#include "wallet/service/signer/MpcSigner.h"

class WalletSignerFactory {
public:
    // mpcBaseUrl: the wallet back end's base URL, where the threshold signer would talk.
    explicit WalletSignerFactory(RpcService& rpcService, QString mpcBaseUrl = {})
        : eoaSigner(rpcService), mpcSigner(MpcApi(std::move(mpcBaseUrl)))
    {
    }

    WalletSigner& forContext(const SignContext& context);

    EoaSigner eoaSigner;
    MpcSigner mpcSigner;
};
