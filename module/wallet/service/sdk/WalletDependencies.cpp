#include "wallet/service/sdk/WalletDependencies.h"

const brindle::HandlerProvider<WalletDependencies>& walletDependenciesProvider()
{
    // A constant: providers are immutable descriptions, their values live in scopes.
    static const brindle::HandlerProvider<WalletDependencies> provider(QStringLiteral("walletDependenciesProvider"),
        QStringLiteral(" Override it with the wallet's services in the enclosing provider scope."));
    return provider;
}

AddressService& addressServiceProvider(const brindle::ProviderScope* scope)
{
    return *brindle::readHandler(scope, walletDependenciesProvider()).addressService;
}

AccountService& accountServiceProvider(const brindle::ProviderScope* scope)
{
    return *brindle::readHandler(scope, walletDependenciesProvider()).accountService;
}

ChainService& chainServiceProvider(const brindle::ProviderScope* scope)
{
    return *brindle::readHandler(scope, walletDependenciesProvider()).chainService;
}

RpcService& rpcServiceProvider(const brindle::ProviderScope* scope)
{
    return *brindle::readHandler(scope, walletDependenciesProvider()).rpcService;
}

MarketService& marketServiceProvider(const brindle::ProviderScope* scope)
{
    return *brindle::readHandler(scope, walletDependenciesProvider()).marketService;
}

BalanceService& balanceServiceProvider(const brindle::ProviderScope* scope)
{
    return *brindle::readHandler(scope, walletDependenciesProvider()).balanceService;
}
