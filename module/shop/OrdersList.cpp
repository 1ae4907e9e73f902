#include "OrdersList.h"

#include "ShopJson.h"
#include "shell/AppStrings.h"

#include <QJsonArray>

namespace shop {

const QList<OrdersList::Tab>& OrdersList::tabs()
{
    static const QList<Tab> list { { shell::S().text(QStringLiteral("shop.common.all")), std::nullopt },
        { shell::S().text(QStringLiteral("shop.orders.paid")), 2 },
        { shell::S().text(QStringLiteral("shop.orders.payFailed")), 3 } };
    return list;
}

bool OrdersList::tryAsBuyerOrderId(const QString& search, const shellapi::ApiReply& reply)
{
    if (search.isEmpty() || !reply.ok)
        return false;
    const QJsonValue code = reply.body.value(QStringLiteral("code"));
    if (!code.isDouble() || code.toDouble() != 0)
        return false;
    return reply.body.value(QStringLiteral("data")).toObject().value(QStringLiteral("list")).toArray().isEmpty();
}

std::optional<int> OrdersList::apply(const ShopPager::Ticket& ticket, const shellapi::ApiReply& reply, QString* failure)
{
    if (!pager.current(ticket))
        return std::nullopt;
    const std::optional<QJsonObject> data = ShopPager::pageData(reply);
    if (!data) {
        if (failure)
            *failure = reply.ok ? reply.body.value(QStringLiteral("msg")).toString() : reply.error;
        pager.finish(ticket, false);
        return std::nullopt;
    }
    QList<Order> page;
    try {
        const ShopJson j(*data);
        for (const QJsonValue& element : j.list("list").value_or(QJsonArray()))
            page.append(Order::fromJson(ShopJson::object(element, "list")));
    } catch (const ShopJson::TypeError& error) {
        if (failure)
            *failure = QString::fromUtf8(error.what());
        pager.finish(ticket, false);
        return std::nullopt;
    }
    if (ticket.refresh)
        orders = page;
    else
        orders.append(page);
    pager.finishPage(ticket, *data, int(page.size()));
    return int(page.size());
}

OrderCard OrdersList::cardOf(const Order& order)
{
    OrderCard card;
    card.header = shell::S().text(QStringLiteral("shop.orders.orderNo")) + order.id;
    card.chipText = order.statusText;
    card.chipColor = Order::_parseColor(order.statusColor);
    card.chipTint = 12;
    card.picture = order.productImage;
    card.name
        = order.productName.isEmpty() ? shell::S().text(QStringLiteral("shop.orders.goodsLoading")) : order.productName;
    card.details = { order.productSpecsName, order.timeText() };
    card.trailing = QStringLiteral("x%1").arg(order.quantity);
    card.footerLeft = shell::S().text(QStringLiteral("shop.orders.amount"));
    card.footerRight = order.amountText();
    card.footerAmount = true;
    card.openId = order.id;
    return card;
}

} // namespace shop
