#include "WalletManagerProvider.h"

#include "wallet/context/FeatureProviders.h"
#include "wallet/service/sdk/WalletDependencies.h"
#include "wallet/service/sdk/WalletEngine.h"

WalletManagerProvider::WalletManagerProvider(
    std::shared_ptr<const brindle::ProviderScope> scope, Builder builder, QWidget* parent)
    : BrindleHandlerProviderWidget(
          scope, walletManagerHandlerProvider(),
          [scope](brindle::RebuildScheduler* scheduler) -> std::shared_ptr<WalletManagerHandler> {
              AccountService& accounts = accountServiceProvider(scope.get());
              return std::make_shared<WalletManagerHandler>(
                  WalletManagerHandler::makeStore(accounts, scheduler), accounts, marketServiceProvider(scope.get()));
          },
          std::move(builder), parent)
{
}
