#include "cards/CardRechargeRules.h"

#include "os/JsonRead.h"

namespace cards {
namespace {

const Decimal kUnreadableMaximum(10000000);

// The value of a key that is present: its number, or `unreadable` when it is not one.
Decimal numberOr(const QJsonObject& record, const QString& key, const Decimal& missing, const Decimal& unreadable)
{
    if (!JsonRead::present(record, key))
        return missing;
    return CardMoney::read(record.value(key)).value_or(unreadable);
}

} // namespace

CardRechargeRules CardRechargeRules::fromCard(const QJsonObject& card)
{
    CardRechargeRules rules;
    if (const std::optional<QString> currency = JsonRead::firstText(card,
            { QStringLiteral("recharge_currency"), QStringLiteral("currency"), QStringLiteral("currency_code"),
                QStringLiteral("fiat_currency") }))
        rules.currency = *currency;
    rules.minimum = numberOr(card, QStringLiteral("recharge_min"), 0, 0);
    rules.maximum = numberOr(card, QStringLiteral("recharge_max"), 0, kUnreadableMaximum);
    if (const std::optional<Decimal> rate = CardMoney::read(card.value(QStringLiteral("recharge_fee_rate"))))
        rules.feeRate = *rate;
    else
        rules.feeRate = CardMoney::read(card.value(QStringLiteral("recharge_fee"))).value_or(0);
    rules.cardId
        = JsonRead::firstText(card, { QStringLiteral("_original_id"), QStringLiteral("id") }).value_or(QString());
    return rules;
}

namespace {

// Where a card in a currency is paid from: the user record's balance keys and
// the account they are the balance of.
struct Source {
    QString first;
    QString second;
    QString account;
};

Source sourceFor(const QString& currency)
{
    if (currency == QLatin1String("USD") || currency == QLatin1String("USDT"))
        return { QStringLiteral("usdt_amount"), QStringLiteral("usdt_balance"), QStringLiteral("USDT") };
    if (currency == QLatin1String("HKD"))
        return { QStringLiteral("hkd_amount"), QStringLiteral("hkd_balance"), QStringLiteral("HKD") };
    if (currency == QLatin1String("SGD"))
        return { QStringLiteral("sgd_amount"), QStringLiteral("sgd_balance"), QStringLiteral("SGD") };
    return { QStringLiteral("all_usd_amount"), QString(), QStringLiteral("USD") };
}

} // namespace

Decimal CardRechargeRules::balanceFrom(const QJsonObject& data, const QString& currency)
{
    const Source source = sourceFor(currency);
    if (!JsonRead::present(data, source.first))
        return 0;
    if (const std::optional<Decimal> balance = CardMoney::read(data.value(source.first)))
        return *balance;
    if (source.second.isEmpty())
        return 0;
    return CardMoney::read(data.value(source.second)).value_or(0);
}

QString CardRechargeRules::accountCurrencyFor(const QString& cardCurrency)
{
    return sourceFor(cardCurrency).account;
}

Decimal CardRechargeRules::amountOf(const QString& text)
{
    return CardMoney::typed(text).value_or(0);
}

Decimal CardRechargeRules::sent(const Decimal& amount)
{
    return amount.rounded(2, Decimal::Rounding::HalfAwayFromZero);
}

Decimal CardRechargeRules::fee(const Decimal& amount) const
{
    return CardMoney::percentOf(sent(amount), feeRate).rounded(2, Decimal::Rounding::HalfAwayFromZero);
}

QString CardRechargeRules::fillAll(const Decimal& balance) const
{
    using BigInt = Decimal::BigInt;
    constexpr int kPlaces = 12;
    const BigInt scale = Decimal::pow10(kPlaces);
    const BigInt units = balance.toUnits(kPlaces, Decimal::Rounding::TowardZero);
    BigInt cents = units * 100 / scale;
    if (feeRate > Decimal(0)) {
        // balance ÷ (1 + rate ÷ 100), in cents, cut toward zero so that the
        // amount and its fee never exceed the balance.
        const BigInt rate = feeRate.toUnits(kPlaces, Decimal::Rounding::TowardZero);
        cents = units * 100 * 100 / (100 * scale + rate);
    }
    if (maximum > Decimal(0)) {
        const BigInt cap = maximum.toUnits(2, Decimal::Rounding::TowardZero);
        if (cents > cap)
            cents = cap;
    }
    if (cents < 0)
        cents = 0;
    return Decimal::fixedText(cents, 2);
}

CardRechargeRules::Check CardRechargeRules::check(const QString& text, const Decimal& balance) const
{
    if (text.trimmed().isEmpty())
        return Check::Empty;
    const Decimal amount = amountOf(text);
    if (amount <= Decimal(0))
        return Check::Invalid;
    if (minimum > Decimal(0) && amount < minimum)
        return Check::BelowMinimum;
    if (maximum > Decimal(0) && amount > maximum)
        return Check::AboveMaximum;
    if (sent(amount) + fee(amount) > balance)
        return Check::Insufficient;
    return Check::Ok;
}

} // namespace cards
