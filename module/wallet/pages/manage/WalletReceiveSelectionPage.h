#pragma once
// The receive flow's first page ("/receive_select_coin_chain", "收款"): the
// tab "按币种" lists the wallet's coins; a coin on one chain closes the page
// with it, a coin on several chains asks for the network first. The tab
// "按网络" lists the wallet's addresses by network and closes with the one
// tapped. Tabs "receiveSelect.tab0" and "receiveSelect.tab1".
#include "wallet/model/AccountBean.h"
#include "wallet/model/ChainBean.h"
#include "wallet/model/MutilChainAssetBean.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>

class QStackedWidget;

class WalletReceiveSelectionPage : public QWidget {
    Q_OBJECT
public:
    using ChainLookup = std::function<std::shared_ptr<ChainBean>(qint64 cId)>;

    WalletReceiveSelectionPage(QList<std::shared_ptr<MutilChainAssetBean>> entries, AccountBean account,
        ChainLookup chainOf, QWidget* parent = nullptr);

    // One entry per chain of a coin, each with the wallet's address there.
    static QList<std::shared_ptr<MutilChainAssetBean>> perChain(
        const MutilChainAssetBean& entry, const AccountBean& account, const ChainLookup& chainOf);
    void showTab(int index);

private:
    QCoro::Task<void> pick(std::shared_ptr<MutilChainAssetBean> entry);

    AccountBean account_;
    ChainLookup chainOf_;
    QStackedWidget* tabs_ = nullptr;
    QList<QWidget*> tabButtons_;
};
