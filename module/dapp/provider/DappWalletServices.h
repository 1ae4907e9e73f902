#pragma once
// The dispatcher's wallet from the wallet's own services: the chain service
// (catalogue, signing, tokens), the RPC service (fees), the account service
// (signing keys) and a browser's handler (its chain). Every call runs in the
// engine the services belong to, as the page's requests arrive outside it.
#include "dapp/provider/DAppFun.h"

#include <memory>

class AccountService;
class ChainService;
class DappBrowserHandler;
class RpcService;

namespace brindle {
class ProviderScope;
}

std::shared_ptr<DappWallet> makeDappWallet(
    const brindle::ProviderScope* scope, std::shared_ptr<DappBrowserHandler> handler);
