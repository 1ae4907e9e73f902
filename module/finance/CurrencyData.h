#pragma once
// The fiat currencies of the user info (US and Hong Kong dollars) as the
// account pages show them, and their total in USD through the rate table.
#include <QJsonObject>
#include <QList>
#include <QString>

class QWidget;

namespace finance {

struct CurrencyData {
    QString code;
    QString formattedAmount;
    QString amountText; // the reply's amount as text, read exactly

    // "USD" from "usd_amount", then "HKD" from "hkd_amount"; both always,
    // also when missing.
    static QList<CurrencyData> fiatOf(const QJsonObject& data);
    // The sum of amount × rate, in the amount format. Needs the engine current (the rate table).
    static QString usdTotal(const QList<CurrencyData>& currencies);
};

// A card with the currency's flag, "<code> Account", "Main Account" and the
// available amount, in the language of `parent`'s engine. Reacts to nothing.
QWidget* fiatCurrencyRow(const CurrencyData& currency, QWidget* parent);

} // namespace finance
