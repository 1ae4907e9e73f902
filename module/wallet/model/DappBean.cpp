#include "wallet/model/DappBean.h"

#include <QJsonArray>

namespace {

std::optional<QList<DappInfo>> readGroup(const QJsonObject& json, const QString& key)
{
    if (!json.contains(key))
        return std::nullopt;
    QList<DappInfo> list;
    for (const QJsonValue& v : json.value(key).toArray())
        list.append(DappInfo::fromJson(v.toObject()));
    return list;
}

void writeGroup(QJsonObject& json, const QString& key, const std::optional<QList<DappInfo>>& list)
{
    if (!list)
        return;
    QJsonArray out;
    for (const DappInfo& d : *list)
        out.append(d.toJson());
    json.insert(key, out);
}

} // namespace

DappBean DappBean::fromJson(const QJsonObject& json)
{
    return DappBean { readGroup(json, QStringLiteral("Hot")), readGroup(json, QStringLiteral("ETH")),
        readGroup(json, QStringLiteral("HECO")), readGroup(json, QStringLiteral("BSC")) };
}

QJsonObject DappBean::toJson() const
{
    QJsonObject json;
    writeGroup(json, QStringLiteral("Hot"), hot);
    writeGroup(json, QStringLiteral("ETH"), eth);
    writeGroup(json, QStringLiteral("HECO"), heco);
    writeGroup(json, QStringLiteral("BSC"), bsc);
    return json;
}
