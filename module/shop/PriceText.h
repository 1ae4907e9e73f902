#pragma once
// How the product detail and the order sheet write prices held in hundredths.
#include <QString>

namespace shop {

struct PriceText {
    // The integer when whole, else the hundredths with trailing zeros gone:
    // 1200 gives "12", 1250 "12.5", 999 "9.99".
    static QString trimmed(qint64 cents);
    // The integer when whole, else two decimals: 3000 gives "30", 2970 "29.70".
    static QString wholeOrFixed(qint64 cents);
};

} // namespace shop
