#pragma once
// The buyer's sub-orders, page by page, filtered by delivery state (six
// tabs) and searched by one field the buyer chooses (five chips). A tapped
// sub-order opens the detail of its order. Texts are fixed Chinese. Names:
// "subOrders.back", ".tab<N>", ".chip<N>", ".search", ".searchClear",
// ".searchButton", ".spinner", ".list", ".empty".
#include "SubOrdersList.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QWidget>

class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;

namespace shop {

class OrderCardModel;

class MyOrderSubsPage : public QWidget {
public:
    explicit MyOrderSubsPage(QWidget* parent = nullptr);
    ~MyOrderSubsPage() override;

    const SubOrdersList& state() const { return list_; }
    OrderCardModel* model() const { return model_; }

    QCoro::Task<void> _loadList(bool refresh = false);
    void _onTabChanged(int tab);

private:
    QCoro::Task<void> _initAndLoad();
    QCoro::Task<void> _loadMore();
    // A new tab or search: page 1 of it, in place of what the old one showed.
    void changeFilter();
    void render();

    shell::EngineRef engine_;
    SubOrdersList list_;
    OrderCardModel* model_ = nullptr;
    QListView* view_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QLineEdit* search_ = nullptr;
    QPushButton* clear_ = nullptr;
    QList<QPushButton*> tabs_;
    QList<QPushButton*> chips_;
};

} // namespace shop
