#pragma once
// An exact decimal number: a big integer count of 10^-scale. Every amount the
// module shows (token balances, valuations, account totals, prices) is held in
// this form from the moment it is read, so no amount passes through a double;
// it is rounded once, where it is shown, by the rule that use states. A value
// object; any thread.
#include <QString>
#include <QtGlobal>
#include <boost/multiprecision/cpp_int.hpp>
#include <compare>
#include <optional>

class QJsonValue;

namespace base {

class Decimal {
public:
    using BigInt = boost::multiprecision::cpp_int;

    // How a value is cut to fewer decimals. Each use names its rule: money
    // shown to the user (balances, valuations, prices, cents) rounds halves
    // away from zero; amounts cut to what a line has room for, and exact token
    // details, drop the digits beyond (toward zero).
    enum class Rounding { HalfAwayFromZero, TowardZero };

    Decimal() = default;
    Decimal(qint64 whole)
        : units_(whole)
    {
    }
    // units × 10^-scale; a negative scale multiplies by 10^-scale.
    Decimal(BigInt units, int scale);

    // "2.5", "-0.001", "+7", ".5", "5.", "1.5e-7" (spaces around are ignored);
    // none for anything else, for an empty text and for ".".
    static std::optional<Decimal> parse(const QString& text);
    // As parse, without an exponent: digits, one point and a sign only.
    static std::optional<Decimal> parseFixed(const QString& text);
    // The decimal the double was written from: its shortest round-trip text
    // (0.1 gives 0.1, not the binary value just above it); none for inf and NaN.
    static std::optional<Decimal> fromDouble(double value);
    // The double's binary value exactly (0.1 gives 0.1000000000000000055511151231257827...);
    // none for inf and NaN.
    static std::optional<Decimal> exactOfDouble(double value);
    // A JSON number (as fromDouble) or a text that parses; none otherwise.
    static std::optional<Decimal> fromJson(const QJsonValue& value);
    // An integer count of a coin's smallest unit, with the coin's decimals.
    static Decimal fromUnits(const BigInt& units, int decimals) { return Decimal(units, decimals); }
    // A non-negative amount written as text (typed, or a route's limit) in a
    // coin's smallest unit, exactly: "8.2" with 6 decimals is 8200000. None for
    // text that is no number, a negative one, or one with more fraction digits
    // than the unit holds (other than trailing zeros); an amount is never cut.
    // Decimals above kMaxUnitDecimals are no coin's: none.
    static std::optional<BigInt> unitsOf(const QString& text, int decimals);
    // The most decimals a coin's unit has (a token's decimals are one byte).
    static constexpr int kMaxUnitDecimals = 255;
    static BigInt pow10(int n);
    // Unsigned decimal digits, nothing else, as a big integer; none is 0.
    static BigInt fromDigits(QString digits);

    bool isZero() const { return units_ == 0; }
    bool isNegative() const { return units_ < 0; }
    int scale() const { return scale_; }

    Decimal operator-() const { return Decimal(BigInt(-units_), scale_); }
    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const { return *this + -other; }
    Decimal operator*(const Decimal& other) const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    bool operator==(const Decimal& other) const { return compare(other) == 0; }
    std::strong_ordering operator<=>(const Decimal& other) const { return compare(other) <=> 0; }

    // The value as a whole count of 10^-places, cut by the rule.
    BigInt toUnits(int places, Rounding rule) const;
    // The same count when no digit is lost (trailing zeros are no digits); none otherwise.
    std::optional<BigInt> exactUnits(int places) const;
    Decimal rounded(int places, Rounding rule) const { return Decimal(toUnits(places, rule), places); }
    // Exactly `places` decimals ("1.50", "-0.01", "3"); a value that comes to
    // zero has no sign.
    QString toFixed(int places, Rounding rule) const;
    // Every digit the value has and no trailing zero: "1.5", "2", "-0.25", "0".
    QString toString() const;
    // For charts and sorting only; never feed it back into an amount.
    double toDouble() const;

    // An integer count of 10^-places as fixed-point text (as toFixed).
    static QString fixedText(const BigInt& scaled, int places);

private:
    int compare(const Decimal& other) const;

    BigInt units_ = 0;
    int scale_ = 0; // never negative
};

} // namespace base
