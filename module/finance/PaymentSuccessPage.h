#pragma once
// The result after a paid shop order: "支付成功" with the order number, a
// button to the order's detail page (which replaces this page) and two ways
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

    explicit PaymentSuccessPage(QString orderId, OrderDetailFactory orderDetail = {}, QWidget* parent = nullptr);

    static QWidget* defaultOrderDetail(const QString& orderId);

private:
    QString orderId_;
    OrderDetailFactory orderDetail_;
};

} // namespace finance
