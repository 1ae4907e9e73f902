#include "base/Decimal.h"

#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>
#include <array>
#include <cmath>
#include <limits>

namespace base {
namespace {

using BigInt = Decimal::BigInt;

BigInt magnitude(const BigInt& n)
{
    return n < 0 ? BigInt(-n) : n;
}

// n / d cut by the rule (d > 0).
BigInt divide(const BigInt& n, const BigInt& d, Decimal::Rounding rule)
{
    const BigInt a = magnitude(n);
    BigInt q = a / d;
    if (rule == Decimal::Rounding::HalfAwayFromZero && (a % d) * 2 >= d)
        ++q;
    return n < 0 ? BigInt(-q) : q;
}

std::optional<Decimal> read(const QString& text, bool exponent)
{
    // The exponent is bounded so that a short text cannot ask for a number of
    // more than some ten thousand digits.
    static const QRegularExpression withExponent(QRegularExpression::anchoredPattern(
        QStringLiteral("([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:[eE]([+-]?[0-9]{1,4}))?")));
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("([+-]?)([0-9]*)(?:\\.([0-9]*))?")));
    const QString trimmed = text.trimmed();
    // Most texts are plain ("12", "-0.5"): read them without the expression.
    {
        const QChar* c = trimmed.constData();
        const QChar* end = c + trimmed.size();
        const bool negative = c != end && *c == QLatin1Char('-');
        if (c != end && (*c == QLatin1Char('-') || *c == QLatin1Char('+')))
            ++c;
        const auto isDigit = [](QChar d) { return d >= QLatin1Char('0') && d <= QLatin1Char('9'); };
        const QChar* whole = c;
        while (c != end && isDigit(*c))
            ++c;
        const qsizetype wholeLength = c - whole;
        qsizetype fractionLength = 0;
        bool plainForm = c == end;
        if (c != end && *c == QLatin1Char('.')) {
            const QChar* fraction = ++c;
            while (c != end && isDigit(*c))
                ++c;
            fractionLength = c - fraction;
            plainForm = c == end;
        }
        if (plainForm) {
            if (wholeLength == 0 && fractionLength == 0)
                return std::nullopt;
            QString digits(whole, wholeLength);
            if (fractionLength > 0)
                digits += QStringView(whole + wholeLength + 1, fractionLength);
            BigInt units = Decimal::fromDigits(std::move(digits));
            if (negative)
                units = -units;
            return Decimal(units, int(fractionLength));
        }
    }
    const auto m = (exponent ? withExponent : plain).match(trimmed);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    BigInt units = Decimal::fromDigits(m.captured(2) + m.captured(3));
    if (m.captured(1) == QLatin1String("-"))
        units = -units;
    const int power = exponent && !m.captured(4).isEmpty() ? m.captured(4).toInt() : 0;
    return Decimal(units, int(m.captured(3).size()) - power);
}

} // namespace

// Leading zeros go first: the big integer reads a leading 0 as octal ("010"
// would be 8, "09" would not parse).
Decimal::BigInt Decimal::fromDigits(QString digits)
{
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.size() <= 18) {
        qint64 small = 0;
        for (QChar d : std::as_const(digits))
            small = small * 10 + (d.unicode() - '0');
        return BigInt(small);
    }
    return BigInt(digits.isEmpty() ? std::string("0") : digits.toStdString());
}

Decimal::Decimal(BigInt units, int scale)
    : units_(std::move(units))
    , scale_(scale)
{
    if (scale_ < 0) {
        units_ *= pow10(-scale_);
        scale_ = 0;
    }
}

std::optional<Decimal> Decimal::parse(const QString& text)
{
    return read(text, true);
}

std::optional<Decimal> Decimal::parseFixed(const QString& text)
{
    return read(text, false);
}

std::optional<Decimal> Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return parse(QString::number(value, 'g', QLocale::FloatingPointShortest));
}

std::optional<Decimal> Decimal::exactOfDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // value = m·2^e with a whole m of at most 53 bits; 2^-k is 5^k / 10^k.
    int exponent = 0;
    const auto whole = static_cast<qint64>(std::ldexp(std::frexp(value, &exponent), 53));
    exponent -= 53;
    BigInt units = whole;
    if (exponent >= 0)
        return Decimal(units << exponent, 0);
    return Decimal(units * boost::multiprecision::pow(BigInt(5), unsigned(-exponent)), -exponent);
}

std::optional<Decimal> Decimal::fromJson(const QJsonValue& value)
{
    if (value.isDouble())
        return fromDouble(value.toDouble());
    if (value.isString())
        return parse(value.toString());
    return std::nullopt;
}

std::optional<BigInt> Decimal::unitsOf(const QString& text, int decimals)
{
    const std::optional<Decimal> value = parse(text);
    if (!value || value->isNegative() || decimals < 0 || decimals > kMaxUnitDecimals)
        return std::nullopt;
    return value->exactUnits(decimals);
}

BigInt Decimal::pow10(int n)
{
    // The powers amounts use (decimals up to 36 and their sums) come from a table.
    static const std::array<BigInt, 64> table = [] {
        std::array<BigInt, 64> powers;
        powers[0] = 1;
        for (size_t i = 1; i < powers.size(); ++i)
            powers[i] = powers[i - 1] * 10;
        return powers;
    }();
    if (n <= 0)
        return BigInt(1);
    if (size_t(n) < table.size())
        return table[size_t(n)];
    return boost::multiprecision::pow(BigInt(10), unsigned(n));
}

Decimal Decimal::operator+(const Decimal& other) const
{
    const int scale = std::max(scale_, other.scale_);
    return Decimal(units_ * pow10(scale - scale_) + other.units_ * pow10(scale - other.scale_), scale);
}

Decimal Decimal::operator*(const Decimal& other) const
{
    return Decimal(units_ * other.units_, scale_ + other.scale_);
}

int Decimal::compare(const Decimal& other) const
{
    const int scale = std::max(scale_, other.scale_);
    const BigInt a = units_ * pow10(scale - scale_);
    const BigInt b = other.units_ * pow10(scale - other.scale_);
    return a < b ? -1 : (a > b ? 1 : 0);
}

BigInt Decimal::toUnits(int places, Rounding rule) const
{
    if (places >= scale_)
        return units_ * pow10(places - scale_);
    return divide(units_, pow10(scale_ - places), rule);
}

std::optional<BigInt> Decimal::exactUnits(int places) const
{
    if (places >= scale_)
        return units_ * pow10(places - scale_);
    const BigInt divisor = pow10(scale_ - places);
    if (units_ % divisor != 0)
        return std::nullopt;
    return BigInt(units_ / divisor);
}

QString Decimal::toFixed(int places, Rounding rule) const
{
    places = std::max(places, 0);
    return fixedText(toUnits(places, rule), places);
}

QString Decimal::toString() const
{
    // The fixed text at the full scale, less the trailing zeros of its fraction.
    QString text = fixedText(units_, scale_);
    if (scale_ > 0) {
        qsizetype end = text.size();
        while (text.at(end - 1) == QLatin1Char('0'))
            --end;
        if (text.at(end - 1) == QLatin1Char('.'))
            --end;
        text.truncate(end);
    }
    return text;
}

double Decimal::toDouble() const
{
    // Through the text, which the double reader rounds correctly once.
    return toString().toDouble();
}

QString Decimal::fixedText(const BigInt& scaled, int places)
{
    const bool negative = scaled < 0;
    const BigInt whole = magnitude(scaled);
    QString digits = whole <= std::numeric_limits<quint64>::max() ? QString::number(whole.convert_to<quint64>())
                                                                  : QString::fromStdString(whole.str());
    if (digits.size() <= places)
        digits = QString(places + 1 - digits.size(), QLatin1Char('0')) + digits;
    if (places > 0)
        digits.insert(digits.size() - places, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

} // namespace base
