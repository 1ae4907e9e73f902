#pragma once
// The money side of the finance fake: one account per user with exact
// balances per currency, cards, the fiat and platform-token statements, and
// the moves that change them (transfers between users, conversions, card
// recharges and withdrawals, withdrawals to a chain, shop payments). Amounts
// are fixed-point integers of 10^-8 units, read from and written as decimal
// texts; nothing goes through a double.
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

namespace fakefinance {

// A non-negative decimal text of at most 8 decimals, as units of 10^-8.
// Rates and conversions work at that scale; what an account holds and what
// moves between accounts is kept at its currency's precision (cents).
struct Money {
    static constexpr qint64 kScale = 100'000'000;
    // Nothing for anything but plain digits with an optional fraction (no sign,
    // no exponent, at most 8 decimals, below 10^10).
    static std::optional<qint64> parse(const QString& text);
    // At least two decimals, trailing zeros beyond them dropped: 1234.5 -> "1234.50".
    static QString format(qint64 units);
    // units x rate, both scaled, truncated to 10^-8.
    static qint64 times(qint64 units, qint64 rate);
    static qint64 divide(qint64 units, qint64 rate);
    // The smallest amount of a currency the ledger books: a cent of every
    // currency its accounts hold, as the finance pages show and send them.
    static qint64 smallestUnit(const QString& currency);
    // Units rounded to the currency's precision, halves up.
    static qint64 rounded(qint64 units, const QString& currency);
    // Whether an amount has no digits below the currency's precision.
    static bool fitsPrecision(qint64 units, const QString& currency);
};

class FakeLedger {
public:
    struct Card {
        int id = 0;
        int typeId = 0;
        QString cardNo;
        QString remark;
        qint64 balance = 0;
        QString cvv;
        // The least a recharge may bring (its type's minimum deposit); 0 for none.
        qint64 rechargeMin = 0;
        // The card's terms, those of its type in the catalogue.
        QJsonObject type() const { return cardType(typeId); }
        QList<QJsonObject> records; // newest first
    };
    struct Account {
        QString email;
        QString nickname;
        QString inviteCode;
        bool isKyc = false;
        QMap<QString, qint64> balances; // upper-case currency -> units
        QList<QJsonObject> cash; // fiat and USDT movements, newest first
        QList<QJsonObject> kwo; // platform-token movements, newest first
        QList<Card> cards;
    };

    // Fiat statement channels and platform-token statement kinds.
    enum Channel { Deposit = 1, Transfer = 2, Exchange = 3, CardMove = 4, Withdrawal = 5, Payment = 6 };

    FakeLedger();

    // Time stamps of new records (the wall clock unless set).
    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }

    // The account of this address, made empty on first use.
    Account& account(const QString& email);
    bool hasAccount(const QString& email) const { return accounts_.contains(email.toLower()); }
    // Sets a balance outright (seeding a test, also finer than a cent, as
    // another server might hold it); no record.
    void setBalance(const QString& email, const QString& currency, const QString& amount);
    QString balance(const QString& email, const QString& currency) const;
    // A statement record written as the server would, at the time given.
    void addRecord(const QString& email, const QString& currency, Channel channel, bool income, const QString& amount,
        const QString& describe, const QDateTime& at);
    // Credits money from outside (a chain deposit) with its record.
    void deposit(const QString& email, const QString& currency, const QString& amount);
    Card& addCard(const QString& email, int typeId);
    Card* card(const QString& email, int id);

    // Moves; each answers an error text for the user, or nothing when done.
    // A debit finer than the currency's precision is refused; a credit is
    // booked at that precision (callers round what they computed first, so
    // that what they answered is what was booked).
    std::optional<QString> debit(
        Account& account, const QString& currency, qint64 units, Channel channel, const QString& describe);
    void credit(Account& account, const QString& currency, qint64 units, Channel channel, const QString& describe);

    // The card types the catalogue offers, each with every term the card
    // pages read; a card follows its type in number, network and fees.
    static QJsonArray cardTypes();
    // The type of this id; for an id the catalogue lacks, the first type's
    // terms under that id.
    static QJsonObject cardType(int typeId);
    // The fees of a card in percent, scaled, as its type states them: a
    // recharge's is taken from the amount debited, the rest reaches the
    // card; a withdrawal's from the amount leaving the card, the rest reaches
    // the account. A card's detail gives them as fractions ("0.01"), the card
    // list in percent ("1.00"), as the card transfer and the card recharge
    // pages read them.
    static qint64 rechargeFeePercent(const Card& card);
    static qint64 withdrawFeePercent(const Card& card);
    // A fee of so many percent (scaled) of an amount, at the currency's
    // precision, halves up.
    static qint64 feeOf(qint64 units, qint64 percent, const QString& currency);
    // The least and the most one recharge (or withdrawal) of the card may
    // move: its minimum deposit (a cent when it has none) and its type's
    // terms.
    struct Limits {
        qint64 least = 0;
        qint64 most = 0;
    };
    static Limits limitsOf(const Card& card, bool recharge);

    // Value of one unit in USD, scaled (1.0 for an unknown code).
    static qint64 rateToUsd(const QString& currency);
    // An amount of one currency in another, at the world's one rate table,
    // truncated to 10^-8 (an unknown code counts as USD).
    static qint64 convert(qint64 units, const QString& from, const QString& to);

    // The user record as getUserInfo answers it.
    QJsonObject userInfo(const QString& email);
    // One page of a statement, newest first, filtered by channel and by the
    // days begin..end ("yyyy-MM-dd", both included; either may be empty).
    static QJsonArray page(const QList<QJsonObject>& records, int page, int size, const QString& channel,
        const QString& begin, const QString& end);
    QJsonObject cardJson(const Card& card) const;

    // Every account with its balances, statements and cards as JSON, for a
    // later run of the world to start from; restoring replaces them (an
    // empty object leaves the ledger as it is).
    QJsonObject saveState() const;
    void restoreState(const QJsonObject& state);

private:
    QJsonObject record(const QString& currency, Channel channel, bool income, qint64 units, const QString& describe,
        const QDateTime& at);

    QHash<QString, Account> accounts_; // email (lower case) -> account
    std::function<QDateTime()> now_;
    int recordSerial_ = 0;
    int cardSerial_ = 0;
};

} // namespace fakefinance
