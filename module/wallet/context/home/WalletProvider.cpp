#include "WalletProvider.h"

#include "wallet/context/FeatureProviders.h"
#include "wallet/data/statictable/StaticTableService.h"
#include "wallet/service/sdk/WalletDependencies.h"
#include "wallet/service/sdk/WalletEngine.h"

WalletProvider::WalletProvider(std::shared_ptr<const brindle::ProviderScope> scope, Builder builder, QWidget* parent)
    : BrindleHandlerProviderWidget(
          scope, walletHandlerProvider(),
          [scope](brindle::RebuildScheduler* scheduler) -> std::shared_ptr<WalletHandler> {
              WalletHandler::Ports ports { accountServiceProvider(scope.get()), chainServiceProvider(scope.get()),
                  marketServiceProvider(scope.get()), balanceService(),
                  [] { return staticTableService().coinCatalog(); }, &WalletEngine::current().api() };
              return std::make_shared<WalletHandler>(WalletHandler::makeStore(scheduler), ports);
          },
          std::move(builder), parent)
{
}
