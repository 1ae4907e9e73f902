#pragma once
// The buyer's shop orders, page by page (30 a page, more as the list nears
// its end), filtered by payment state ("全部", "已支付", "支付失败"), with a
// search by order number that is tried as the buyer's order number when no
// order has it. A tapped order opens its detail; the list reloads when that
// closes. The title bar opens the sub-orders view. Texts are fixed Chinese.
// Names: "orders.back", ".subOrders", ".tab<N>", ".search", ".searchClear",
// ".spinner", ".list", ".empty".
#include "OrdersList.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QWidget>

class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;

namespace shop {

class OrderCardModel;

class MyOrdersPage : public QWidget {
public:
    explicit MyOrdersPage(QWidget* parent = nullptr);
    ~MyOrdersPage() override;

    const OrdersList& state() const { return list_; }
    OrderCardModel* model() const { return model_; }

    QCoro::Task<void> _loadOrders(bool refresh = false);
    QCoro::Task<void> _onRefresh();
    void _onTabChanged(int tab);
    void _onSearch();

private:
    QCoro::Task<void> _initAndLoadOrders();
    QCoro::Task<void> _loadMore();
    // A new tab or search: page 1 of it, in place of what the old one showed.
    void changeFilter();
    QCoro::Task<void> openOrder(QString orderId);
    void render();

    shell::EngineRef engine_;
    OrdersList list_;
    OrderCardModel* model_ = nullptr;
    QListView* view_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QLineEdit* search_ = nullptr;
    QPushButton* clear_ = nullptr;
    QList<QPushButton*> tabs_;
};

} // namespace shop
