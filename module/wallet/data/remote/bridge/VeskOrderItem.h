#pragma once
// One bridge order of the order list, read leniently: the API spells its
// fields in several ways.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

struct VeskOrderItem {
    QJsonObject raw;
    QString fromChain;
    QString toChain;
    QString amount;
    QString actualAmount;
    QString tokenSymbol = QStringLiteral("USDT");
    std::optional<qint64> status;
    QString statusText;
    QString createdAt;
    QString sourceTxHash;
    QString displayStatus;
    QString destTxHash;

    static VeskOrderItem fromJson(const QJsonObject& json);
};

struct VeskOrderListResponse {
    QList<VeskOrderItem> items;

    // "data" when it is an object, else the answer; the first of "list",
    // "records", "orders", "items"; object elements only.
    static VeskOrderListResponse fromAnswer(const QJsonObject& answer);
};
