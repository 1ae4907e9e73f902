#pragma once
// The create and import pages' provider: one setup handler over the scope's
// chain, address and account services.
// Screens below it read the handler with useWalletSetup.
#include "wallet/context/setup/WalletSetupHandler.h"
#include "wallet/service/feature/BrindleHandlerProvider.h"

class WalletSetupProvider : public brindle::BrindleHandlerProviderWidget<WalletSetupHandler> {
public:
    WalletSetupProvider(
        std::shared_ptr<const brindle::ProviderScope> scope, Builder builder, QWidget* parent = nullptr);
};
