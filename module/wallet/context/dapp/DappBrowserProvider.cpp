#include "DappBrowserProvider.h"

#include "wallet/context/FeatureProviders.h"
#include "wallet/service/ChainService.h"
#include "wallet/service/sdk/WalletDependencies.h"
#include "wallet/service/sdk/WalletEngine.h"

DappBrowserProvider::DappBrowserProvider(std::shared_ptr<const brindle::ProviderScope> scope, QString url,
    std::shared_ptr<ChainBean> chain, AccountBean account, std::shared_ptr<AddressBean> address, Builder builder,
    bool rebuildsPage, QWidget* parent)
    : BrindleHandlerProviderWidget(
          scope, dappBrowserHandlerProvider(),
          [scope, url, chain, account, address, rebuildsPage](
              brindle::RebuildScheduler* scheduler) -> std::shared_ptr<DappBrowserHandler> {
              ChainService* chains = &chainServiceProvider(scope.get());
              return std::make_shared<DappBrowserHandler>(
                  DappBrowserHandler::makeStore(url, chain, rebuildsPage ? scheduler : nullptr),
                  [chains] { return chains->ChainList(); }, account, address);
          },
          std::move(builder), parent)
{
}
