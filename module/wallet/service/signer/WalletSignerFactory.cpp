#include "wallet/service/signer/WalletSignerFactory.h"

WalletSigner& WalletSignerFactory::forContext(const SignContext& context)
{
    if (context.walletType == QLatin1String("mpc"))
        return mpcSigner;
    return eoaSigner;
}
