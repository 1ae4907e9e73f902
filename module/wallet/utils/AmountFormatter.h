#pragma once
// A chain amount as an integer in the chain's smallest unit with the decimals
// of its coin, written for display. Every text is made from the integer
// exactly, so amounts of any size (above 2^64, or 10^21 whole units and more)
// format the same way as small ones. A value object; any thread.
#include "base/Decimal.h"

#include <QString>
#include <boost/multiprecision/cpp_int.hpp>
#include <optional>

namespace base {
class Decimal;
}

class AmountFormatter {
public:
    using BigInt = boost::multiprecision::cpp_int;

    AmountFormatter(int precision, int decimals, BigInt value)
        : precision(precision)
        , decimals(decimals)
        , value(std::move(value))
    {
    }
    // The display precision of every list and balance line.
    static AmountFormatter of(BigInt value, int decimals) { return AmountFormatter(6, decimals, std::move(value)); }

    // The amount in whole units as a double, for charts and sorting only; never
    // feed it back into an amount. Throws WalletCoreError for negative decimals.
    double format() const;
    // The list text: rounded to `precision` decimals, then cut as the lists
    // show it ("1.50", "1.23456", "0.000001"). noNeed answers the rounded text
    // without trailing zeros.
    QString formatString(bool noNeed = false) const;
    // Both texts of formatString at once: the list text and the noNeed one.
    struct Texts {
        QString shown;
        QString trimmed;
    };
    Texts formatStrings() const;
    QString toString() const { return formatString(); }
    // A fee: "0.00" for nothing, otherwise the amount plus 0.000001 with six decimals.
    QString gasFormat() const;
    // The exact text for detail pages: every decimal up to 18, at least two.
    QString detailFormatString() const;
    // A decimal text with at least two decimals, as amounts are shown: "5"
    // gives "5.00", "1.5" "1.50"; longer ones stay as they are.
    static QString withTwoDecimals(const QString& text);

    // A token's decimals are a whole number of one byte. Every amount refuses
    // decimals outside 0 to the units' own bound (WalletCoreError).
    static constexpr int kMaxDecimals = base::Decimal::kMaxUnitDecimals;
    // Decimal digits of a value from 0 to kMaxDecimals; none for anything else
    // ("0x12", "-1", "4294967314", "abc", "").
    static std::optional<int> decimalsOf(const QString& text);

    const int precision;
    const int decimals;
    const BigInt value;

private:
    base::Decimal rounded() const;
    QString listText(const base::Decimal& rounded, const QString& trimmed) const;
};
