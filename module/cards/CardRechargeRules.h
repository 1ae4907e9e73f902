#pragma once
// What the card recharge page decides, without widgets: the card's currency,
// limits and fee rate read from its record, the account balance that pays
// for it, the fee and the amount that reaches the card, "fill all", and the
// checks of the confirm button. Exact decimals throughout. Value type; any
// thread.
#include "cards/CardMoney.h"

#include <QJsonObject>
#include <QString>

namespace cards {

class CardRechargeRules {
public:
    // Reads currency ("recharge_currency", "currency", "currency_code",
    // "fiat_currency"; "USD"), minimum ("recharge_min"; 0), maximum
    // ("recharge_max"; 0, and 10000000 when it is not a number), fee rate in
    // percent ("recharge_fee_rate", else "recharge_fee"; 0) and the card id
    // ("_original_id", else "id").
    static CardRechargeRules fromCard(const QJsonObject& card);

    // The balance of the user record's data that pays for a card in `currency`.
    static Decimal balanceFrom(const QJsonObject& data, const QString& currency);
    // The account that balance is of, which the recharge debits: a card in
    // USD is paid from the USDT account.
    QString accountCurrency() const { return accountCurrencyFor(currency); }
    static QString accountCurrencyFor(const QString& cardCurrency);

    // The typed amount; 0 for text that is not a number.
    static Decimal amountOf(const QString& text);
    // The amount as the request sends it, at the cent.
    static Decimal sent(const Decimal& amount);
    // The fee on the amount sent, at the cent (halves away from zero), and
    // what reaches the card: the amount sent less that fee, so that the two
    // figures the page shows add up to what leaves the account.
    Decimal fee(const Decimal& amount) const;
    Decimal arrival(const Decimal& amount) const { return sent(amount) - fee(amount); }

    // The most the balance pays for, fee included, capped by the maximum,
    // rounded down to the cent, as the field's text.
    QString fillAll(const Decimal& balance) const;

    enum class Check { Ok, Empty, Invalid, BelowMinimum, AboveMaximum, Insufficient };
    // The confirm button's checks, in order; the first that fails.
    Check check(const QString& text, const Decimal& balance) const;

    QString currency = QStringLiteral("USD");
    Decimal minimum;
    Decimal maximum;
    Decimal feeRate;
    QString cardId;
};

} // namespace cards
