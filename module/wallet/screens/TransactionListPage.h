#pragma once
// The wallet root's records tab ("transactionList"): every stored
// transaction of the wallet on all its chains, newest first, one row per
// transaction ("transactionList.list"), pulled down to load again. A tap
// opens the transaction's detail. With no transaction once loaded, it invites
// a first deposit ("transactionList.deposit"), which starts the receive flow.
// Built from the records handler's state on every change. Main thread.
#include "wallet/context/records/TransactionListHandler.h"
#include "wallet/screenutils/PortsCheck.h"
#include "wallet/screenutils/WalletScreenPorts.h"

#include <QPointer>
#include <QWidget>

class ChainService;
class QListView;
class TranListModel;
class WalletHandler;

class TransactionListPage : public QWidget {
    Q_OBJECT
public:
    struct Ports {
        WalletScreenPorts screen;
        ChainService* chains = nullptr;
        WalletHandler* wallet = nullptr;
        // The ports the page calls without a fallback of its own, left empty.
        QStringList unwired() const
        {
            return PortsCheck().within("screen", screen.unwired())("chains", chains)("wallet", wallet).unwired();
        }
    };

    TransactionListPage(TransactionListHandler& handler, Ports ports, QWidget* parent = nullptr);

    TranListModel* model() const { return model_; }
    QListView* list() const { return list_; }
    void openRecord(int row);
    void deposit();

protected:
    void changeEvent(QEvent* event) override;

private:
    static QCoro::Task<void> depositFlow(QPointer<TransactionListPage> self);

    TransactionListHandler& handler_;

public:
    // What it was given, for the checks that the app wires every port it calls.
    const Ports& ports() const { return ports_; }

private:
    Ports ports_;
    TranListModel* model_ = nullptr;
    QListView* list_ = nullptr;
    QString locale_; // the language the page was drawn in
};
