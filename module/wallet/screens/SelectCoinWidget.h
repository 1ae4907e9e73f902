#pragma once
// The coin picker of the transfer flow ("/select_coin"): the bar
// "选择转账币种" over the coin list of the given chain ids and coins, 15
// points from the sides; the list closes the picker with the chosen coin.
#include "shell/TranslatedPage.h"
#include "wallet/screens/SelectCoinList.h"

class SelectCoinWidget : public shell::TranslatedPage<QWidget> {
    Q_OBJECT
public:
    // `selectedIndex`: the position of the current chain id among the ids, −1 when absent.
    SelectCoinWidget(QList<qint64> chainIds, QList<SelectCoinModel::Coin> coins, int selectedIndex,
        SelectCoinList::ChainLookup chainOf, QWidget* parent = nullptr);

    SelectCoinList* coinList() const { return list_; }
    int selectedIndex() const { return selectedIndex_; }

protected:
    void retranslate() override;

private:
    QList<qint64> chainIds_;
    QList<SelectCoinModel::Coin> coins_;
    int selectedIndex_;
    SelectCoinList::ChainLookup chainOf_;
    QWidget* content_ = nullptr;
    SelectCoinList* list_ = nullptr;
};
