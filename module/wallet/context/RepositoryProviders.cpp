#include "wallet/context/RepositoryProviders.h"

#include "wallet/context/addressbook/AddressBookRepository.h"
#include "wallet/context/records/TransactionHistoryRepository.h"
#include "wallet/context/token/CoinInfoHandler.h"
#include "wallet/context/token/TokenListHandler.h"
#include "wallet/service/sdk/WalletEngine.h"

std::shared_ptr<AddressBookRepository> addressBookRepositoryProvider()
{
    return std::make_shared<DefaultAddressBookRepository>(daoManager());
}

std::shared_ptr<TokenListRepository> tokenListRepositoryProvider()
{
    return std::make_shared<DefaultTokenListRepository>(
        DaoTokenListDataSource(daoManager()), ChainServiceTokenIconUrlResolver(chainService()));
}

std::shared_ptr<TransactionHistoryRepository> transactionHistoryRepositoryProvider()
{
    return std::make_shared<DefaultTransactionHistoryRepository>(
        daoManager(), std::make_shared<GlobalTransactionChainMetadataLookup>(chainService()));
}

std::shared_ptr<CoinInfoRepository> coinInfoRepositoryProvider()
{
    return std::make_shared<DefaultCoinInfoRepository>(
        GlobalCoinInfoChainLookup(chainService()), ChainBeanCoinInfoTransactionLoader(daoManager()));
}
