#pragma once
// Adding a network by its node ("/add_chain", "添加RPC网络"), or editing one
// ("编辑RPC网络"): the fields "addChain.name", "addChain.rpcUrl",
// "addChain.chainId", "addChain.symbol" and "addChain.explorer", and the
// button "addChain.save". Saving shows the loading dialog while the node is
// asked, says why it refuses, and closes the page with true once stored.
#include "AddChainFlow.h"
#include "wallet/screenutils/WalletScreenPorts.h"

#include <QCoroTask>
#include <QWidget>

class AddChainPage : public QWidget {
    Q_OBJECT
public:
    AddChainPage(std::shared_ptr<ChainBean> editing, AddChainFlow::Services services, WalletScreenPorts ports,
        QWidget* parent = nullptr);

    AddChainForm form() const;

private:
    QCoro::Task<void> save();

    std::shared_ptr<ChainBean> editing_;
    AddChainFlow::Services services_;
    WalletScreenPorts ports_;
    QList<class Input*> fields_;
};
