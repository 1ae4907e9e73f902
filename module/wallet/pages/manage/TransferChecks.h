#pragma once
// The transfer page's checks before it asks for the password, in the order
// the user meets them, and the amount the "全部" button puts in. Amounts are
// compared exactly in the coin's smallest unit: the typed text is never
// read through a double. A plain class; any thread.
#include "wallet/utils/AmountFormatter.h"

#include <QString>
#include <functional>
#include <optional>

struct TransferChecks {
    using BigInt = boost::multiprecision::cpp_int;
    static constexpr qint64 kTronCoinType = 195;

    struct Input {
        QString amountText;
        QString recipient;
        // The sending wallet's secret went with a lost keyring: nothing it
        // sends can be signed, so it is refused before anything else.
        bool secretLost = false;
        // The coin type of the sending address's chain; none when that chain
        // is not in the catalogue.
        std::optional<qint64> sendingCoinType;
        qint64 selectedCoinType = 0;
        bool native = true;
        // The asset's balance and decimals.
        BigInt balance = 0;
        int decimals = 18;
        // The estimated fee in the chain's smallest unit, and the sending
        // address's native balance that pays it.
        BigInt fee = 0;
        BigInt nativeBalance = 0;
        // Whether an address is valid for a coin type; may throw.
        std::function<bool(const QString& address, int coinType)> isValid;
    };

    struct Result {
        // The refusal's source text; empty when every check passed.
        QString failure;
        // The amount to send in the smallest unit, when it passed, and the
        // same amount in its plain digits ("007" and ".5" are 7 and 0.5):
        // what the confirmation shows and the transfer sends.
        BigInt units = 0;
        QString amount;
        bool passed() const { return failure.isEmpty(); }
    };

    static Result check(const Input& input);
    // A typed amount in the coin's smallest unit: plain digits with at most
    // one point (no sign, no exponent, no blanks), exact to the coin's decimals.
    static std::optional<BigInt> plainUnits(const QString& text, int decimals);

    // What "全部" puts into the amount field: the balance cut (never rounded
    // up) to what the field takes, at most 8 decimals, without trailing zeros.
    static QString availableText(const AmountFormatter& amount);
};
