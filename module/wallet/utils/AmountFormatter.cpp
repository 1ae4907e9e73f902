#include "wallet/utils/AmountFormatter.h"

#include "wallet/core/WalletCoreError.h"

namespace {

using BigInt = AmountFormatter::BigInt;

BigInt pow10(int n)
{
    BigInt r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// n / d rounded to the nearest integer, halves away from zero (d > 0).
BigInt roundDiv(const BigInt& n, const BigInt& d)
{
    const BigInt a = n < 0 ? BigInt(-n) : n;
    BigInt q = a / d;
    if ((a % d) * 2 >= d)
        ++q;
    return n < 0 ? BigInt(-q) : q;
}

// An integer count of 10^-places written as a fixed-point text.
QString fixedText(const BigInt& scaled, int places)
{
    const bool negative = scaled < 0;
    QString digits = QString::fromStdString((negative ? BigInt(-scaled) : scaled).str());
    if (digits.size() <= places)
        digits = QString(places + 1 - digits.size(), QLatin1Char('0')) + digits;
    if (places > 0)
        digits.insert(digits.size() - places, QLatin1Char('.'));
    // A value that rounds to zero is written without a sign.
    return negative && scaled != 0 ? QLatin1Char('-') + digits : digits;
}

QString removeTrailingZero(QString text)
{
    if (!text.contains(QLatin1Char('.')))
        return text;
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

bool hasNonZeroDigit(const QString& text)
{
    for (const QChar c : text)
        if (c.isDigit() && c != QLatin1Char('0'))
            return true;
    return false;
}

void requireDecimals(int decimals)
{
    if (decimals < 0)
        throw WalletCoreError(QStringLiteral("negative decimals: %1").arg(decimals));
}

} // namespace

double AmountFormatter::format() const
{
    requireDecimals(decimals);
    const BigInt unit = pow10(decimals);
    const BigInt whole = value / unit; // truncates toward zero
    const BigInt rest = value % unit;  // keeps the sign of value
    return whole.convert_to<double>() + rest.convert_to<double>() / unit.convert_to<double>();
}

QString AmountFormatter::formatString(bool noNeed) const
{
    requireDecimals(decimals);
    const QString full = fixedText(roundDiv(value * pow10(precision), pow10(decimals)), precision);
    const QString trimmed = removeTrailingZero(full);
    if (noNeed)
        return trimmed;
    const qsizetype dot = trimmed.indexOf(QLatin1Char('.'));
    const qsizetype integerLength = dot < 0 ? trimmed.size() : dot;
    if (decimals < 3)
        return full;
    const qsizetype fractionLength = dot < 0 ? 0 : trimmed.size() - dot - 1;
    if (fractionLength >= 3) {
        const QString head = full.left(integerLength + 6);
        if (hasNonZeroDigit(head))
            return removeTrailingZero(head);
        if (fractionLength <= 10)
            return trimmed;
        const QString longHead = full.left(integerLength + 11);
        return hasNonZeroDigit(longHead) ? longHead : QStringLiteral("0.00");
    }
    return full.left(integerLength + 3);
}

QString AmountFormatter::gasFormat() const
{
    requireDecimals(decimals);
    if (value == 0)
        return QStringLiteral("0.00");
    // Adding one millionth after rounding to millionths is the same as before it.
    return fixedText(roundDiv(value * pow10(6), pow10(decimals)) + 1, 6);
}

QString AmountFormatter::detailFormatString() const
{
    if (value == 0)
        return QStringLiteral("0.00");
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    const BigInt magnitude = value < 0 ? BigInt(-value) : value;
    const int d = decimals < 0 ? 0 : decimals;
    const BigInt unit = pow10(d);
    const QString whole = QString::fromStdString(BigInt(magnitude / unit).str());
    if (d == 0)
        return sign + whole + QStringLiteral(".00");
    QString fraction = QString::fromStdString(BigInt(magnitude % unit).str());
    fraction = QString(d - fraction.size(), QLatin1Char('0')) + fraction;
    fraction.truncate(18);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (fraction.isEmpty())
        fraction = QStringLiteral("00");
    else if (fraction.size() == 1)
        fraction += QLatin1Char('0');
    return sign + whole + QLatin1Char('.') + fraction;
}
