#include "BridgeRecord.h"

#include "os/JsonRead.h"
#include "wallet/utils/SpUtil.h"

#include <QJsonDocument>

namespace {

// Another JSON type in a text field is taken in its text form.
QString textField(const QJsonObject& json, const char* key)
{
    return JsonRead::text(json.value(QLatin1String(key))).value_or(QString());
}

} // namespace

QJsonObject BridgeRecord::toJson() const
{
    return QJsonObject { { QStringLiteral("fromSymbol"), fromSymbol }, { QStringLiteral("toSymbol"), toSymbol },
        { QStringLiteral("fromAmount"), fromAmount }, { QStringLiteral("toAmount"), toAmount },
        { QStringLiteral("txHash"), txHash }, { QStringLiteral("fromChainName"), fromChainName },
        { QStringLiteral("toChainName"), toChainName }, { QStringLiteral("timestamp"), timestamp },
        { QStringLiteral("status"), status } };
}

std::optional<BridgeRecord> BridgeRecord::fromJson(const QJsonObject& json)
{
    BridgeRecord r;
    const QJsonValue time = json.value(QLatin1String("timestamp"));
    if (!time.isUndefined() && !time.isNull()) {
        const std::optional<qint64> ms = JsonRead::int64(time, JsonRead::WholePart);
        if (!ms)
            return std::nullopt;
        r.timestamp = *ms;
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
