#pragma once
// The coin page's provider: the history of `asset` (or none) on `address`.
// Screens below it read the handler with useCoinInfo.
#include "wallet/context/token/CoinInfoHandler.h"
#include "wallet/service/feature/BrindleHandlerProvider.h"

class CoinInfoProvider : public brindle::BrindleHandlerProviderWidget<CoinInfoHandler> {
public:
    CoinInfoProvider(std::shared_ptr<const brindle::ProviderScope> scope, std::shared_ptr<AddressBean> address,
        std::optional<AssetBean> asset, Builder builder, QWidget* parent = nullptr);
};
