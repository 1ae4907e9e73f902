#include "PriceText.h"

#include "ShopMoney.h"

namespace shop {

QString PriceText::trimmed(qint64 cents)
{
    QString text = ShopMoney::text(cents);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString PriceText::wholeOrFixed(qint64 cents)
{
    return cents % 100 == 0 ? QString::number(cents / 100) : ShopMoney::text(cents);
}

} // namespace shop
