#pragma once
// What the chain transfer and chain recharge pages decide, without widgets:
// the networks table (data/chain-networks.json), the withdrawal's amount
// rules (USDT only, at least 100, a fee of 1), the field checks, the check of
// the recipient address against its chain, the remembered recipient
// addresses, and where the address field draws its emphasis. Pure functions;
// any thread.
#include "cards/CardMoney.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace cards {

struct ChainNetwork {
    QString id; // sent as the withdrawal's chain
    QString name; // "BEP-20"
    QString desc;
    bool enabled = false; // may be chosen for a withdrawal
    int coinType = 0; // the wallet core's coin type of its addresses
    QString depositKey; // the key of its deposit address in the deposit reply
};

struct ChainTransferRules {
    static const QList<ChainNetwork>& networks();
    // The network of the id, else the first.
    static const ChainNetwork& network(const QString& id);

    static inline const Decimal kMinimum { 100 };
    static inline const Decimal kFee { 1 };

    // The typed amount; 0 for text that is not a plain decimal.
    static Decimal amountOf(const QString& text);
    static bool isSufficient(const Decimal& amount) { return amount >= kMinimum; }
    // The amount less the fee, never below 0.
    static Decimal arrival(const Decimal& amount);
    // "Below min" shows for a non-empty field whose amount is under the minimum.
    static bool showsBelowMinimum(const QString& text) { return !text.isEmpty() && !isSufficient(amountOf(text)); }
    // The "Max" text: the balance cut to the cent; none when there is no balance.
    static std::optional<QString> fillAll(const Decimal& balance);

    enum class Field { Ok, AddressEmpty, AmountEmpty, AmountInvalid, CodeEmpty };
    // The form's checks, one per field in the order address, amount, code
    // (address and code are not trimmed: blanks pass).
    static QList<Field> fieldChecks(const QString& address, const QString& amount, const QString& code);
    enum class Submit { Ok, BelowMinimum, Insufficient, BadAddress };
    // After the fields: the minimum, the balance (an amount equal to it
    // passes), then the trimmed address on the network's chain.
    static Submit submitCheck(
        const QString& amountText, const Decimal& balance, const QString& address, const ChainNetwork& network);
    // Whether the wallet core takes the text as an address of the network's
    // chain; false when the core cannot be reached.
    static bool isValidAddress(const QString& address, const ChainNetwork& network);

    // The remembered addresses: a compact JSON array of texts. A stored
    // value that is empty gives none; one that is not such an array gives
    // none with ok false.
    static QStringList decodeHistory(const QString& stored, bool* ok = nullptr);
    static QString encodeHistory(const QStringList& addresses);
    static constexpr int kHistoryLimit = 10;
    // The trimmed address first, then the others without it, at most ten;
    // unchanged for an address that trims to nothing.
    static QStringList withAddress(const QStringList& history, const QString& address);
    static QStringList withoutAddress(const QStringList& history, const QString& address);

    // Where an address is drawn emphasised: its first and last six UTF-16
    // units when it is longer than twelve; nothing for shorter ones.
    struct Emphasis {
        int headLength = 0; // 0: drawn plainly
        int tailStart = 0;
    };
    static Emphasis emphasis(const QString& text);
};

} // namespace cards
