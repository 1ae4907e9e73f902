#pragma once
// The repositories the feature providers read: a new one on each read, over
// the engine's wallet database and chain catalogue. Inside an engine only.
#include <memory>

class AddressBookRepository;
class CoinInfoRepository;
class TokenListRepository;
class TransactionHistoryRepository;

std::shared_ptr<AddressBookRepository> addressBookRepositoryProvider();
std::shared_ptr<TokenListRepository> tokenListRepositoryProvider();
std::shared_ptr<TransactionHistoryRepository> transactionHistoryRepositoryProvider();
std::shared_ptr<CoinInfoRepository> coinInfoRepositoryProvider();
