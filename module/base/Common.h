#pragma once
// Safe text-to-number parsing and decimal text tidying shared by the wallet,
// finance and shop screens. The safe parsers never fail: a text that does not
// read as the whole number gives zero. hexToInt and addStr report a format
// failure as std::invalid_argument.
#include <QString>
#include <boost/multiprecision/cpp_int.hpp>

namespace kit {

using BigInt = boost::multiprecision::cpp_int;

struct Common {
    static qint64 safeParesInt(const QString& text);
    static double safeParesDouble(const QString& text);
    static BigInt safeParesBigInt(const QString& text);
    // Removes the first "0x" (lower case only) anywhere, then reads base 16.
    static qint64 hexToInt(const QString& text);
};

struct StringCommon {
    static qint64 safeParesInt(const QString& text) { return Common::safeParesInt(text); }
    static double safeToDouble(const QString& text) { return Common::safeParesDouble(text); }
    static bool isNumeric(const QString& text);
    static QString removeTrailingZero(const QString& text);
    // The exact decimal sum; "" and "--" count as "0".
    static QString addStr(const QString& a, const QString& b);
    // A zero-width space after every ASCII letter and digit, so labels may wrap anywhere.
    static QString breakWord(const QString& text);
};

struct DoubleCommon {
    static QString formatNum(double value, int digits);
};

BigInt safeParesBigInt(const QString& text);
// Lower-case hex MD5 of the text's UTF-8 bytes.
QString encodeMd5(const QString& text);
// Password strength 1, 2 or 3: the number of character classes present (6 characters at least).
int rexPws(const QString& password);

// A pair of two values of independent types.
template <typename A, typename B> struct Pair {
    A first;
    B second;
};

} // namespace kit
