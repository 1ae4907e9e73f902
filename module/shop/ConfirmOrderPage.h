#pragma once
// The last step of buying: the order sheet pushes this page with the product,
// the chosen specification (empty when none), the delivery address and the
// quantity. It reloads them from the shop, asks the express fee, shows the
// buyer's balances per settlement currency and submits the order; on success
// it replaces itself with the payment step. Texts are fixed Chinese.
#include <QWidget>

namespace shop {

class ConfirmOrderPage : public QWidget {
public:
    ConfirmOrderPage(QString productId, QString productSpecsId, QString addressId, int quantity,
                     QWidget* parent = nullptr);
    ~ConfirmOrderPage() override;

    QString productId() const { return productId_; }
    QString productSpecsId() const { return productSpecsId_; }
    QString addressId() const { return addressId_; }
    int quantity() const { return quantity_; }

private:
    const QString productId_;
    const QString productSpecsId_;
    const QString addressId_;
    const int quantity_;
};

} // namespace shop
