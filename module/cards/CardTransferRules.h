#pragma once
// What the card transfer page and its confirmation decide, without widgets:
// the fee label of a direction, a card's masked number and label, the limits
// of the detail box, the fiat balances of the user record, whether a
// direction is open, and which detail reply belongs to the selected card.
// Pure functions; any thread.
#include "cards/CardMoney.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

namespace cards {

struct CardTransferRules {
    // The fee of a direction as the page shows it: `free` for 0, a fraction
    // below 1 as a percentage with two decimals ("1.50%"), else the fee text
    // as received and " USDT". `fee` is the fee's value (0 when missing or
    // not a number).
    struct Fee {
        Decimal value;
        QString label;
        bool isFree = true;
    };
    static Fee fee(const QJsonObject& detail, bool accountToCard, const QString& freeText);

    // "**** 5678 1234" from "card_no" (else "card_number") without blanks;
    // "**** 1234" for 4 to 7 characters; shorter ones unchanged.
    static QString maskedNumber(const QJsonObject& card);
    // "name_remark" when not empty, else the "card_scheme" text.
    static QString cardName(const QJsonObject& card);
    // The confirmation's label: "remark (SCHEME **** 5678 1234)" or "SCHEME **** 5678 1234".
    static QString cardLabel(const QJsonObject& card);
    // A limit of the detail for the direction ("recharge_min", ...; "0" when
    // missing): whole numbers without decimals, others with two, text that is
    // not a number unchanged.
    static QString limitText(const QJsonObject& detail, const QString& key);
    // A direction is open only when its flag is the boolean true.
    static bool isOpen(const QJsonObject& detail, bool accountToCard);
    // The submit button: enabled without a detail, else when the direction is open.
    static bool canSubmit(const QJsonObject& detail, bool accountToCard)
    {
        return detail.isEmpty() || isOpen(detail, accountToCard);
    }
    // USD, HKD, SGD, EUR and GBP from the user record's data (0 when missing or not a number).
    static QMap<QString, Decimal> fiatBalances(const QJsonObject& data);
    // The card's "currency", "USD" when missing.
    static QString currencyOf(const QJsonObject& card);
    // Whether a detail reply's data is the one of the card asked for and still selected.
    static bool detailMatches(const QJsonObject& data, const QString& askedId, const QString& selectedId);
};

} // namespace cards
