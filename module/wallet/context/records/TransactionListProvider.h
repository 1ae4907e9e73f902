#pragma once
// The home's records tab provider, for the home's chain and wallet.
// Screens below it read the handler with useTransactionList.
#include "wallet/context/records/TransactionListHandler.h"
#include "wallet/service/feature/BrindleHandlerProvider.h"

class TransactionListProvider : public brindle::BrindleHandlerProviderWidget<TransactionListHandler> {
public:
    TransactionListProvider(std::shared_ptr<const brindle::ProviderScope> scope, std::shared_ptr<ChainBean> chain,
        AccountBean account, Builder builder, QWidget* parent = nullptr);
};
