#pragma once
// Shop prices as exact hundredths of their currency. The server sends prices
// as JSON numbers; a single price is rounded once to the hundredth on the way
// in, and a price times a quantity (or a sum with a fee) is computed exactly
// and rounded once, halves away from zero, so nothing drifts (1.994 x 5 is
// 9.97, not 5 x 1.99).
#include "base/Decimal.h"

#include <QJsonValue>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace shop {

struct ShopMoney {
    // The price in hundredths, rounded half away from zero from the decimal
    // the server wrote (1.005 gives 101, though its double lies just below).
    static qint64 cents(double price);
    // A JSON number, or a text holding a decimal number; none otherwise.
    static std::optional<qint64> cents(const QJsonValue& value);
    // The integer when whole, else the hundredths with trailing zeros gone:
    // 1200 gives "12", 1250 "12.5", 999 "9.99".
    static QString trimmed(qint64 cents);
    // Always two decimals: 2942 gives "29.42".
    static QString fixed(qint64 cents);
    // The integer when whole, else two decimals: 3000 gives "30", 2970 "29.70".
    static QString wholeOrFixed(qint64 cents);
    // A JSON number (or decimal text) written as exact decimal text, every
    // digit kept ("12.3456"); empty for anything else.
    static QString decimalText(const QJsonValue& value);
    // The amount decimalText reads, exactly; zero for anything else.
    static base::Decimal exact(const QJsonValue& value);
    // An exact amount rounded once to hundredths, half away from zero.
    static qint64 roundedCents(const base::Decimal& amount);
    // The price the server wrote times the quantity, exactly, then rounded once.
    static qint64 centsTimes(double price, qint64 quantity);
};

} // namespace shop
