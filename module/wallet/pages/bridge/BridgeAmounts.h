#pragma once
// The bridge page's numbers and texts: amounts typed in whole tokens to and
// from integers of the smallest unit, the expected amount to receive, and
// the texts of the estimate box. Pure functions.
#include "wallet/data/remote/bridge/VeskBridgeConfigItem.h"

#include <QString>
#include <QVariantMap>
#include <boost/multiprecision/cpp_int.hpp>
#include <optional>

namespace BridgeAmounts {
using BigInt = boost::multiprecision::cpp_int;

// "1.5" with 2 decimals is 150; none for text that is not a plain
// non-negative decimal or has more fraction digits than the decimals.
std::optional<BigInt> toAmountInWei(const QString& text, int decimals);
// The integer text with `decimals` decimals, at most 6 fraction digits cut
// (not rounded), trailing zeros removed; text that does not parse is 0.
QString formatTokenAmount(const QString& integerText, int decimals);
QString formatTokenAmount(const BigInt& value, int decimals);
// "--" for blank text; text that is not a number unchanged; else at most 6 decimals without trailing zeros.
QString normalizeDecimalText(const QString& text);
// The normalized value, a blank and the unit; "--" stays "--".
QString formatEstimateDisplay(const QString& value, const QString& unit);
// The amount minus the route's fee (a ratio in percent or a fixed token
// amount), never below 0; none without a route or a positive amount.
std::optional<BigInt> computeVeskReceiveRaw(
    const QString& amountText, const std::optional<VeskBridgeConfigItem>& route, int decimals);
// "~N 分钟" / "~N 小时" for the route's confirmations (12 s blocks on network 1, 5 s elsewhere); "--" below 1.
QString buildEstimateTimeText(int confirmBlocks, qint64 networkId);
// "fee token + native fee" parts joined by " + "; "--" when none.
QString buildEstimateFeeText(
    const QString& nativeSymbol, const VeskBridgeConfigItem& route, bool twoSignatures, const QString& tokenSymbol);
// The quantity reader's value of the text (blanks around it allowed); none
// for blank or unreadable text.
std::optional<BigInt> parseHexOrDecimalBigInt(const QString& text);
// The request's "gasLimit", else its "gas".
std::optional<BigInt> parseTxGasLimit(const QVariantMap& request);
// Whether the amount lies within the route's minimum and maximum (whole
// tokens; a bound of 0 or one that is not a number does not limit).
enum class Limit { Within, BelowMinimum, AboveMaximum };
Limit checkLimits(const QString& amountText, const VeskBridgeConfigItem& route);
} // namespace BridgeAmounts
