#pragma once
// The payment step between a shop order and its detail page: draws what
// TolvanaPaymentFlow knows (creating, pending with the query count and the
// last result, success, failure or error), lets the user refresh, copy the
// payment link, pay again after a failure, or leave (the back arrow asks
// first; "返回订单" does not). On success the page waits 500 ms and, if it is
// still shown, is replaced by PaymentSuccessPage. Texts are fixed Chinese.
// Names: "payment.back", ".amount", ".currency", ".orderId", ".tradeNoRow",
// ".tradeNo", ".statusLine", ".countLine", ".lastLine", ".link", ".refresh",
// ".caption", ".errorTitle", ".errorMessage", ".retry", ".backToOrder";
// the cancel dialog "cancelPay.continue", "cancelPay.confirm".
#include "PaymentSuccessPage.h"
#include "TolvanaPaymentFlow.h"
#include "os/Timer.h"

#include <QCoroTask>
#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace finance {

class TolvanaPaymentPage : public QWidget {
public:
    // amount: the order's amount as an exact decimal text.
    TolvanaPaymentPage(QString orderId, QString usdtAmount, QString currency = QStringLiteral("USDT"),
        PaymentSuccessPage::OrderDetailFactory orderDetail = {}, QWidget* parent = nullptr);
    ~TolvanaPaymentPage() override;

    TolvanaPaymentFlow& flow() { return *flow_; }
    // Handed to the success page (PaymentSuccessPage::setOrderList).
    void setOrderList(PaymentSuccessPage::OrderListFactory orderList) { orderList_ = std::move(orderList); }
    // The back arrow: the "取消支付" dialog; true when the user confirmed and the page closed.
    QCoro::Task<bool> _showCancelDialog();
    void _copyPayUrl();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void _onPaymentSuccess();
    void leave();

    std::unique_ptr<TolvanaPaymentFlow> flow_;
    PaymentSuccessPage::OrderDetailFactory orderDetail_;
    PaymentSuccessPage::OrderListFactory orderList_;
    Timer handover_;
    bool started_ = false;
    QStackedLayout* views_ = nullptr;
    QLabel* tradeNo_ = nullptr;
    QWidget* tradeNoRow_ = nullptr;
    QLabel* statusLine_ = nullptr;
    QLabel* countLine_ = nullptr;
    QLabel* lastLine_ = nullptr;
    QWidget* link_ = nullptr;
    QLabel* linkText_ = nullptr;
    QLabel* caption_ = nullptr;
    QLabel* errorTitle_ = nullptr;
    QLabel* errorMessage_ = nullptr;
};

} // namespace finance
