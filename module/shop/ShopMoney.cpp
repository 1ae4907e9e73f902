#include "ShopMoney.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace shop {
namespace {

// Shop prices and fees carry a few decimals; amounts are summed at this
// precision and rounded to hundredths once, at the end.
constexpr int kExactPlaces = 12;

} // namespace

qint64 ShopMoney::cents(double price)
{
    if (!std::isfinite(price))
        return 0;
    // The shortest decimal of the double is what the server wrote; round that
    // text, not the binary value.
    return cents(QJsonValue(QString::number(price, 'f', QLocale::FloatingPointShortest)))
        .value_or(qint64(std::llround(price * 100.0)));
}

std::optional<qint64> ShopMoney::cents(const QJsonValue& value)
{
    QString text;
    if (value.isDouble()) {
        if (!std::isfinite(value.toDouble()))
            return std::nullopt;
        text = QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    } else if (value.isString()) {
        text = value.toString().trimmed();
    } else {
        return std::nullopt;
    }
    static const QRegularExpression decimal(QStringLiteral("^([-+]?)(\\d{1,15})(?:\\.(\\d*))?$"));
    const auto m = decimal.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString fraction = m.captured(3);
    qint64 whole = m.captured(2).toLongLong() * 100 + fraction.left(2).leftJustified(2, QLatin1Char('0')).toLongLong();
    if (fraction.size() > 2 && fraction.at(2) >= QLatin1Char('5'))
        whole += 1;
    return m.captured(1) == QLatin1String("-") ? -whole : whole;
}

QString ShopMoney::fixed(qint64 cents)
{
    const qint64 whole = std::llabs(cents);
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(whole / 100)
        .arg(whole % 100, 2, 10, QLatin1Char('0'));
}

QString ShopMoney::trimmed(qint64 cents)
{
    QString text = fixed(cents);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString ShopMoney::wholeOrFixed(qint64 cents)
{
    return cents % 100 == 0 ? QString::number(cents / 100) : fixed(cents);
}

QString ShopMoney::decimalText(const QJsonValue& value)
{
    if (value.isDouble() && std::isfinite(value.toDouble()))
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    if (value.isString()) {
        static const QRegularExpression decimal(QStringLiteral("^\\d+(?:\\.\\d+)?$"));
        const QString text = value.toString().trimmed();
        if (decimal.match(text).hasMatch())
            return text;
    }
    return {};
}

std::optional<DecimalText::BigInt> ShopMoney::exactUnits(const QString& decimal)
{
    const std::optional<QString> held = DecimalText::multiply(decimal, QStringLiteral("1"), kExactPlaces);
    if (!held)
        return std::nullopt;
    const bool negative = held->startsWith(QLatin1Char('-'));
    const std::optional<DecimalText::BigInt> units
        = DecimalText::toUnits(negative ? held->mid(1) : *held, kExactPlaces);
    if (!units)
        return std::nullopt;
    return negative ? DecimalText::BigInt(-*units) : *units;
}

qint64 ShopMoney::roundedCents(const DecimalText::BigInt& units)
{
    return DecimalText::roundDiv(units, DecimalText::pow10(kExactPlaces - 2)).convert_to<qint64>();
}

qint64 ShopMoney::centsTimes(double price, qint64 quantity)
{
    return roundedCents(exactUnits(decimalText(QJsonValue(price))).value_or(0) * quantity);
}

} // namespace shop
