#include "Order.h"

#include "OrderStates.h"
#include "ShopJson.h"
#include "ShopMoney.h"
#include "kit/Palette.h"
#include "os/JsonRead.h"
#include "shell/AppStrings.h"

#include <QColor>

namespace shop {

Order Order::fromJson(const QJsonObject& json)
{
    const ShopJson j(json);
    Order order;
    order.id = j.idText("id").value_or(QString());
    order.amount = j.real("totalPay").value_or(j.real("totalAmount", 0.0));
    std::optional<QJsonObject> first;
    if (const auto subs = j.list("orderSubList"); subs && !subs->isEmpty())
        first = ShopJson::object(subs->first(), "orderSubList");
    const ShopJson sub(first.value_or(QJsonObject()));
    order.productName = sub.text("productName", {});
    order.productImage = sub.text("productImage", {});
    order.productSpecsName = sub.text("productSpecsName", {});
    order.quantity = first ? sub.integer("quantity", 0) : j.integer("totalQuantity", 0);
    const qint64 expressStatus = sub.integer("expressStatus", 0);
    const QJsonValue status = json.value(QStringLiteral("status"));
    if (status.isUndefined() || status.isNull() || (status.isDouble() && status.toDouble() == 1.0)) {
        order.statusText = shell::S().text(QStringLiteral("shop.order.awaitingPayment"));
        order.statusColor = palette::css(palette::shop::orange);
    } else {
        const OrderStates::ListState state = OrderStates::listState(expressStatus);
        order.statusText = state.text;
        order.statusColor = state.color;
    }
    order.createTime = timeOf(json.value(QStringLiteral("createTime")));
    return order;
}

QString Order::amountText() const
{
    return QStringLiteral("¥") + ShopMoney::fixed(ShopMoney::cents(amount));
}

QString Order::timeText() const
{
    if (!createTime.isValid())
        return shell::S().text(QStringLiteral("shop.orders.unknown"));
    return createTime.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm"));
}

QDateTime Order::timeOf(const QJsonValue& value)
{
    if (const auto ms = JsonRead::int64(value))
        return QDateTime::fromMSecsSinceEpoch(*ms).toLocalTime();
    if (value.isString()) {
        const QDateTime parsed = QDateTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs);
        if (parsed.isValid())
            return parsed.toLocalTime();
    }
    // Not known: no time at all, never the moment the order was read.
    return {};
}

QColor Order::_parseColor(const QString& text)
{
    QString hex = text;
    hex.replace(hex.indexOf(QLatin1Char('#')), hex.contains(QLatin1Char('#')) ? 1 : 0, QStringLiteral("FF"));
    bool ok = false;
    const quint64 argb = hex.toULongLong(&ok, 16);
    if (!ok || argb > 0xFFFFFFFFull)
        return palette::shop::grey;
    return QColor::fromRgba(QRgb(argb));
}

} // namespace shop
