#include "wallet/core/StaticTableChain.h"

#include <QJsonDocument>
#include <QJsonValue>

namespace {

std::optional<QString> text(const QJsonObject& json, const char* key, const char* fallbackKey = nullptr)
{
    QJsonValue v = json.value(QLatin1String(key));
    if ((v.isUndefined() || v.isNull()) && fallbackKey)
        v = json.value(QLatin1String(fallbackKey));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    return QString::fromUtf8(QJsonDocument::fromVariant(v.toVariant()).toJson(QJsonDocument::Compact));
}

} // namespace

StaticTableChain StaticTableChain::fromJson(const QJsonObject& json)
{
    StaticTableChain c;
    c.scnId = text(json, "scnId");
    c.name = text(json, "name");
    c.rpcURL = text(json, "rpcURL");
    c.scanURL = text(json, "scanURL");
    c.symbol = text(json, "symbol");
    c.chainID = text(json, "chainID");
    c.networkId = text(json, "networkId", "network_id");
    c.network = text(json, "network");
    c.icon = text(json, "icon");
    c.iconURL = text(json, "iconURL");
    c.orderBy = text(json, "orderBy", "order_by");
    c.bip44Path = text(json, "bip44Path");
    c.APIURL = text(json, "APIURL");
    c.apiKey = text(json, "apiKey");
    c.status = text(json, "status");
    c.createdAt = text(json, "createdAt");
    c.updatedAt = text(json, "updatedAt");
    return c;
}
