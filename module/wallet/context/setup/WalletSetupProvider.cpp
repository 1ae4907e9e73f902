#include "WalletSetupProvider.h"

#include "wallet/context/FeatureProviders.h"
#include "wallet/service/sdk/WalletDependencies.h"
#include "wallet/service/sdk/WalletEngine.h"

WalletSetupProvider::WalletSetupProvider(
    std::shared_ptr<const brindle::ProviderScope> scope, Builder builder, QWidget* parent)
    : BrindleHandlerProviderWidget(
          scope, walletSetupHandlerProvider(),
          [scope](brindle::RebuildScheduler* scheduler) -> std::shared_ptr<WalletSetupHandler> {
              return std::make_shared<WalletSetupHandler>(WalletSetupHandler::makeStore(scheduler),
                  chainServiceProvider(scope.get()), addressServiceProvider(scope.get()),
                  accountServiceProvider(scope.get()), daoManager(), HandlerToast(WalletEngine::current().toast()));
          },
          std::move(builder), parent)
{
}
