#pragma once
// The transfer page's provider: sends from `address` on `chain`; its first
// state carries the route's asset.
// Screens below it read the handler with useWalletTransfer.
#include "wallet/context/transfer/WalletTransferHandler.h"
#include "wallet/service/feature/BrindleHandlerProvider.h"

class WalletTransferProvider : public brindle::BrindleHandlerProviderWidget<WalletTransferHandler> {
public:
    WalletTransferProvider(std::shared_ptr<const brindle::ProviderScope> scope, std::shared_ptr<ChainBean> chain,
        std::optional<AssetBean> asset, std::shared_ptr<AddressBean> address, Builder builder,
        QWidget* parent = nullptr);
};
