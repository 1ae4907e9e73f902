#include "WalletTransferProvider.h"

#include "wallet/context/FeatureProviders.h"
#include "wallet/service/sdk/WalletDependencies.h"
#include "wallet/service/sdk/WalletEngine.h"

WalletTransferProvider::WalletTransferProvider(std::shared_ptr<const brindle::ProviderScope> scope,
    std::shared_ptr<ChainBean> chain, std::optional<AssetBean> asset, std::shared_ptr<AddressBean> address,
    Builder builder, QWidget* parent)
    : BrindleHandlerProviderWidget(
          scope, walletTransferHandlerProvider(),
          [scope, chain, asset, address](
              brindle::RebuildScheduler* scheduler) -> std::shared_ptr<WalletTransferHandler> {
              return std::make_shared<WalletTransferHandler>(WalletTransferHandler::makeStore(asset, scheduler), chain,
                  address, accountServiceProvider(scope.get()), rpcServiceProvider(scope.get()), daoManager(),
                  HandlerToast(WalletEngine::current().toast()));
          },
          std::move(builder), parent)
{
}
