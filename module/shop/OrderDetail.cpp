#include "OrderDetail.h"

#include "Order.h"
#include "ShopJson.h"
#include "ShopMoney.h"
#include "kit/Palette.h"
#include "os/JsonRead.h"
#include "shell/AppStrings.h"

#include <QDateTime>
#include <QJsonDocument>

namespace shop {
namespace {

bool absent(const QJsonValue& v)
{
    return v.isUndefined() || v.isNull();
}

// A whole number, else the fallback (an unreadable status counts as unknown).
qint64 whole(const QJsonValue& v, qint64 fallback, qint64 unreadable)
{
    return absent(v) ? fallback : JsonRead::int64(v).value_or(unreadable);
}

QString localTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

qint64 OrderDetail::_orderStatus() const
{
    return order ? whole(order->value(QStringLiteral("status")), 1, -1) : 1;
}

QJsonObject OrderDetail::firstSubOrder() const
{
    const QList<QJsonObject> subs = subOrders();
    return subs.isEmpty() ? QJsonObject() : subs.first();
}

QList<QJsonObject> OrderDetail::subOrders() const
{
    QList<QJsonObject> out;
    if (!order)
        return out;
    for (const QJsonValue& v : order->value(QStringLiteral("orderSubList")).toArray())
        out.append(v.toObject());
    return out;
}

QString OrderDetail::subOrderId() const
{
    return JsonRead::text(firstSubOrder(), "id").value_or(QString());
}

qint64 OrderDetail::_expressStatus() const
{
    // A state that is no whole number reads as one the table does not know.
    return whole(firstSubOrder().value(QStringLiteral("expressStatus")), 0, -1);
}

QString OrderDetail::_expressStatusString() const
{
    const QString own = JsonRead::text(firstSubOrder(), "expressStatusString").value_or(QString());
    return own.isEmpty() ? OrderStates::detailState(_expressStatus()).text : own;
}

QString OrderDetail::_statusText() const
{
    return _orderStatus() == 1 ? shell::S().text(QStringLiteral("shop.order.awaitingPayment")) : _expressStatusString();
}

QString OrderDetail::_getStatusDesc() const
{
    return _orderStatus() == 1 ? shell::S().text(QStringLiteral("shop.order.payHint"))
                               : shell::S().text(QStringLiteral("shop.order.currentStatus")) + _expressStatusString();
}

OrderStates::DetailState OrderDetail::headerState() const
{
    if (_orderStatus() == 1)
        return { shell::S().text(QStringLiteral("shop.order.awaitingPayment")), QStringLiteral("payment"),
            palette::css(palette::shop::orange), OrderStates::Bar::none };
    return OrderStates::detailState(_expressStatus());
}

OrderDetail::Express OrderDetail::express() const
{
    Express e;
    const QJsonObject sub = firstSubOrder();
    e.number = JsonRead::text(sub, "expressNumber").value_or(QString());
    if (e.number.isEmpty())
        e.number = JsonRead::text(sub, "expressNo").value_or(QString());
    e.company = JsonRead::text(sub, "expressCompany").value_or(QString());
    std::optional<QJsonObject> info = _parseExpressInfo(sub.value(QStringLiteral("expressInfo")));
    if (!info)
        info = _parseExpressInfo(sub.value(QStringLiteral("expressInfoEntity")));
    if (info) {
        if (const auto body = _parseExpressInfo(info->value(QStringLiteral("showapi_res_body")))) {
            for (const QJsonValue& v : body->value(QStringLiteral("data")).toArray()) {
                if (!v.isObject())
                    continue;
                const QJsonObject entry = v.toObject();
                const QJsonValue time = absent(entry.value(QStringLiteral("time")))
                    ? entry.value(QStringLiteral("datetime"))
                    : entry.value(QStringLiteral("time"));
                QString context = JsonRead::text(entry, "context").value_or(QString());
                if (absent(entry.value(QStringLiteral("context"))))
                    context = JsonRead::text(entry, "remark").value_or(QString());
                e.trace.append({ _formatExpressTraceTime(time), context });
            }
        }
    }
    return e;
}

qint64 OrderDetail::totalPayCents() const
{
    return order ? ShopMoney::cents(order->value(QStringLiteral("totalPay"))).value_or(0) : 0;
}

qint64 OrderDetail::expressFeeCents() const
{
    return order ? ShopMoney::cents(order->value(QStringLiteral("expressFee"))).value_or(0) : 0;
}

std::optional<OrderDetail::PayChannel> OrderDetail::payChannel() const
{
    if (!order)
        return std::nullopt;
    const QString channel = JsonRead::text(*order, "payChannel").value_or(QString());
    const QJsonValue amount = order->value(QStringLiteral("payChannelAmount"));
    const QString currency = JsonRead::text(*order, "payChannelCurrency").value_or(QString());
    if (channel.isEmpty() || absent(amount) || currency.isEmpty())
        return std::nullopt;
    const QString amountText = JsonRead::text(amount).value_or(QString());
    bool number = false;
    amountText.toDouble(&number);
    const auto cents = ShopMoney::cents(amount.isDouble() ? amount : QJsonValue(amountText));
    return PayChannel { channel,
        currency + QLatin1Char(' ') + (number && cents ? ShopMoney::fixed(*cents) : amountText) };
}

QString OrderDetail::orderTimeText() const
{
    return order ? orderTime(order->value(QStringLiteral("createTime"))) : QString();
}

QString OrderDetail::orderTime(const QJsonValue& value)
{
    if (!value.isDouble() && !value.isString())
        return {};
    const QDateTime time = Order::timeOf(value);
    if (!time.isValid())
        return shell::S().text(QStringLiteral("shop.orders.unknown"));
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool OrderDetail::showsAddress() const
{
    return order
        && (!JsonRead::text(*order, "contactName").value_or(QString()).isEmpty()
            || !JsonRead::text(*order, "phone").value_or(QString()).isEmpty());
}

QString OrderDetail::addressLine() const
{
    return order ? JsonRead::text(*order, "province").value_or(QString())
            + JsonRead::text(*order, "city").value_or(QString()) + JsonRead::text(*order, "address").value_or(QString())
                 : QString();
}

std::optional<QJsonObject> OrderDetail::_parseExpressInfo(const QJsonValue& value)
{
    if (value.isObject())
        return value.toObject();
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text.isEmpty() || text == QLatin1String("null"))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

bool OrderDetail::_hasExpressTrace(const QJsonObject& subOrder)
{
    for (const char* key : { "expressInfo", "expressInfoEntity" }) {
        const auto info = _parseExpressInfo(subOrder.value(QLatin1String(key)));
        if (!info)
            continue;
        const auto body = _parseExpressInfo(info->value(QStringLiteral("showapi_res_body")));
        if (body && body->value(QStringLiteral("data")).isArray()
            && !body->value(QStringLiteral("data")).toArray().isEmpty())
            return true;
    }
    return false;
}

QString OrderDetail::_formatExpressTraceTime(const QJsonValue& value)
{
    const QString text = JsonRead::text(value).value_or(QString()).trimmed();
    if (text.isEmpty())
        return {};
    if (text.contains(QLatin1Char('-')) && text.contains(QLatin1Char(':')))
        return text;
    bool ok = false;
    const qint64 stamp = text.toLongLong(&ok);
    // Seconds below 10^12, milliseconds above; what is neither a moment after
    // 1970 nor before the year 10000 is shown as the carrier wrote it.
    constexpr qint64 kSecondsBelow = 1000000000000LL;
    constexpr qint64 kLastMs = 253402300799999LL; // 9999-12-31 23:59:59.999 UTC
    if (!ok || stamp < 0)
        return text;
    const qint64 ms = stamp > kSecondsBelow ? stamp : stamp * 1000;
    if (ms > kLastMs)
        return text;
    return localTime(ms);
}

QJsonObject OrderDetail::_mergeExpressInfoFromOrderSubList(
    const QJsonObject& order, const QString& orderId, const QJsonObject& subListReply)
{
    const QJsonArray subs = order.value(QStringLiteral("orderSubList")).toArray();
    if (subs.isEmpty() || !subs.first().isObject())
        return order;
    QJsonObject first = subs.first().toObject();
    if (_hasExpressTrace(first))
        return order;
    const QJsonValue code = subListReply.value(QStringLiteral("code"));
    const QJsonValue data = subListReply.value(QStringLiteral("data"));
    if (!code.isDouble() || code.toDouble() != 0 || !data.isObject()
        || !data.toObject().value(QStringLiteral("list")).isArray())
        return order;
    const QString firstId = JsonRead::text(first, "id").value_or(QString());
    // An id matches only an id: two missing ones are no match.
    const auto same = [](const QString& a, const QString& b) { return !a.isEmpty() && a == b; };
    std::optional<QJsonObject> match;
    for (const QJsonValue& v : data.toObject().value(QStringLiteral("list")).toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject entry = v.toObject();
        if (same(JsonRead::text(entry, "orderId").value_or(QString()), orderId)
            || same(JsonRead::text(entry, "id").value_or(QString()), firstId)) {
            match = entry;
            break;
        }
    }
    if (!match)
        return order;
    if (absent(first.value(QStringLiteral("expressInfo")))
        && !absent(match->value(QStringLiteral("expressInfoEntity"))))
        first.insert(QStringLiteral("expressInfo"), match->value(QStringLiteral("expressInfoEntity")));
    const auto ownOr = [&](const char* own, const char* theirs) {
        const QJsonValue mine = first.value(QLatin1String(own));
        first.insert(QLatin1String(own), absent(mine) ? match->value(QLatin1String(theirs)) : mine);
    };
    ownOr("expressCompany", "expressCompany");
    ownOr("expressNumber", "expressNumber");
    ownOr("expressNo", "expressNumber");
    QJsonArray merged = subs;
    merged[0] = first;
    QJsonObject out = order;
    out.insert(QStringLiteral("orderSubList"), merged);
    return out;
}

} // namespace shop
