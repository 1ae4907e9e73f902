#include "AccountManagerProvider.h"

#include "wallet/context/FeatureProviders.h"
#include "wallet/service/sdk/WalletDependencies.h"
#include "wallet/service/sdk/WalletEngine.h"

AccountManagerProvider::AccountManagerProvider(
    std::shared_ptr<const brindle::ProviderScope> scope, Builder builder, QWidget* parent)
    : BrindleHandlerProviderWidget(
          scope, accountManagerHandlerProvider(),
          [scope](brindle::RebuildScheduler* scheduler) -> std::shared_ptr<AccountManagerHandler> {
              return std::make_shared<AccountManagerHandler>(AccountManagerHandler::makeStore(scheduler),
                  accountServiceProvider(scope.get()), HandlerToast(WalletEngine::current().toast()));
          },
          std::move(builder), parent)
{
}
