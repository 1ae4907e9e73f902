#pragma once
// The six core services the wallet's screens and handlers use, handed from
// the bootstrap to the wallet's root app, and the providers that read them
// inside it. The holder owns the account, address and market services it was
// made with; the chain, RPC and balance services are the engine's.
#include "wallet/service/feature/ProviderScope.h"

#include <memory>

class AccountService;
class AddressService;
class BalanceService;
class ChainService;
class ChainServiceAddressBalanceRefresher;
class MarketService;
class RpcService;

struct WalletDependencies {
    std::shared_ptr<AddressService> addressService;
    std::shared_ptr<AccountService> accountService;
    ChainService* chainService = nullptr;
    RpcService* rpcService = nullptr;
    std::shared_ptr<MarketService> marketService;
    BalanceService* balanceService = nullptr;
    // Kept alive for the address service.
    std::shared_ptr<ChainServiceAddressBalanceRefresher> refresher;
};

// "walletDependenciesProvider is not initialized." when read outside the wallet's root app.
const brindle::HandlerProvider<WalletDependencies>& walletDependenciesProvider();

// The services of the holder in the nearest scope; each fails as walletDependenciesProvider does.
AddressService& addressServiceProvider(const brindle::ProviderScope* scope);
AccountService& accountServiceProvider(const brindle::ProviderScope* scope);
ChainService& chainServiceProvider(const brindle::ProviderScope* scope);
RpcService& rpcServiceProvider(const brindle::ProviderScope* scope);
MarketService& marketServiceProvider(const brindle::ProviderScope* scope);
BalanceService& balanceServiceProvider(const brindle::ProviderScope* scope);
