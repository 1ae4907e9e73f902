#pragma once
// The decisions of the currency exchange page, apart from its widgets: the
// currency pair and the lists the two wheels offer, the quoted rate and the
// local estimate, the balances, and the state of the refresh control. Rates
// and amounts are exact decimals: the estimate is the typed amount times the
// rate as shown (four decimals), rounded once to the cent. A quote carries
// the pair it was asked for, and a reply for a pair no longer chosen is
// dropped. Main thread only.
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace cards {

class ExchangeQuote {
public:
    // The currencies in table order ("USDT", "USD", "HKD") and their flags.
    static QStringList allCurrencies();
    static QString flagOf(const QString& code);
    // Four decimals rounded half away from zero for a decimal text ("7.8" →
    // "7.8000"); another text unchanged; none stays none.
    static std::optional<QString> formatRate(const std::optional<QString>& text);
    // Two decimals of a decimal text; another text unchanged.
    static QString twoDecimals(const QString& text);
    // The catalogue key ("cards.exchange.…") of the message for a failed
    // manual quote, chosen by the lower-cased failure text.
    static QString failureKey(const QString& error);

    QString from() const { return from_; }
    QString to() const { return to_; }
    QStringList fromCurrencies() const;
    QStringList toCurrencies() const;
    // A new pair clears the rate and the estimate.
    void setFrom(const QString& code);
    void setTo(const QString& code);
    void swap();

    // A quote for the current pair; apply its reply with the same ticket.
    struct Ticket {
        QString from;
        QString to;
    };
    Ticket ticket() const { return { from_, to_ }; }
    bool isCurrent(const Ticket& ticket) const { return ticket.from == from_ && ticket.to == to_; }
    // The rate of a successful quote reply ("data"."rate"), when the ticket is
    // still the pair on screen; false when the reply was dropped.
    bool applyRate(const Ticket& ticket, const QJsonObject& data);

    std::optional<QString> rate() const { return rate_; }
    std::optional<QString> expected() const { return expected_; }
    QString amount() const { return amount_; }
    // On every change of the amount field.
    void setAmount(const QString& text);
    // amount × rate to two decimals when both parse and the rate is above
    // zero; unchanged when either does not parse or the rate is not above
    // zero; none without an amount or a rate.
    void calculateLocal();
    void clearExpected() { expected_.reset(); }

    // Balances of a user record ("usdt_amount", ...), as sent; "0.00" for a missing one.
    void setBalances(const QJsonObject& data);
    QString balanceOf(const QString& code) const { return balances_.value(code, QStringLiteral("0.00")); }

private:
    QString from_ = QStringLiteral("USDT");
    QString to_ = QStringLiteral("USD");
    QString amount_;
    std::optional<QString> rate_;
    std::optional<QString> expected_;
    QHash<QString, QString> balances_;
};

} // namespace cards
