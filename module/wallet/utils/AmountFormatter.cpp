#include "wallet/utils/AmountFormatter.h"

#include "base/Common.h"
#include "base/Decimal.h"
#include "wallet/core/WalletCoreError.h"

namespace {

using base::Decimal;
using Rounding = base::Decimal::Rounding;

// Beyond a byte's worth the powers of ten grow without bound: refused, as
// negative ones are, rather than computed for minutes.
void requireDecimals(int decimals)
{
    if (decimals < 0)
        throw WalletCoreError(QStringLiteral("negative decimals: %1").arg(decimals));
    if (decimals > AmountFormatter::kMaxDecimals)
        throw WalletCoreError(QStringLiteral("decimals out of range: %1").arg(decimals));
}

} // namespace

std::optional<int> AmountFormatter::decimalsOf(const QString& text)
{
    if (text.isEmpty() || text.size() > 3)
        return std::nullopt;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int decimals = text.toInt();
    return decimals <= kMaxDecimals ? std::optional<int>(decimals) : std::nullopt;
}

QString AmountFormatter::withTwoDecimals(const QString& text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return text + QStringLiteral(".00");
    return text.size() - dot - 1 == 1 ? text + QLatin1Char('0') : text;
}

double AmountFormatter::format() const
{
    requireDecimals(decimals);
    return Decimal::fromUnits(value, decimals).toDouble();
}

QString AmountFormatter::formatString(bool noNeed) const
{
    if (noNeed)
        return rounded().toString();
    return formatStrings().shown;
}

AmountFormatter::Texts AmountFormatter::formatStrings() const
{
    const Decimal r = rounded();
    QString trimmed = r.toString();
    QString shown = listText(r, trimmed);
    return { std::move(shown), std::move(trimmed) };
}

Decimal AmountFormatter::rounded() const
{
    requireDecimals(decimals);
    // Display rounding first (halves away from zero, to the precision); then
    // a line cuts what it has no room for, toward zero.
    return Decimal::fromUnits(value, decimals).rounded(precision, Rounding::HalfAwayFromZero);
}

QString AmountFormatter::listText(const Decimal& rounded, const QString& trimmed) const
{
    if (decimals < 3)
        return rounded.toFixed(precision, Rounding::HalfAwayFromZero);
    const qsizetype dot = trimmed.indexOf(QLatin1Char('.'));
    const qsizetype fractionLength = dot < 0 ? 0 : trimmed.size() - dot - 1;
    if (fractionLength < 3)
        return rounded.toFixed(std::min(2, precision), Rounding::TowardZero);
    if (const Decimal head = rounded.rounded(std::min(5, precision), Rounding::TowardZero); !head.isZero())
        return head.toString();
    if (fractionLength <= 10)
        return trimmed;
    const Decimal longHead = rounded.rounded(std::min(10, precision), Rounding::TowardZero);
    return longHead.isZero() ? QStringLiteral("0.00") : longHead.toFixed(std::min(10, precision), Rounding::TowardZero);
}

QString AmountFormatter::gasFormat() const
{
    requireDecimals(decimals);
    if (value == 0)
        return QStringLiteral("0.00");
    // A fee is shown rounded to millionths, plus one millionth.
    const Decimal fee = Decimal::fromUnits(value, decimals).rounded(6, Rounding::HalfAwayFromZero) + Decimal(1, 6);
    return fee.toFixed(6, Rounding::TowardZero);
}

QString AmountFormatter::detailFormatString() const
{
    if (value == 0)
        return QStringLiteral("0.00");
    requireDecimals(std::max(decimals, 0));
    // The exact amount; digits past the 18th are cut.
    const Decimal amount = Decimal::fromUnits(value, std::max(decimals, 0)).rounded(18, Rounding::TowardZero);
    return withTwoDecimals(amount.toString());
}
