#include "ShopMoney.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace shop {

qint64 ShopMoney::cents(double amount)
{
    if (!std::isfinite(amount))
        return 0;
    // The shortest decimal of the double is what the server wrote; round that
    // text, not the binary value (1.005 is stored just below 1.005).
    const QString shortest = QString::number(amount, 'f', QLocale::FloatingPointShortest);
    return cents(QJsonValue(shortest)).value_or(qint64(std::llround(amount * 100)));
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

QString ShopMoney::text(qint64 cents)
{
    const qint64 magnitude = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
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

} // namespace shop
