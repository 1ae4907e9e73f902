#pragma once
// Fixed rates to USD for adding balances of several currencies into one USD
// total on the finance pages. There is no live rate source: the table
// (data/exchange-rates.json) is built in. One per engine (instance()).
#include <QHash>
#include <QString>

namespace finance {

class ExchangeRateService {
public:
    // Made by the engine context on first use; use instance().
    ExchangeRateService();
    static ExchangeRateService& instance();

    // The rate of the code in upper case; 1.0 for a code not in the table.
    double getRateToUsd(const QString& code) const;
    // amount x the rate; for display totals only, rounded when shown.
    double convertToUsd(const QString& code, double amount) const;

private:
    QHash<QString, double> rates_;
};

} // namespace finance
