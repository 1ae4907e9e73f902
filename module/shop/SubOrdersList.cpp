#include "SubOrdersList.h"

#include "OrderStates.h"
#include "ShopJson.h"
#include "os/JsonRead.h"
#include "shell/AppStrings.h"

#include <QDateTime>
#include <QJsonArray>

namespace shop {
shellapi::ApiService::SubOrderFilter SubOrdersList::filter(const QString& searchText) const
{
    shellapi::ApiService::SubOrderFilter f;
    f.expressStatus = OrderStates::subOrderTabs().value(tab).expressStatus;
    const QString text = searchText.trimmed();
    if (text.isEmpty())
        return f;
    if (searchKey == QLatin1String("productName"))
        f.productName = text;
    else if (searchKey == QLatin1String("orderId"))
        f.orderId = text;
    else if (searchKey == QLatin1String("id"))
        f.id = text;
    else if (searchKey == QLatin1String("phone"))
        f.phone = text;
    else if (searchKey == QLatin1String("contactName"))
        f.contactName = text;
    return f;
}

std::optional<int> SubOrdersList::apply(const ShopPager::Ticket& ticket, const shellapi::ApiReply& reply)
{
    if (!pager.current(ticket))
        return std::nullopt;
    const std::optional<QJsonObject> data = ShopPager::pageData(reply);
    if (!data) {
        pager.finish(ticket, false);
        return std::nullopt;
    }
    QList<QJsonObject> page;
    for (const QJsonValue& element : data->value(QStringLiteral("list")).toArray()) {
        if (element.isObject())
            page.append(element.toObject());
    }
    if (ticket.refresh)
        entries = page;
    else
        entries.append(page);
    pager.finishPage(ticket, *data, int(page.size()));
    return int(page.size());
}

OrderCard SubOrdersList::cardOf(const QJsonObject& entry)
{
    const auto text = [&entry](const char* key, const QString& fallback = {}) {
        const QJsonValue v = entry.value(QLatin1String(key));
        return v.isUndefined() || v.isNull() ? fallback : JsonRead::text(v).value_or(QString());
    };
    OrderCard card;
    card.header = shell::S().text(QStringLiteral("shop.orders.subOrder")) + text("id");
    card.chipText = text("expressStatusString", shell::S().text(QStringLiteral("shop.orders.unknown")));
    card.chipColor
        = QColor(OrderStates::subOrderColor(JsonRead::int64(entry.value(QStringLiteral("expressStatus"))).value_or(0)));
    card.chipTint = 14;
    card.picture = text("productImage");
    card.name = text("productName", shell::S().text(QStringLiteral("shop.orders.productGone")));
    card.details = { text("productSpecsName") + QStringLiteral("  x")
        + QString::number(JsonRead::int64(entry.value(QStringLiteral("quantity"))).value_or(0)) };
    card.footerLeft = shell::S().text(QStringLiteral("shop.orders.order")) + text("orderId");
    const QJsonValue created = entry.value(QStringLiteral("createTime"));
    if (created.isDouble())
        card.footerRight = QDateTime::fromMSecsSinceEpoch(created.toInteger())
                               .toLocalTime()
                               .toString(QStringLiteral("yyyy/MM/dd HH:mm"));
    card.openId = text("orderId");
    return card;
}

} // namespace shop
