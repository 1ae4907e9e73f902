#pragma once
// The network list's provider.
// Screens below it read the handler with useChainManager.
#include "wallet/context/manager/ChainManagerHandler.h"
#include "wallet/service/feature/BrindleHandlerProvider.h"

class ChainManagerProvider : public brindle::BrindleHandlerProviderWidget<ChainManagerHandler> {
public:
    ChainManagerProvider(
        std::shared_ptr<const brindle::ProviderScope> scope, Builder builder, QWidget* parent = nullptr);
};
