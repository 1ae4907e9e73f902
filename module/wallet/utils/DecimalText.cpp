#include "wallet/utils/DecimalText.h"

#include <QRegularExpression>
#include <boost/multiprecision/cpp_int.hpp>

namespace {

using BigInt = boost::multiprecision::cpp_int;
using DecimalText::pow10;

struct Decimal {
    BigInt units; // value = units / 10^scale
    int scale = 0;
};

std::optional<Decimal> parse(const QString& text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:[eE]([+-]?[0-9]{1,4}))?")));
    const auto m = pattern.match(text.trimmed());
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    QString digits = m.captured(2) + m.captured(3);
    // A leading 0 would make the text octal to the big integer's reader.
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    Decimal d;
    d.units = BigInt(digits.isEmpty() ? std::string("0") : digits.toStdString());
    d.scale = int(m.captured(3).size()) - (m.captured(4).isEmpty() ? 0 : m.captured(4).toInt());
    if (m.captured(1) == QLatin1String("-"))
        d.units = -d.units;
    return d;
}

} // namespace

namespace DecimalText {

BigInt pow10(int n)
{
    BigInt r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

BigInt roundDiv(const BigInt& n, const BigInt& d)
{
    const BigInt a = n < 0 ? BigInt(-n) : n;
    BigInt q = a / d;
    if ((a % d) * 2 >= d)
        ++q;
    return n < 0 ? BigInt(-q) : q;
}

QString fixedText(const BigInt& scaled, int places)
{
    const bool negative = scaled < 0;
    QString digits = QString::fromStdString((negative ? BigInt(-scaled) : scaled).str());
    if (digits.size() <= places)
        digits = QString(places + 1 - digits.size(), QLatin1Char('0')) + digits;
    if (places > 0)
        digits.insert(digits.size() - places, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

std::optional<QString> multiply(const QString& a, const QString& b, int places)
{
    const auto x = parse(a);
    const auto y = parse(b);
    if (!x || !y)
        return std::nullopt;
    BigInt n = x->units * y->units;
    int scale = x->scale + y->scale;
    const int shift = places - scale;
    const BigInt scaled = shift >= 0 ? BigInt(n * pow10(shift)) : roundDiv(n, pow10(-shift));
    return fixedText(scaled, places);
}

std::optional<BigInt> toUnits(const QString& text, int decimals)
{
    const std::optional<Decimal> d = parse(text);
    if (!d || d->units < 0 || decimals < 0)
        return std::nullopt;
    const int shift = decimals - d->scale;
    if (shift >= 0)
        return d->units * pow10(shift);
    const BigInt divisor = pow10(-shift);
    if (d->units % divisor != 0)
        return std::nullopt;
    return d->units / divisor;
}

} // namespace DecimalText
