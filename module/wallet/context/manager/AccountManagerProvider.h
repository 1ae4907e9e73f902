#pragma once
// The provider of one wallet's management and security pages.
// Screens below it read the handler with useAccountManager.
#include "wallet/context/manager/AccountManagerHandler.h"
#include "wallet/service/feature/BrindleHandlerProvider.h"

class AccountManagerProvider : public brindle::BrindleHandlerProviderWidget<AccountManagerHandler> {
public:
    AccountManagerProvider(
        std::shared_ptr<const brindle::ProviderScope> scope, Builder builder, QWidget* parent = nullptr);
};
