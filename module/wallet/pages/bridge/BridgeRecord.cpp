#include "BridgeRecord.h"

#include "wallet/utils/SpUtil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace {

QString textField(const QJsonObject& json, const char* key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double:
        return QString::number(v.toDouble(), 'g', 17);
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
    case QJsonValue::Object:
        return QString::fromUtf8(v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

} // namespace

QJsonObject BridgeRecord::toJson() const
{
    return QJsonObject{{QStringLiteral("fromSymbol"), fromSymbol},       {QStringLiteral("toSymbol"), toSymbol},
                       {QStringLiteral("fromAmount"), fromAmount},       {QStringLiteral("toAmount"), toAmount},
                       {QStringLiteral("txHash"), txHash},               {QStringLiteral("fromChainName"), fromChainName},
                       {QStringLiteral("toChainName"), toChainName},     {QStringLiteral("timestamp"), timestamp},
                       {QStringLiteral("status"), status}};
}

std::optional<BridgeRecord> BridgeRecord::fromJson(const QJsonObject& json)
{
    BridgeRecord r;
    const QJsonValue time = json.value(QLatin1String("timestamp"));
    if (!time.isUndefined() && !time.isNull()) {
        if (!time.isDouble() || !std::isfinite(time.toDouble()))
            return std::nullopt;
        r.timestamp = qint64(std::trunc(time.toDouble()));
    }
    r.fromSymbol = textField(json, "fromSymbol");
    r.toSymbol = textField(json, "toSymbol");
    r.fromAmount = textField(json, "fromAmount");
    r.toAmount = textField(json, "toAmount");
    r.txHash = textField(json, "txHash");
    r.fromChainName = textField(json, "fromChainName");
    r.toChainName = textField(json, "toChainName");
    if (json.contains(QLatin1String("status")))
        r.status = textField(json, "status");
    return r;
}

QString bridgeRecordsKey(qint64 accountId)
{
    return QStringLiteral("bridge_records_") + QString::number(accountId);
}

QCoro::Task<void> saveBridgeRecord(qint64 accountId, BridgeRecord record, veneer::EngineContext* engine)
{
    SpUtil* store = co_await SpUtil::getInstance(engine);
    QStringList list = store->getStringList(bridgeRecordsKey(accountId));
    list.prepend(QString::fromUtf8(QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact)));
    store->putStringList(bridgeRecordsKey(accountId), list);
}

QCoro::Task<QList<BridgeRecord>> loadBridgeRecords(qint64 accountId, veneer::EngineContext* engine)
{
    SpUtil* store = co_await SpUtil::getInstance(engine);
    QList<BridgeRecord> records;
    for (const QString& item : store->getStringList(bridgeRecordsKey(accountId))) {
        const QJsonDocument doc = QJsonDocument::fromJson(item.toUtf8());
        if (!doc.isObject())
            continue;
        if (std::optional<BridgeRecord> r = BridgeRecord::fromJson(doc.object()))
            records << *r;
    }
    co_return records;
}
