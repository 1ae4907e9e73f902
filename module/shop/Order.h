#pragma once
// One row of the orders list, reduced from the shop's order object: the first
// product line, the amount, and a status text with its colour.
#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace shop {

struct Order {
    QString id;
    double amount = 0.0;
    QString productName;
    QString productImage;
    qint64 quantity = 0;
    QString productSpecsName;
    QString statusText;
    QString statusColor; // "#RRGGBB"
    QDateTime createTime;

    // Throws ShopJson::TypeError on a value of the wrong kind ("quantity",
    // "totalQuantity", "expressStatus" not whole numbers, the product texts
    // not texts, "orderSubList" not a list, the amounts not numbers).
    static Order fromJson(const QJsonObject& json);
    // "¥" and the amount with two decimals, rounded once to the hundredth.
    QString amountText() const;
    // "yyyy/MM/dd HH:mm" in local time; the unknown word when there is no time.
    QString timeText() const;
    // An integer is milliseconds since the epoch (UTC), a text ISO 8601;
    // anything else, or a text that does not parse, an invalid time (unknown).
    static QDateTime timeOf(const QJsonValue& value);
    // "#RRGGBB" as a colour; grey #999999 when it does not read.
    static QColor _parseColor(const QString& text);
};

} // namespace shop
