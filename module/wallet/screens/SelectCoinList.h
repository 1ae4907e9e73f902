#pragma once
// The coin list of the coin pickers: a search box ("selectCoin.search", hint
// "代币名称或者合约地址"), a row of chain chips when chain ids are given
// ("selectCoin.chip<i>", −1 is "全部" and starts selected) and the coins on
// the selected chain whose name contains the search text
// ("selectCoin.list"). A tap on a coin calls the selection callback, or
// without one closes the route with the coin (a shared MutilChainAssetBean).
#include "wallet/lists/SelectCoinModel.h"
#include "wallet/model/ChainBean.h"

#include <QWidget>
#include <functional>

class QLineEdit;
class QListView;
class QPushButton;

class SelectCoinList : public QWidget {
    Q_OBJECT
public:
    using ChainLookup = std::function<std::shared_ptr<ChainBean>(qint64 cId)>;

    SelectCoinList(QList<qint64> chainIds, QList<SelectCoinModel::Coin> coins, ChainLookup chainOf,
        std::function<void(SelectCoinModel::Coin)> onSelect = {}, QWidget* parent = nullptr);

    SelectCoinModel* model() const { return model_; }
    QListView* list() const { return list_; }
    qint64 selectedChain() const { return selected_; }

private:
    void select(qint64 cId);
    void styleChips();

    QList<qint64> chainIds_;
    ChainLookup chainOf_;
    std::function<void(SelectCoinModel::Coin)> onSelect_;
    SelectCoinModel* model_ = nullptr;
    QListView* list_ = nullptr;
    QLineEdit* search_ = nullptr;
    QList<QPushButton*> chips_;
    qint64 selected_ = -1;
};
