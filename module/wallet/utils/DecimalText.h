#pragma once
// Exact arithmetic on decimal texts ("2.5", "-0.001", "1.5e-7"), for values
// the wallet shows (valuations), so that no amount passes through a double.
#include <QString>
#include <boost/multiprecision/cpp_int.hpp>
#include <optional>

namespace DecimalText {
using BigInt = boost::multiprecision::cpp_int;

BigInt pow10(int n);
// n / d rounded to the nearest integer, halves away from zero (d > 0).
BigInt roundDiv(const BigInt& n, const BigInt& d);
// An integer count of 10^-places written as a fixed-point text; a value that
// is zero is written without a sign.
QString fixedText(const BigInt& scaled, int places);

// a × b rounded half away from zero to `places` decimals; none when either
// text is not a decimal number.
std::optional<QString> multiply(const QString& a, const QString& b, int places);
// A non-negative decimal text in whole units as an integer count of
// 10^-decimals, exactly ("8.2" with 6 decimals is 8200000). None for text that
// is not a number, a negative one, or one with more fraction digits than the
// unit holds (other than trailing zeros).
std::optional<BigInt> toUnits(const QString& text, int decimals);
} // namespace DecimalText
