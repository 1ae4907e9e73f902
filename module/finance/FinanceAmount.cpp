#include "finance/FinanceAmount.h"

#include "wallet/utils/DecimalText.h"

#include <QLocale>

namespace finance {

QString FinanceAmount::textOf(const QJsonValue& value)
{
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QStringLiteral("0");
}

QString FinanceAmount::format(const QString& text)
{
    // A product with 1 rounds the exact value to the hundredth.
    const std::optional<QString> fixed = DecimalText::multiply(text, QStringLiteral("1"), 2);
    return groupDigits(fixed.value_or(QStringLiteral("0.00")));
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
    // The rate table's values are short decimals; 15 significant digits give them back exactly.
    const QString rate = QString::number(rateToUsd, 'g', 15);
    const std::optional<QString> product = DecimalText::multiply(amountText, rate, kPlaces);
    if (!product)
        return;
    QString digits = *product;
    digits.remove(QLatin1Char('.'));
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    const boost::multiprecision::cpp_int units(digits.toStdString());
    scaled_ += negative ? boost::multiprecision::cpp_int(-units) : units;
}

QString UsdTotal::formatted() const
{
    const auto cents = DecimalText::roundDiv(scaled_, DecimalText::pow10(kPlaces - 2));
    return FinanceAmount::groupDigits(DecimalText::fixedText(cents, 2));
}

QString UsdTotal::exactText() const
{
    return DecimalText::fixedText(scaled_, kPlaces);
}

} // namespace finance
