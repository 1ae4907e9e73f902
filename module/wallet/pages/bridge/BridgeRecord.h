#pragma once
// The local record of one bridge deposit, kept per wallet account in the
// wallet's preferences as a list of JSON texts, newest first.
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace veneer {
class EngineContext;
}

struct BridgeRecord {
    QString fromSymbol;
    QString toSymbol;
    QString fromAmount;
    QString toAmount;
    QString txHash;
    QString fromChainName;
    QString toChainName;
    qint64 timestamp = 0; // whole seconds since the epoch
    QString status = QStringLiteral("PENDING");

    QJsonObject toJson() const;
    // None when "timestamp" is present and not a number.
    static std::optional<BridgeRecord> fromJson(const QJsonObject& json);

    friend bool operator==(const BridgeRecord&, const BridgeRecord&) = default;
};

// "bridge_records_" + the account id.
QString bridgeRecordsKey(qint64 accountId);
// Puts the record first in the account's list. Callers start it and do not wait.
QCoro::Task<void> saveBridgeRecord(qint64 accountId, BridgeRecord record, veneer::EngineContext* engine = nullptr);
// The account's records, newest first; items that do not decode are skipped.
QCoro::Task<QList<BridgeRecord>> loadBridgeRecords(qint64 accountId, veneer::EngineContext* engine = nullptr);
