#pragma once
// The wallet list ("/wallet_manager", "选择钱包"): one card per wallet
// ("walletManager.list") with its name (the row part "title" opens its
// wallet page), its value, one address and "复制" (the part "action"); the
// selected wallet's card is marked. A tap elsewhere on a card closes the
// list with that wallet. "添加钱包" ("walletManager.add") creates or imports
// one. The back arrow closes with the selected wallet while it is listed.
#include "wallet/model/ChainBean.h"
#include "wallet/screenutils/WalletScreenPorts.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>

class QListView;
class QStandardItemModel;
class WalletManagerHandler;

class WalletManagerPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 110;
    using ChainLookup = std::function<std::shared_ptr<ChainBean>(qint64 cId)>;

    WalletManagerPage(std::shared_ptr<WalletManagerHandler> handler, std::shared_ptr<ChainBean> filter,
        WalletScreenPorts ports, ChainLookup chainOf, QWidget* parent = nullptr);

    // Where the list starts: scrolled to its end when the selected wallet
    // lies below the rows the box shows, else at the top.
    static int initialScroll(int selectedIndex, int count, int boxHeight);

    QListView* list() const { return list_; }

private:
    QCoro::Task<void> openWallet(int row);
    QCoro::Task<void> addWallet();
    void leave();

    std::shared_ptr<WalletManagerHandler> handler_;
    std::shared_ptr<ChainBean> filter_;
    WalletScreenPorts ports_;
    ChainLookup chainOf_;
    QStandardItemModel* model_ = nullptr;
    QListView* list_ = nullptr;
};
