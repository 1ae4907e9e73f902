#pragma once
// The global remittance wizard's decisions, without widgets: the start-up
// replies, the chosen currency record's rate, fees and limits, the estimated
// USD payment and the receiver amount, the step checks, the debounced rate
// query's sequence, and the order body. Texts in four languages are the
// module's string table entries under "remit." and "remitPage."
// (shell/data/app-strings.json); the flags come from data/remit-flags.json.
// The amount travels as the text the user typed.
#include "api/OrderedJson.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace kyc {

struct RemitText {
    // The wizard's text for a language code ("ja", "ko", "zh", anything else English),
    // with "{code}" and "{value}" filled in.
    static QString get(
        const QString& language, const QString& key, const QString& code = {}, const QString& value = {});
    // The currency and party pages' texts and their longer flag table.
    static QString page(const QString& language, const QString& key);
    static QString pageFlag(const QString& code);
    // The flag of a code in the named flag table; the white flag for others.
    static QString flagIn(const QString& tableName, const QString& code);
};

class GlobalRemitModel {
public:
    // A decimal text parsed as a number; none when it does not parse.
    static std::optional<double> parse(const QString& text);
    // Fixed-point text with exactly `decimals` digits, halves away from zero.
    static QString fixed(double value, int decimals);
    // "first last", trimmed.
    static QString displayName(const std::optional<QJsonObject>& party);

    // Start-up: the balance text of a user reply, and the currency list of a
    // currencies reply (empty for another shape).
    static QString balanceOf(const QJsonObject& reply);
    static QList<QJsonObject> currenciesOf(const QJsonObject& reply);
    // The "CNY" record, else the first; none for an empty list.
    static std::optional<QJsonObject> preselect(const QList<QJsonObject>& currencies);

    void updateCurrencyInfo(const std::optional<QJsonObject>& record);
    // A debounced rate reply's "data" ("exchangeRate", "fixedFee", "feeRate");
    // absent or unparsable members keep what is held.
    void applyRateReply(const QJsonObject& data);
    // A rate reply after a currency change or an option tap ("rate", "fee").
    void applyRateAfterChange(const QJsonObject& data);

    QString amountText;
    QString payoutCurrency = QStringLiteral("CNY");
    QString transferTypeId;
    QString payoutMethodId;
    double exchangeRate = 1;
    double fixedFee = 0;
    double feeRate = 0;
    double minimum = 0;
    double maximum = 0;
    std::optional<QJsonObject> sender;
    std::optional<QJsonObject> receiver;

    // USD: A / R + F + (A / R) × P / 100, or A + F when R is not above 0.
    double calculateLocalPayment() const;
    // The amount rounded to cents, with the code ("12.35 CNY").
    QString receiveAmountText() const;
    QString rateText() const; // "1 USD = CNY 7.2000"
    QString feeText() const; // "1.00 USD + 0.5%" or "1.00 USD"
    QString limitText() const; // "100 - 5000 CNY", empty without limits

    // The message of the first failing check of a step (0, 1 or 2), empty when it passes.
    QString stepFailure(int step, const QString& language, const QString& enterAmountText) const;

    // The debounced query: an amount change gives the sequence number of the
    // query to run, or none (an invalid amount); a reply is applied only when
    // it is the latest and the amount is still the one asked for.
    std::optional<int> amountChanged(const QString& text);
    bool isCurrent(int sequence, const QString& askedFor) const
    {
        return sequence == sequence_ && askedFor == amountText;
    }

    // The order body, its members in the order the server takes them. Its
    // "request_id" is made once per order and kept while the order stays the
    // same, so that a retry after an answer that never came books once; a new
    // order (anything in the body changed) or an answer of the server
    // (orderAnswered) gets a new one.
    shellapi::JsonMembers orderBody();
    void orderAnswered() { requestId_.clear(); }

private:
    int sequence_ = 0;
    QString requestId_;
    shellapi::JsonMembers requestedOrder_;
};

} // namespace kyc
