#pragma once
// The amounts of the card and transfer pages as exact decimals: numbers read
// from replies and records (JSON numbers or numeric texts), amounts typed by
// the user, and the two-decimal texts the pages show. Nothing goes through a
// double. Pure functions; any thread.
#include "base/Decimal.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace cards {

using base::Decimal;

struct CardMoney {
    // The value's text form read as a decimal: a JSON number or a numeric
    // text; none for a missing value and for one that is not a number.
    static std::optional<Decimal> read(const QJsonValue& value);
    // A typed amount: plain digits with an optional point (spaces around
    // ignored), never an exponent or a sign; none for anything else.
    static std::optional<Decimal> typed(const QString& text);
    // Exactly two decimals, halves away from zero ("1.50", "0.00").
    static QString two(const Decimal& value);
    // Exactly two decimals, cut toward zero: what a "fill all" may put in a
    // field without going above the balance it came from.
    static QString twoDown(const Decimal& value);
    // A whole number without decimals ("10"), any other with two ("10.50").
    static QString limit(const Decimal& value);
    // value × percent ÷ 100, exact.
    static Decimal percentOf(const Decimal& value, const Decimal& percent);
    // The text form of a value as a page shows a field "as received"
    // (a JSON number's digits, a text unchanged); none when missing or null.
    static std::optional<QString> textOf(const QJsonValue& value);
};

// A refusal's text: "msg", else "message", else the fallback.
QString replyMessage(const QJsonObject& reply, const QString& fallback);

} // namespace cards
