#pragma once
// The result after a paid shop order: "支付成功" with the order number, a
// button to the order's detail page (over the order list when the shop gives
// one, else in this page's place) and two ways
// home (the close icon and "返回首页" pop every page above the first). Names:
// "paymentSuccess.close", ".orderId", ".viewOrder", ".home".
#include <QWidget>
#include <functional>

namespace finance {

class PaymentSuccessPage : public QWidget {
public:
    // The shop's order detail page for an order id; until the shop's pages
    // exist, a placeholder page stands in.
    using OrderDetailFactory = std::function<QWidget*(const QString& orderId)>;

    // The shop's list of orders, which the order's detail goes back to once
    // the order is paid (there is nothing left to buy on the way back).
    using OrderListFactory = std::function<QWidget*()>;

    explicit PaymentSuccessPage(QString orderId, OrderDetailFactory orderDetail = {}, QWidget* parent = nullptr);

    static QWidget* defaultOrderDetail(const QString& orderId);
    // With a list, "查看订单" leaves the home, the order list and the order's
    // detail on the navigator; without one the detail replaces this page.
    void setOrderList(OrderListFactory orderList) { orderList_ = std::move(orderList); }

private:
    QString orderId_;
    OrderDetailFactory orderDetail_;
    OrderListFactory orderList_;
};

} // namespace finance
