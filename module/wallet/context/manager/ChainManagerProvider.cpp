#include "ChainManagerProvider.h"

#include "wallet/context/FeatureProviders.h"
#include "wallet/service/sdk/WalletDependencies.h"
#include "wallet/service/sdk/WalletEngine.h"

ChainManagerProvider::ChainManagerProvider(
    std::shared_ptr<const brindle::ProviderScope> scope, Builder builder, QWidget* parent)
    : BrindleHandlerProviderWidget(
          scope, chainManagerHandlerProvider(),
          [scope](brindle::RebuildScheduler* scheduler) -> std::shared_ptr<ChainManagerHandler> {
              return std::make_shared<ChainManagerHandler>(
                  ChainManagerHandler::makeStore(scheduler), chainServiceProvider(scope.get()));
          },
          std::move(builder), parent)
{
}
