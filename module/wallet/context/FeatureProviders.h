#pragma once
// The handler providers of the wallet's features and their hooks: a screen
// below a feature's provider component reads that feature's handler; read
// anywhere else, the provider fails with "<name> is not initialized.".
#include "wallet/service/feature/ProviderScope.h"

class AccountManagerHandler;
class ChainManagerHandler;
class CoinInfoHandler;
class DappBrowserHandler;
class TokenListHandler;
class TransactionListHandler;
class WalletHandler;
class WalletManagerHandler;
class WalletSetupHandler;
class WalletTransferHandler;

const brindle::HandlerProvider<WalletHandler>& walletHandlerProvider();
const brindle::HandlerProvider<WalletSetupHandler>& walletSetupHandlerProvider();
const brindle::HandlerProvider<WalletTransferHandler>& walletTransferHandlerProvider();
const brindle::HandlerProvider<TokenListHandler>& tokenListHandlerProvider();
const brindle::HandlerProvider<CoinInfoHandler>& coinInfoHandlerProvider();
const brindle::HandlerProvider<TransactionListHandler>& transactionListHandlerProvider();
const brindle::HandlerProvider<WalletManagerHandler>& walletManagerHandlerProvider();
const brindle::HandlerProvider<AccountManagerHandler>& accountManagerHandlerProvider();
const brindle::HandlerProvider<ChainManagerHandler>& chainManagerHandlerProvider();
const brindle::HandlerProvider<DappBrowserHandler>& dappBrowserHandlerProvider();

inline WalletHandler& useWallet(const brindle::ProviderScope* scope)
{
    return brindle::readHandler(scope, walletHandlerProvider());
}
inline WalletSetupHandler& useWalletSetup(const brindle::ProviderScope* scope)
{
    return brindle::readHandler(scope, walletSetupHandlerProvider());
}
inline WalletTransferHandler& useWalletTransfer(const brindle::ProviderScope* scope)
{
    return brindle::readHandler(scope, walletTransferHandlerProvider());
}
inline TokenListHandler& useTokenList(const brindle::ProviderScope* scope)
{
    return brindle::readHandler(scope, tokenListHandlerProvider());
}
inline CoinInfoHandler& useCoinInfo(const brindle::ProviderScope* scope)
{
    return brindle::readHandler(scope, coinInfoHandlerProvider());
}
inline TransactionListHandler& useTransactionList(const brindle::ProviderScope* scope)
{
    return brindle::readHandler(scope, transactionListHandlerProvider());
}
inline WalletManagerHandler& useWalletManager(const brindle::ProviderScope* scope)
{
    return brindle::readHandler(scope, walletManagerHandlerProvider());
}
inline AccountManagerHandler& useAccountManager(const brindle::ProviderScope* scope)
{
    return brindle::readHandler(scope, accountManagerHandlerProvider());
}
inline ChainManagerHandler& useChainManager(const brindle::ProviderScope* scope)
{
    return brindle::readHandler(scope, chainManagerHandlerProvider());
}
inline DappBrowserHandler& useDappBrowser(const brindle::ProviderScope* scope)
{
    return brindle::readHandler(scope, dappBrowserHandlerProvider());
}
