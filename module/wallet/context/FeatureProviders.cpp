#include "FeatureProviders.h"

// The providers are constant objects, the same for every engine; what they
// hold lives in the scopes of each engine's root app.

const brindle::HandlerProvider<WalletHandler>& walletHandlerProvider()
{
    static const brindle::HandlerProvider<WalletHandler> provider(QStringLiteral("walletHandlerProvider"));
    return provider;
}

const brindle::HandlerProvider<WalletSetupHandler>& walletSetupHandlerProvider()
{
    static const brindle::HandlerProvider<WalletSetupHandler> provider(QStringLiteral("walletSetupHandlerProvider"));
    return provider;
}

const brindle::HandlerProvider<WalletTransferHandler>& walletTransferHandlerProvider()
{
    static const brindle::HandlerProvider<WalletTransferHandler> provider(
        QStringLiteral("walletTransferHandlerProvider"));
    return provider;
}

const brindle::HandlerProvider<TokenListHandler>& tokenListHandlerProvider()
{
    static const brindle::HandlerProvider<TokenListHandler> provider(QStringLiteral("tokenListHandlerProvider"));
    return provider;
}

const brindle::HandlerProvider<CoinInfoHandler>& coinInfoHandlerProvider()
{
    static const brindle::HandlerProvider<CoinInfoHandler> provider(QStringLiteral("coinInfoHandlerProvider"));
    return provider;
}

const brindle::HandlerProvider<TransactionListHandler>& transactionListHandlerProvider()
{
    static const brindle::HandlerProvider<TransactionListHandler> provider(
        QStringLiteral("transactionListHandlerProvider"));
    return provider;
}

const brindle::HandlerProvider<WalletManagerHandler>& walletManagerHandlerProvider()
{
    static const brindle::HandlerProvider<WalletManagerHandler> provider(
        QStringLiteral("walletManagerHandlerProvider"));
    return provider;
}

const brindle::HandlerProvider<AccountManagerHandler>& accountManagerHandlerProvider()
{
    static const brindle::HandlerProvider<AccountManagerHandler> provider(
        QStringLiteral("accountManagerHandlerProvider"));
    return provider;
}

const brindle::HandlerProvider<ChainManagerHandler>& chainManagerHandlerProvider()
{
    static const brindle::HandlerProvider<ChainManagerHandler> provider(QStringLiteral("chainManagerHandlerProvider"));
    return provider;
}

const brindle::HandlerProvider<DappBrowserHandler>& dappBrowserHandlerProvider()
{
    static const brindle::HandlerProvider<DappBrowserHandler> provider(QStringLiteral("dappBrowserHandlerProvider"));
    return provider;
}
