#include "TransactionListProvider.h"

#include "wallet/context/FeatureProviders.h"
#include "wallet/context/FeatureStore.h"
#include "wallet/context/RepositoryProviders.h"
#include "wallet/service/sdk/WalletDependencies.h"
#include "wallet/service/sdk/WalletEngine.h"

TransactionListProvider::TransactionListProvider(std::shared_ptr<const brindle::ProviderScope> scope,
    std::shared_ptr<ChainBean> chain, AccountBean account, Builder builder, QWidget* parent)
    : BrindleHandlerProviderWidget(
          scope, transactionListHandlerProvider(),
          [scope, chain, account](brindle::RebuildScheduler* scheduler) -> std::shared_ptr<TransactionListHandler> {
              return std::make_shared<TransactionListHandler>(
                  makeFeatureStore<TransactionList, TransactionListAction>(TransactionListInit(), scheduler), chain,
                  account, transactionHistoryRepositoryProvider());
          },
          std::move(builder), parent)
{
}
