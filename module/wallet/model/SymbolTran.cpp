#include "wallet/model/SymbolTran.h"

#include "wallet/core/WalletCoreError.h"

#include <QJsonArray>

SymbolTran SymbolTran::fromJson(const QJsonObject& json)
{
    SymbolTran t;
    if (!json.contains(QStringLiteral("list")))
        return t;
    QList<SymbolTranResult> entries;
    for (const QJsonValue& v : json.value(QStringLiteral("list")).toArray()) {
        if (!v.isObject())
            throw WalletCoreError(QStringLiteral("transaction list entry is not an object"));
        entries.append(SymbolTranResult::fromJson(v.toObject()));
    }
    t.result = entries;
    return t;
}

QJsonObject SymbolTran::toJson() const
{
    QJsonObject json { { QStringLiteral("status"), QJsonValue::Null },
        { QStringLiteral("message"), QJsonValue::Null } };
    if (result) {
        QJsonArray list;
        for (const SymbolTranResult& r : *result)
            list.append(r.toJson());
        json.insert(QStringLiteral("result"), list);
    }
    return json;
}
