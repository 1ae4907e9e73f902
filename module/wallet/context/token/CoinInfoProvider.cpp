#include "CoinInfoProvider.h"

#include "wallet/context/FeatureProviders.h"
#include "wallet/context/RepositoryProviders.h"
#include "wallet/service/sdk/WalletDependencies.h"
#include "wallet/service/sdk/WalletEngine.h"

CoinInfoProvider::CoinInfoProvider(std::shared_ptr<const brindle::ProviderScope> scope,
    std::shared_ptr<AddressBean> address, std::optional<AssetBean> asset, Builder builder, QWidget* parent)
    : BrindleHandlerProviderWidget(
          scope, coinInfoHandlerProvider(),
          [scope, address, asset](brindle::RebuildScheduler* scheduler) -> std::shared_ptr<CoinInfoHandler> {
              return std::make_shared<CoinInfoHandler>(CoinInfoHandler::makeStore(scheduler), address, asset,
                  coinInfoRepositoryProvider(), chainServiceProvider(scope.get()));
          },
          std::move(builder), parent)
{
}
