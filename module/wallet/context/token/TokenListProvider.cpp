#include "TokenListProvider.h"

#include "wallet/context/FeatureProviders.h"
#include "wallet/context/RepositoryProviders.h"
#include "wallet/service/sdk/WalletDependencies.h"
#include "wallet/service/sdk/WalletEngine.h"

TokenListProvider::TokenListProvider(std::shared_ptr<const brindle::ProviderScope> scope,
    std::shared_ptr<ChainBean> chain, AccountBean account, Builder builder, QWidget* parent)
    : BrindleHandlerProviderWidget(
          scope, tokenListHandlerProvider(),
          [scope, chain, account](brindle::RebuildScheduler* scheduler) -> std::shared_ptr<TokenListHandler> {
              return std::make_shared<TokenListHandler>(TokenListHandler::makeStore(scheduler), chain, account,
                  tokenListRepositoryProvider(), chainServiceProvider(scope.get()), rpcServiceProvider(scope.get()),
                  HandlerToast(WalletEngine::current().toast()));
          },
          std::move(builder), parent)
{
}
