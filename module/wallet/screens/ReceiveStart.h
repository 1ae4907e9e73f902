#pragma once
// The way into the receive page from the home and the records tab: the
// wallet's coins grouped into entries (a one-chain entry with the wallet's
// address there), the coin and network selection, then the receive page of
// the chosen address (with its asset when a coin was chosen). Ends quietly
// when nothing is chosen or the choice matches no address or asset.
#include "wallet/screenutils/WalletScreenPorts.h"
#include "wallet/service/ChainService.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class WalletHandler;

struct ReceiveStart {
    // `context` is the calling page; the flow stops when it goes. The wallet
    // handler belongs to the root page above it.
    static QCoro::Task<void> run(
        QPointer<QWidget> context, WalletScreenPorts ports, WalletHandler* wallet, ChainService* chains);
};
