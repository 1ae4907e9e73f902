#pragma once
// The wallet list's provider; its first state is the account service's list.
// Screens below it read the handler with useWalletManager.
#include "wallet/context/manager/WalletManagerHandler.h"
#include "wallet/service/feature/BrindleHandlerProvider.h"

class WalletManagerProvider : public brindle::BrindleHandlerProviderWidget<WalletManagerHandler> {
public:
    WalletManagerProvider(
        std::shared_ptr<const brindle::ProviderScope> scope, Builder builder, QWidget* parent = nullptr);
};
