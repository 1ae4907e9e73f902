#pragma once
// Money as the finance pages show it. Reply amounts arrive as JSON numbers or
// numeric texts (read as text with os/JsonRead: a missing or null amount is
// "0"); they are read as exact decimals (never through a double), so
// a total over several accounts and rates is exact until it is rounded once,
// to the hundredth, for display.
#include "base/Decimal.h"

#include <QString>

namespace finance {

class FinanceAmount {
public:
    // The amount format: the text read as a decimal (0 when it is not a
    // number), rounded to two decimals (halves away from zero), the integer
    // digits grouped by three with "," behind any minus sign: "1234567.891"
    // gives "1,234,567.89", "abc" gives "0.00".
    static QString format(const QString& text);
    // Groups the integer digits of a fixed-point text ("-1234.50" → "-1,234.50").
    static QString groupDigits(const QString& fixed);
};

// A sum of amounts, each converted to USD by its rate, kept exact.
class UsdTotal {
public:
    // Adds amount × rate, held to 10^-12 USD; an amount that is not a number
    // adds nothing.
    void add(const QString& amountText, double rateToUsd = 1.0);
    // The total in the amount format (rounded once, halves away from zero, to the cent).
    QString formatted() const;
    // The unrounded total as a decimal text, to add into another total.
    QString exactText() const;

private:
    base::Decimal total_; // each addend held to 10^-kPlaces USD
    static constexpr int kPlaces = 12;
};

} // namespace finance
