#include "wallet/data/db/DaoManager.h"

DaoManager::DaoManager(const SensitiveDataCodec& codec, QString path)
    : database_(std::make_unique<WalletDatabase>(std::move(path), codec))
{
}

std::unique_ptr<DaoManager> DaoManager::create(const SensitiveDataCodec& codec, QString path)
{
    auto manager = std::make_unique<DaoManager>(codec, std::move(path));
    manager->init();
    return manager;
}

void DaoManager::init()
{
    // The first field decides: a second init fails before anything is replaced.
    if (accountDao_.isSet())
        accountDao_.set(nullptr);
    WalletDatabase& db = *database_;
    accountDao_.set(std::make_unique<AccountDao>(db));
    addressBookDao_.set(std::make_unique<AddressBookDao>(db));
    balanceDao_.set(std::make_unique<BalanceDao>(db));
    chainDao_.set(std::make_unique<ChainDao>(db));
    coingeckoDao_.set(std::make_unique<CoingeckoDao>(db));
    marketDao_.set(std::make_unique<MarketDao>(db));
    multiSignContractDao_.set(std::make_unique<MultiSignContractDao>(db));
    multiSignTransactionDao_.set(std::make_unique<MultiSignTransactionDao>(db));
    nftDao_.set(std::make_unique<NftDao>(db));
    tokenDao_.set(std::make_unique<TokenDao>(db));
    transactionDao_.set(std::make_unique<TransactionDao>(db));
    accountAddressDao_.set(std::make_unique<AccountAddressDao>(db));
    browserDao_.set(std::make_unique<BrowserDao>(db));
    browserWindowsDao_.set(std::make_unique<BrowserWindowsDao>(db));
}
