#pragma once
// The wallet home's provider: its handler over the scope's account, chain and
// market services and the engine's balance service, static coins and back end.
// Screens below it read the handler with useWallet.
#include "wallet/context/home/WalletHandler.h"
#include "wallet/service/feature/BrindleHandlerProvider.h"

class WalletProvider : public brindle::BrindleHandlerProviderWidget<WalletHandler> {
public:
    WalletProvider(std::shared_ptr<const brindle::ProviderScope> scope, Builder builder, QWidget* parent = nullptr);
};
