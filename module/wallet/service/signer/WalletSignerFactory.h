#pragma once
// Picks the signer of a wallet. Every wallet of this app holds its own key
// ("eoa"), so the key signer answers for all of them. Lives in the chain
// service for the engine's lifetime.
#include "wallet/service/signer/EoaSigner.h"

class WalletSignerFactory {
public:
    explicit WalletSignerFactory(RpcService& rpcService) : eoaSigner(rpcService) {}

    WalletSigner& forContext(const SignContext& context);

    EoaSigner eoaSigner;
};
