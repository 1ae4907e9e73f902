#pragma once
// The wallet home's flash-swap and cross-chain tab: the bridge page once the
// wallet has both a chain and an account, else a page titled "闪兑&跨链"
// asking to choose them first ("swap.none").
#include <QWidget>
#include <functional>

class WalletHandler;

class SwapPage : public QWidget {
public:
    // makeBridgePage: the bridge page over the same handler.
    SwapPage(WalletHandler* walletHandler, const std::function<QWidget*()>& makeBridgePage, QWidget* parent = nullptr);
};
