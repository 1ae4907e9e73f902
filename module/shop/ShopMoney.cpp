#include "ShopMoney.h"

#include <cmath>

namespace shop {

qint64 ShopMoney::cents(double price)
{
    if (!std::isfinite(price))
        return 0;
    return qint64(std::llround(price * 100.0));
}

QString ShopMoney::fixed(qint64 cents)
{
    const qint64 whole = std::llabs(cents);
    return QStringLiteral("%1%2.%3").arg(cents < 0 ? QStringLiteral("-") : QString()).arg(whole / 100).arg(whole % 100, 2, 10, QLatin1Char('0'));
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

} // namespace shop
