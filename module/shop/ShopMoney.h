#pragma once
// Shop amounts in hundredths: the server sends yuan as JSON numbers (binary
// fractions), so every price is rounded to whole hundredths once, and sums
// and products are taken in hundredths, exact whatever the quantity.
#include <QJsonValue>
#include <QString>
#include <optional>

namespace shop {

struct ShopMoney {
    // Half away from zero: 12.345 -> 1235, 0.1 + 0.2 -> 30.
    static qint64 cents(double amount);
    // A JSON number, or a text holding a decimal number; none otherwise.
    static std::optional<qint64> cents(const QJsonValue& value);
    // Exactly two decimals: 1250 -> "12.50", -5 -> "-0.05".
    static QString text(qint64 cents);
    // A JSON number (or decimal text) written as exact decimal text, every
    // digit kept ("12.3456"); empty for anything else.
    static QString decimalText(const QJsonValue& value);
};

} // namespace shop
