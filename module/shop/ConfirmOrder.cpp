#include "ConfirmOrder.h"

#include "ShopJson.h"
#include "ShopMoney.h"
#include "base/Decimal.h"
#include "os/JsonRead.h"
#include "shell/AppStrings.h"

#include <QJsonArray>
#include <algorithm>
#include <chrono>

namespace shop {

ConfirmOrder::ConfirmOrder(QString productId, QString productSpecsId, QString addressId, int quantity)
    : productId(std::move(productId))
    , productSpecsId(std::move(productSpecsId))
    , addressId(std::move(addressId))
    , quantity(qMax(1, quantity))
{
}

void ConfirmOrder::applyProduct(const QJsonObject& data)
{
    product = Product::fromJson(data);
    selectedSpec.reset();
    for (const ProductSpec& spec : product->productSpecsList.value_or(QList<ProductSpec>())) {
        if (spec.id == productSpecsId) {
            selectedSpec = spec;
            break;
        }
    }
    if (!product->supportedCurrencies.isEmpty())
        selectedCurrency = product->supportedCurrencies.first();
}

void ConfirmOrder::applyAddress(const QJsonObject& data)
{
    address = Address::fromJson(data);
}

void ConfirmOrder::applyBalances(const QJsonObject& userInfo)
{
    QMap<QString, QString> next;
    next.insert(QStringLiteral("USDT"), balanceText(userInfo.value(QStringLiteral("usdt_amount"))));
    next.insert(QStringLiteral("KWO"), balanceText(userInfo.value(QStringLiteral("kwo_amount"))));
    next.insert(QStringLiteral("USD"), balanceText(userInfo.value(QStringLiteral("usd_amount"))));
    next.insert(QStringLiteral("HKD"), balanceText(userInfo.value(QStringLiteral("hkd_amount"))));
    balances = next;
}

bool ConfirmOrder::selectCurrency(const QString& code)
{
    if (!hasCurrencyConfig() || !product->supportedCurrencies.contains(code))
        return false;
    selectedCurrency = code;
    return true;
}

double ConfirmOrder::unitPrice() const
{
    if (!selectedSpec)
        return 0;
    if (hasCurrencyConfig())
        return selectedSpec->priceForCurrency(selectedCurrency);
    return selectedSpec->settlementPrice.value_or(selectedSpec->price);
}

qint64 ConfirmOrder::unitPriceCents() const
{
    return ShopMoney::cents(unitPrice());
}

base::Decimal ConfirmOrder::productAmount() const
{
    // The decimal the server wrote, times the quantity, exactly: 1.994 x 5 is
    // 9.97, where the rounded unit price would give 9.95.
    return ShopMoney::exact(QJsonValue(unitPrice())) * base::Decimal(quantity);
}

base::Decimal ConfirmOrder::expressFee() const
{
    if (!prepareData)
        return {};
    return ShopMoney::exact(prepareData->value(QStringLiteral("expressFee")));
}

qint64 ConfirmOrder::productAmountCents() const
{
    return ShopMoney::roundedCents(productAmount());
}

qint64 ConfirmOrder::expressFeeCents() const
{
    return ShopMoney::roundedCents(expressFee());
}

qint64 ConfirmOrder::totalCents() const
{
    return ShopMoney::roundedCents(productAmount() + expressFee());
}

QString ConfirmOrder::formatAmount(qint64 cents) const
{
    if (hasCurrencyConfig())
        return selectedCurrency + QLatin1Char(' ') + ShopMoney::fixed(cents);
    return QStringLiteral("¥") + ShopMoney::fixed(cents);
}

QString ConfirmOrder::specText() const
{
    if (!selectedSpec)
        return {};
    if (selectedSpec->properties && !selectedSpec->properties->isEmpty())
        return *selectedSpec->properties;
    if (selectedSpec->name && !selectedSpec->name->isEmpty())
        return *selectedSpec->name;
    return shell::S().text(QStringLiteral("shop.order.defaultSpec"));
}

QString ConfirmOrder::pictureUrl() const
{
    if (selectedSpec && selectedSpec->imageUrl)
        return *selectedSpec->imageUrl;
    if (product && !product->fileList.isEmpty())
        return product->fileList.first().displayUrl();
    return {};
}

QString ConfirmOrder::deliveryLine() const
{
    if (!address)
        return {};
    return address->district + address->street + address->address;
}

QJsonObject ConfirmOrder::prepareBody(const QString& buyerOrderId) const
{
    QJsonObject body { { QStringLiteral("ignorePrice"), true }, { QStringLiteral("buyerOrderId"), buyerOrderId },
        { QStringLiteral("orderSubList"),
            QJsonArray { QJsonObject {
                { QStringLiteral("quantity"), quantity }, { QStringLiteral("productSpecsId"), productSpecsId } } } } };
    if (address) {
        body.insert(QStringLiteral("contactName"), address->contactName);
        body.insert(QStringLiteral("phone"), address->phone);
        body.insert(QStringLiteral("province"), address->province);
        body.insert(QStringLiteral("city"), address->city);
        body.insert(QStringLiteral("address"), deliveryLine());
        const auto put = [&](const char* key, const std::optional<qint64>& id) {
            if (id)
                body.insert(QLatin1String(key), *id);
        };
        put("pingkuProvinceId", address->pingkuProvinceId);
        put("pingkuCityId", address->pingkuCityId);
        put("pingkuDistrictId", address->pingkuDistrictId);
        put("pingkuCommunityId", address->pingkuCommunityId);
    }
    return body;
}

shellapi::ApiService::TolvanaOrder ConfirmOrder::orderRequest(const QString& buyerOrderId) const
{
    shellapi::ApiService::TolvanaOrder order;
    order.buyerOrderId = buyerOrderId;
    order.currency = selectedCurrency;
    order.orderSubList = QJsonArray { QJsonObject {
        { QStringLiteral("quantity"), quantity }, { QStringLiteral("productSpecsId"), productSpecsId } } };
    if (address) {
        order.contactName = address->contactName;
        order.phone = address->phone;
        order.province = address->province;
        order.city = address->city;
        order.address = deliveryLine();
        order.pingkuProvinceId = address->pingkuProvinceId;
        order.pingkuCityId = address->pingkuCityId;
        order.pingkuDistrictId = address->pingkuDistrictId;
        order.pingkuCommunityId = address->pingkuCommunityId;
    }
    return order;
}

QString ConfirmOrder::balanceText(const QJsonValue& value)
{
    const QString text = JsonRead::text(value).value_or(QString());
    if (text.isEmpty() || text == QLatin1String("0") || text == QLatin1String("0.0") || text == QLatin1String("0.00"))
        return QStringLiteral("0.00");
    // Two decimals from the decimal text itself (halves away from zero), so
    // that no binary rounding creeps in.
    const std::optional<base::Decimal> amount = base::Decimal::parse(text);
    return amount ? amount->toFixed(2, base::Decimal::Rounding::HalfAwayFromZero) : text;
}

QString ConfirmOrder::buyerOrderId(qint64 msecsSinceEpoch, int micros)
{
    return QString::number(msecsSinceEpoch) + QString::number(1000 + qBound(0, micros, 999));
}

QString ConfirmOrder::newBuyerOrderId()
{
    // The shop books one order per number: two asked for within the same
    // microsecond (or after the clock stepped back) still get two numbers.
    static qint64 last = 0;
    const qint64 clock
        = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
              .count();
    const qint64 now = std::max(clock, last + 1);
    last = now;
    return buyerOrderId(now / 1000, int(now % 1000));
}

QString ConfirmOrder::orderNumberToSubmit()
{
    if (unansweredOrderNumber_.isEmpty() || unansweredCurrency_ != selectedCurrency) {
        unansweredOrderNumber_ = newBuyerOrderId();
        unansweredCurrency_ = selectedCurrency;
    }
    return unansweredOrderNumber_;
}

ConfirmOrder::Created ConfirmOrder::createdOf(const QJsonObject& data)
{
    Created created;
    created.orderId = JsonRead::text(data.value(QStringLiteral("orderId"))).value_or(QString());
    created.amount = ShopMoney::decimalText(data.value(QStringLiteral("usdtAmount")));
    if (created.amount.isEmpty())
        created.amount = QStringLiteral("0");
    created.tradeNo = JsonRead::text(data.value(QStringLiteral("tradeNo"))).value_or(QString());
    created.payUrl
        = JsonRead::firstText(data, { QStringLiteral("payUrl"), QStringLiteral("pay_url") }).value_or(QString());
    return created;
}

} // namespace shop
