#include "cards/CardMoney.h"

#include "os/JsonRead.h"

namespace cards {

std::optional<Decimal> CardMoney::read(const QJsonValue& value)
{
    const std::optional<QString> text = JsonRead::exactNumber(value, JsonRead::NumericText);
    if (!text)
        return std::nullopt;
    return Decimal::parse(*text);
}

std::optional<Decimal> CardMoney::typed(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('-')) || trimmed.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return Decimal::parseFixed(trimmed);
}

QString CardMoney::two(const Decimal& value)
{
    return value.toFixed(2, Decimal::Rounding::HalfAwayFromZero);
}

QString CardMoney::twoDown(const Decimal& value)
{
    return value.toFixed(2, Decimal::Rounding::TowardZero);
}

QString CardMoney::limit(const Decimal& value)
{
    if (value.exactUnits(0))
        return value.toFixed(0, Decimal::Rounding::TowardZero);
    return two(value);
}

Decimal CardMoney::percentOf(const Decimal& value, const Decimal& percent)
{
    return value * percent * Decimal(Decimal::BigInt(1), 2);
}

std::optional<QString> CardMoney::textOf(const QJsonValue& value)
{
    return JsonRead::text(value, JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools);
}

QString replyMessage(const QJsonObject& reply, const QString& fallback)
{
    for (const char* key : { "msg", "message" }) {
        const std::optional<QString> text = CardMoney::textOf(reply.value(QLatin1String(key)));
        if (text && !text->isEmpty())
            return *text;
    }
    return fallback;
}

} // namespace cards
