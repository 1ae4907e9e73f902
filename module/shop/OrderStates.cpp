#include "OrderStates.h"

#include "shell/AppStrings.h"
#include "shop/generated/order_states_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace shop {
namespace {

const QJsonObject& table()
{
    static const QJsonObject data = QJsonDocument::fromJson(QByteArray(kOrderStatesJson)).object();
    return data;
}

// The row of `list` whose "code" is the status; the row without a code otherwise.
QJsonObject byCode(const char* list, qint64 status)
{
    QJsonObject fallback;
    for (const QJsonValue& row : table().value(QLatin1String(list)).toArray()) {
        const QJsonValue code = row.toObject().value(QStringLiteral("code"));
        if (code.isNull())
            fallback = row.toObject();
        else if (code.toInteger() == status)
            return row.toObject();
    }
    return fallback;
}

// The table names its texts by their keys in the app's texts.
QString text(const QJsonObject& row, const char* field)
{
    return shell::S().text(row.value(QLatin1String(field)).toString());
}

} // namespace

OrderStates::ListState OrderStates::listState(qint64 expressStatus)
{
    if (expressStatus == 0)
        return listState(1); // not yet handed to the courier: awaiting shipment
    const QJsonObject row = byCode("orderListStates", expressStatus);
    return { text(row, "text"), row.value(QStringLiteral("color")).toString() };
}

OrderStates::DetailState OrderStates::detailState(qint64 expressStatus)
{
    const QJsonObject row = byCode("detailStates", expressStatus);
    const QString bar = row.value(QStringLiteral("bar")).toString();
    return { text(row, "text"), row.value(QStringLiteral("icon")).toString(),
        row.value(QStringLiteral("color")).toString(),
        bar == QLatin1String("apply")        ? Bar::apply
            : bar == QLatin1String("cancel") ? Bar::cancel
                                             : Bar::none };
}

QString OrderStates::subOrderColor(qint64 expressStatus)
{
    QString fallback;
    for (const QJsonValue& row : table().value(QStringLiteral("subOrderColors")).toArray()) {
        const QJsonValue codes = row.toObject().value(QStringLiteral("codes"));
        if (codes.isNull()) {
            fallback = row.toObject().value(QStringLiteral("color")).toString();
            continue;
        }
        for (const QJsonValue& code : codes.toArray()) {
            if (code.toInteger() == expressStatus)
                return row.toObject().value(QStringLiteral("color")).toString();
        }
    }
    return fallback;
}

QList<OrderStates::SubOrderTab> OrderStates::subOrderTabs()
{
    QList<SubOrderTab> out;
    for (const QJsonValue& row : table().value(QStringLiteral("subOrderTabs")).toArray()) {
        const QJsonValue status = row.toObject().value(QStringLiteral("expressStatus"));
        out.append(
            { text(row.toObject(), "label"), status.isNull() ? std::nullopt : std::optional<int>(status.toInt()) });
    }
    return out;
}

QList<OrderStates::SearchField> OrderStates::subOrderSearchFields()
{
    QList<SearchField> out;
    for (const QJsonValue& row : table().value(QStringLiteral("subOrderSearchFields")).toArray())
        out.append({ text(row.toObject(), "label"), row.toObject().value(QStringLiteral("key")).toString() });
    return out;
}

QList<OrderStates::RefundType> OrderStates::refundTypes()
{
    QList<RefundType> out;
    for (const QJsonValue& row : table().value(QStringLiteral("refundTypes")).toArray())
        out.append({ row.toObject().value(QStringLiteral("type")).toInt(), text(row.toObject(), "label") });
    return out;
}

} // namespace shop
