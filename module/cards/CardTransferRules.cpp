#include "cards/CardTransferRules.h"

#include "os/JsonRead.h"

namespace cards {
namespace {

QString text(const QJsonObject& o, const char* key)
{
    return CardMoney::textOf(o.value(QLatin1String(key))).value_or(QString());
}

} // namespace

CardTransferRules::Fee CardTransferRules::fee(const QJsonObject& detail, bool accountToCard, const QString& freeText)
{
    const QString key = accountToCard ? QStringLiteral("recharge_fee") : QStringLiteral("withdraw_fee");
    const QString raw = CardMoney::textOf(detail.value(key)).value_or(QStringLiteral("0"));
    Fee fee;
    fee.value = CardMoney::read(QJsonValue(raw)).value_or(0);
    if (fee.value == Decimal(0)) {
        fee.label = freeText;
        return fee;
    }
    fee.isFree = false;
    if (fee.value < Decimal(1))
        fee.label = CardMoney::two(fee.value * Decimal(100)) + QLatin1Char('%');
    else
        fee.label = raw + QStringLiteral(" USDT");
    return fee;
}

QString CardTransferRules::maskedNumber(const QJsonObject& card)
{
    QString number = JsonRead::firstText(
        card, { QStringLiteral("card_no"), QStringLiteral("card_number") }, JsonRead::Strings | JsonRead::Numbers)
                         .value_or(QString());
    number.remove(QLatin1Char(' '));
    const qsizetype n = number.size();
    if (n >= 8)
        return QStringLiteral("**** ") + number.mid(n - 8, 4) + QLatin1Char(' ') + number.right(4);
    if (n >= 4)
        return QStringLiteral("**** ") + number.right(4);
    return number;
}

QString CardTransferRules::cardName(const QJsonObject& card)
{
    const QString remark = text(card, "name_remark");
    return remark.isEmpty() ? text(card, "card_scheme") : remark;
}

QString CardTransferRules::cardLabel(const QJsonObject& card)
{
    const QString remark = text(card, "name_remark");
    const QString schemeAndNumber = text(card, "card_scheme") + QLatin1Char(' ') + maskedNumber(card);
    if (remark.isEmpty())
        return schemeAndNumber;
    return remark + QStringLiteral(" (") + schemeAndNumber + QLatin1Char(')');
}

QString CardTransferRules::limitText(const QJsonObject& detail, const QString& key)
{
    const QString raw = CardMoney::textOf(detail.value(key)).value_or(QStringLiteral("0"));
    const std::optional<Decimal> value = CardMoney::read(QJsonValue(raw));
    return value ? CardMoney::limit(*value) : raw;
}

bool CardTransferRules::isOpen(const QJsonObject& detail, bool accountToCard)
{
    const QJsonValue flag
        = detail.value(accountToCard ? QStringLiteral("enable_recharge") : QStringLiteral("enable_withdraw"));
    return flag.isBool() && flag.toBool();
}

QMap<QString, Decimal> CardTransferRules::fiatBalances(const QJsonObject& data)
{
    QMap<QString, Decimal> balances;
    for (const char* code : { "USD", "HKD", "SGD", "EUR", "GBP" }) {
        const QString key = QString::fromLatin1(code).toLower() + QStringLiteral("_amount");
        balances.insert(QString::fromLatin1(code), CardMoney::read(data.value(key)).value_or(0));
    }
    return balances;
}

QString CardTransferRules::currencyOf(const QJsonObject& card)
{
    const QString currency = text(card, "currency");
    return currency.isEmpty() ? QStringLiteral("USD") : currency;
}

bool CardTransferRules::detailMatches(const QJsonObject& data, const QString& askedId, const QString& selectedId)
{
    return text(data, "id") == askedId && askedId == selectedId;
}

} // namespace cards
