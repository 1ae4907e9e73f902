#pragma once
// How red-packet amounts are read from what the user typed or the server sent
// and how they are written back: exact decimals throughout, never a double,
// so that 0.1 x 3 is 0.3 and 2000 passes the bound exactly. Any thread.
#include "base/Decimal.h"

#include <QString>

namespace redpacketamounts {

// The leading decimal number of the text after any leading spaces ("12.5abc"
// is 12.5, "1,5" is 1, "abc" and "" are 0). Never negative.
base::Decimal leadingAmount(const QString& text);
// The leading integer of the text (0 when it has none; a sign is read).
int leadingInteger(const QString& text);
// "%.0f <currency>" for a whole value, else "%.2f <currency>" (halves away from zero).
QString withCurrency(const base::Decimal& value, const QString& currency);
// The same for a decimal text (a text that is no number counts as 0).
QString withCurrency(const QString& amount, const QString& currency);
// Eight decimals, as the server takes amounts: 12.5 is "12.50000000".
QString eightDecimals(const base::Decimal& value);
// A claimed amount as shown: empty or absent "0"; whole "%.0f"; otherwise
// its shortest exact form (0.10 is 0.1); a text that is no number as it is.
QString shortest(const QString& amount);

} // namespace redpacketamounts
