#include "redpacket/RedPacketAmounts.h"

#include <QRegularExpression>

namespace redpacketamounts {

using base::Decimal;

Decimal leadingAmount(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+]?\\d*\\.?\\d*)"));
    const QString digits = number.match(text).captured(1);
    return Decimal::parseFixed(digits).value_or(Decimal());
}

int leadingInteger(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?\\d{1,9})"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString withCurrency(const Decimal& value, const QString& currency)
{
    const bool whole = value.exactUnits(0).has_value();
    return value.toFixed(whole ? 0 : 2, Decimal::Rounding::HalfAwayFromZero) + QLatin1Char(' ') + currency;
}

QString withCurrency(const QString& amount, const QString& currency)
{
    return withCurrency(Decimal::parseFixed(amount).value_or(Decimal()), currency);
}

QString eightDecimals(const Decimal& value)
{
    return value.toFixed(8, Decimal::Rounding::HalfAwayFromZero);
}

QString shortest(const QString& amount)
{
    if (amount.trimmed().isEmpty())
        return QStringLiteral("0");
    const std::optional<Decimal> value = Decimal::parse(amount);
    return value ? value->toString() : amount;
}

} // namespace redpacketamounts
