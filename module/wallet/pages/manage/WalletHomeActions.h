#pragma once
// The wallet home's ways into the pages of this folder, for whatever screen
// offers them: send (the coin picker, then the transfer page), receive (the
// selection, then the receive page) and the settings (the home reloads its
// wallet when they close). Each runs from a tap and ends when its last page
// was opened or the user stopped.
#include "wallet/model/ChainBean.h"
#include "wallet/screens/WalletScreenPorts.h"

#include <QCoroTask>
#include <QPointer>
#include <functional>

class ChainService;
class WalletHandler;

struct WalletHomeActions {
    // The coin picker's networks: the wallet's, by their order, "all" (-1)
    // first; a network the catalogue lacks sorts last, or is left out.
    static QList<qint64> pickerChainIds(
        QList<qint64> ids, const std::function<std::shared_ptr<ChainBean>(qint64)>& chainOf, bool dropUnknown);

    static QCoro::Task<void> send(
        QPointer<QWidget> context, WalletHandler* handler, ChainService* chains, WalletScreenPorts ports);
    static QCoro::Task<void> receive(
        QPointer<QWidget> context, WalletHandler* handler, ChainService* chains, WalletScreenPorts ports);
    static QCoro::Task<void> settings(QPointer<QWidget> context, WalletHandler* handler, WalletScreenPorts ports);
};

// A row of three buttons, "发送" ("walletActions.send"), "接收"
// ("walletActions.receive") and "设置" ("walletActions.settings"), over the
// home's handler; `portsOf` finds the root app's ports from the row when tapped.
QWidget* walletActionsRow(
    WalletHandler* handler, ChainService* chains, std::function<WalletScreenPorts(QWidget* row)> portsOf);
