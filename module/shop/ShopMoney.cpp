#include "ShopMoney.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace shop {
namespace {

using base::Decimal;

qint64 centsOf(const Decimal& amount)
{
    return amount.toUnits(2, Decimal::Rounding::HalfAwayFromZero).convert_to<qint64>();
}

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
    // At most 15 integer digits: the hundredths fit a qint64.
    return centsOf(Decimal::parseFixed(text).value());
}

QString ShopMoney::fixed(qint64 cents)
{
    return Decimal(cents, 2).toFixed(2, Decimal::Rounding::HalfAwayFromZero);
}

QString ShopMoney::trimmed(qint64 cents)
{
    return Decimal(cents, 2).toString();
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

Decimal ShopMoney::exact(const QJsonValue& value)
{
    return Decimal::parse(decimalText(value)).value_or(Decimal());
}

qint64 ShopMoney::roundedCents(const Decimal& amount)
{
    return centsOf(amount);
}

qint64 ShopMoney::centsTimes(double price, qint64 quantity)
{
    return roundedCents(exact(QJsonValue(price)) * Decimal(quantity));
}

} // namespace shop
