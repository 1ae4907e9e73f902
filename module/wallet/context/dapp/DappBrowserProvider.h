#pragma once
// One dapp browser page's provider: the page at `url`, connected to `chain`
// for `account`'s `address`.
// Screens below it read the handler with useDappBrowser. A page that keeps
// its web view for its life asks for no rebuilds (rebuildsPage false): it
// redraws what changed itself.
#include "wallet/context/dapp/DappBrowserHandler.h"
#include "wallet/service/feature/BrindleHandlerProvider.h"

class DappBrowserProvider : public brindle::BrindleHandlerProviderWidget<DappBrowserHandler> {
public:
    DappBrowserProvider(std::shared_ptr<const brindle::ProviderScope> scope, QString url,
        std::shared_ptr<ChainBean> chain, AccountBean account, std::shared_ptr<AddressBean> address, Builder builder,
        bool rebuildsPage = true, QWidget* parent = nullptr);
};
