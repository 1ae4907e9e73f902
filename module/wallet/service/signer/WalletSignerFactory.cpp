#include "wallet/service/signer/WalletSignerFactory.h"

WalletSigner& WalletSignerFactory::forContext(const SignContext& context)
{
    // Threshold-key ("mpc") wallets cannot be made while that feature is off.
    Q_UNUSED(context);
    return eoaSigner;
}
