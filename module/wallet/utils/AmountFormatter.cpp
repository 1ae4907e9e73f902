#include "wallet/utils/AmountFormatter.h"

#include "base/Common.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/utils/DecimalText.h"

namespace {

using BigInt = AmountFormatter::BigInt;
using DecimalText::fixedText;
using DecimalText::pow10;
using DecimalText::roundDiv;
using kit::StringCommon;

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
    const BigInt rest = value % unit; // keeps the sign of value
    return whole.convert_to<double>() + rest.convert_to<double>() / unit.convert_to<double>();
}

QString AmountFormatter::formatString(bool noNeed) const
{
    requireDecimals(decimals);
    const QString full = fixedText(roundDiv(value * pow10(precision), pow10(decimals)), precision);
    const QString trimmed = StringCommon::removeTrailingZero(full);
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
            return StringCommon::removeTrailingZero(head);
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
