#pragma once
// The last step of buying: the order sheet pushes this page with the product,
// the chosen variant (empty when none), the delivery address and the
// quantity. It reloads them from the shop, asks the express fee, shows the
// buyer's balances per settlement currency and submits the order; on success
// it replaces itself with the payment step, so going back from payment does
// not return here. A second tap while an order is being created sends
// nothing. Texts are fixed Chinese; addresses and phone numbers are never
// logged. Names: "confirm.back", ".spinner", ".addressEmpty", ".contactName",
// ".phone", ".fullAddress", ".picture", ".productName", ".specText",
// ".unitPrice", ".quantity", ".productAmount", ".expressFee", ".total",
// ".currency.<code>", ".paySubtitle", ".pay", ".payAmount"; a failed load
// shows the shop's failed page ("status.message", "status.button").
#include "ConfirmOrder.h"
#include "finance/PaymentSuccessPage.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QWidget>

class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace shop {

class ConfirmOrderPage : public QWidget {
public:
    ConfirmOrderPage(
        QString productId, QString productSpecsId, QString addressId, int quantity, QWidget* parent = nullptr);
    ~ConfirmOrderPage() override;

    QString productId() const { return state_.productId; }
    QString productSpecsId() const { return state_.productSpecsId; }
    QString addressId() const { return state_.addressId; }
    int quantity() const { return state_.quantity; }
    const ConfirmOrder& state() const { return state_; }

    // The order detail the payment step opens after a successful payment.
    void setOrderDetailFactory(finance::PaymentSuccessPage::OrderDetailFactory factory)
    {
        orderDetail_ = std::move(factory);
    }

    QCoro::Task<void> _submitOrder();

private:
    QCoro::Task<void> _loadData();
    // Each false when the page went while it ran; throws when its reply
    // did not come or could not be read.
    QCoro::Task<bool> _preSubmitOrder();
    QCoro::Task<bool> loadBalances();
    QCoro::Task<void> _submitTolvanaOrder();
    void render();
    QWidget* _buildAddressSection(QWidget* parent);
    QWidget* _buildProductSection(QWidget* parent);
    QWidget* _buildPaymentSection(QWidget* parent);
    void renderSubmitButton();

    shell::EngineRef engine_;
    ConfirmOrder state_;
    finance::PaymentSuccessPage::OrderDetailFactory orderDetail_;
    QStackedWidget* stack_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QPushButton* pay_ = nullptr;
    QWidget* payBar_ = nullptr;
};

} // namespace shop
