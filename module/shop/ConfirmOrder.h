#pragma once
// What the order confirmation knows and decides, without widgets: the
// reloaded product, variant and address, the express fee, the buyer's
// balances and the settlement currency; the amounts (in hundredths) and the
// bodies of the express-fee and order requests. Main thread only.
#include "Address.h"
#include "Product.h"
#include "api/ApiService.h"
#include "base/Decimal.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <optional>

namespace shop {

class ConfirmOrder {
public:
    ConfirmOrder(QString productId, QString productSpecsId, QString addressId, int quantity);

    const QString productId;
    const QString productSpecsId;
    const QString addressId;
    const int quantity;

    std::optional<Product> product;
    std::optional<ProductSpec> selectedSpec;
    std::optional<Address> address;
    std::optional<QJsonObject> prepareData;
    QString selectedCurrency = QStringLiteral("USDT");
    QMap<QString, QString> balances;
    bool loading = true;
    // A step of the load got no answer, or the product or the balances could
    // not be read: the page says so and offers to load again instead of
    // pricing the order at 0 or showing balances of 0.00.
    bool loadFailed = false;
    bool submitting = false;

    // The loaded product ("data" of the detail reply): picks the variant
    // and the first supported currency. Throws ShopJson::TypeError.
    void applyProduct(const QJsonObject& data);
    void applyAddress(const QJsonObject& data);
    // The finance user record: the four balances shown on the chips.
    void applyBalances(const QJsonObject& userInfo);
    // A tapped chip; false when the code is not one the product takes.
    bool selectCurrency(const QString& code);

    bool hasCurrencyConfig() const { return product && !product->supportedCurrencies.isEmpty(); }
    // The price of one piece in the selected currency, 0 without a variant.
    double unitPrice() const;
    // Each amount is rounded to hundredths once, from the exact decimals the
    // server wrote: the product amount is the exact unit price times the
    // quantity, the total the exact product amount plus the exact fee.
    qint64 unitPriceCents() const;
    qint64 productAmountCents() const;
    qint64 expressFeeCents() const;
    qint64 totalCents() const;
    // "USDT 12.50" with currencies, "¥12.50" without.
    QString formatAmount(qint64 cents) const;
    // The chip's balance of a code, "0.00" when none came.
    QString balanceOf(const QString& code) const { return balances.value(code, QStringLiteral("0.00")); }
    // What the product card shows of the variant ("默认规格" when it has no text).
    QString specText() const;
    QString pictureUrl() const;

    // district, street and the detail line, without separators.
    QString deliveryLine() const;
    QJsonObject prepareBody(const QString& buyerOrderId) const;
    shellapi::ApiService::TolvanaOrder orderRequest(const QString& buyerOrderId) const;

    // A balance member as the chips show it: "12.3" -> "12.30", missing or
    // zero -> "0.00", a text that is no number as it came.
    static QString balanceText(const QJsonValue& value);
    // Milliseconds since the epoch followed by 1000 plus the microseconds
    // within the millisecond: always ends in 1000..1999.
    static QString buyerOrderId(qint64 msecsSinceEpoch, int micros);
    static QString newBuyerOrderId();

    // The order number of the next order request. An order request that got
    // no answer may have been booked all the same, so its number is asked
    // again until the shop answers it: the shop books one order per number.
    // Paying in another currency is another order, with a number of its own.
    QString orderNumberToSubmit();
    // The shop answered the order request (booked or refused it).
    void orderAnswered() { unansweredOrderNumber_.clear(); }

    // The created order's hand-over to the payment step.
    struct Created {
        QString orderId;
        QString amount; // exact decimal text, "0" when none came
        QString tradeNo;
        QString payUrl; // where the order is paid ("payUrl", else "pay_url"), empty when none came
    };
    static Created createdOf(const QJsonObject& data);

private:
    QString unansweredOrderNumber_;
    QString unansweredCurrency_; // what that order is paid in
    base::Decimal productAmount() const;
    base::Decimal expressFee() const;
};

} // namespace shop
