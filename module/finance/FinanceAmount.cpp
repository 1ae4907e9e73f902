#include "finance/FinanceAmount.h"

#include "base/Decimal.h"

#include <QLocale>

namespace finance {

QString FinanceAmount::format(const QString& text)
{
    const base::Decimal amount = base::Decimal::parse(text).value_or(base::Decimal());
    return groupDigits(amount.toFixed(2, base::Decimal::Rounding::HalfAwayFromZero));
}

QString FinanceAmount::groupDigits(const QString& fixed)
{
    QString integer = fixed;
    QString decimals = QStringLiteral("00");
    if (const qsizetype dot = fixed.indexOf(QLatin1Char('.')); dot >= 0) {
        integer = fixed.left(dot);
        decimals = fixed.mid(dot + 1);
    }
    const bool negative = integer.startsWith(QLatin1Char('-'));
    if (negative)
        integer.remove(0, 1);
    QString grouped;
    for (qsizetype i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += integer.at(i);
    }
    return (negative ? QStringLiteral("-") : QString()) + grouped + QLatin1Char('.') + decimals;
}

void UsdTotal::add(const QString& amountText, double rateToUsd)
{
    const std::optional<base::Decimal> amount = base::Decimal::parse(amountText);
    // The rate table's values are short decimals; 15 significant digits give them back exactly.
    const std::optional<base::Decimal> rate = base::Decimal::parse(QString::number(rateToUsd, 'g', 15));
    if (!amount || !rate)
        return;
    total_ += (*amount * *rate).rounded(kPlaces, base::Decimal::Rounding::HalfAwayFromZero);
}

QString UsdTotal::formatted() const
{
    return FinanceAmount::groupDigits(total_.toFixed(2, base::Decimal::Rounding::HalfAwayFromZero));
}

QString UsdTotal::exactText() const
{
    return total_.toFixed(kPlaces, base::Decimal::Rounding::HalfAwayFromZero);
}

} // namespace finance
