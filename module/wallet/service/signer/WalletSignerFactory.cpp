#include "wallet/service/signer/WalletSignerFactory.h"

WalletSigner& WalletSignerFactory::forContext(const SignContext&)
{
    // Threshold-key signing is switched off in this app: every wallet signs
    // with its own key, whatever type its context names.
    return eoaSigner;
}
