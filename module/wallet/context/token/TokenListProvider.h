#pragma once
// The token list page's provider for one chain and one wallet.
// Screens below it read the handler with useTokenList.
#include "wallet/context/token/TokenListHandler.h"
#include "wallet/service/feature/BrindleHandlerProvider.h"

class TokenListProvider : public brindle::BrindleHandlerProviderWidget<TokenListHandler> {
public:
    TokenListProvider(std::shared_ptr<const brindle::ProviderScope> scope, std::shared_ptr<ChainBean> chain,
        AccountBean account, Builder builder, QWidget* parent = nullptr);
};
