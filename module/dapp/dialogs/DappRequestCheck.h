#pragma once
// The checks a dapp's request (from a page's provider or a WalletConnect
// peer) passes before any sheet opens. A transaction is checked field by
// field and put in the one form that both the confirmation sheet and the
// signer read:
// - "to" (required) and "from" (optional, and then the wallet's own address)
//   are "0x" and 40 hex digits, in one case or in their EIP-55 checksum case;
// - the quantities ("value", "gas", "gasPrice", "maxFeePerGas",
//   "maxPriorityFeePerGas", "nonce", "chainId") are texts parseQuantity
//   reads (hex with "0x", or decimal, never octal) below 2^256, and come out
//   as "0x" hex without leading zeros;
// - "data" is "0x" and whole bytes of hex;
// - "chainId", when given, is the chain the request is served on;
// - "gas", when given, lies from kTransferGas to kMaxGasLimit.
// Other keys pass as they are. A check that fails gives DappRequestError
// with -32602 (invalid parameters), or 4100 for another account.
//
// A message to sign is a text the signer reads: hex of whole bytes (with or
// without "0x"), of at most kMaxMessageBytes bytes.
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <boost/multiprecision/cpp_int.hpp>
#include <optional>
#include <stdexcept>

// A request refused before the user saw it, with its provider error code.
class DappRequestError : public std::runtime_error {
public:
    static constexpr int kInvalidParams = -32602;
    static constexpr int kUnauthorized = 4100;

    DappRequestError(int code, const QString& message)
        : std::runtime_error(message.toStdString())
        , code_(code)
    {
    }
    int code() const { return code_; }

private:
    int code_;
};

struct DappRequestCheck {
    // Far beyond any message a person can read before signing it; a page
    // asking more is refused before any sheet is built.
    static constexpr qsizetype kMaxMessageBytes = 128 * 1024;
    // A transaction's gas limit lies between a plain transfer's intrinsic gas
    // and more than any network's block holds (2^30).
    static constexpr qint64 kTransferGas = 21000;
    static constexpr qint64 kMaxGasLimit = qint64(1) << 30;

    // The message of a signing request, as sent; `key` names it in the refusal.
    static QString message(const QVariant& message, const char* key = "data");
    // `walletAddress` is the account that signs; "from" must be it when given.
    static QVariantMap transaction(const QVariant& transaction, const QString& walletAddress, qint64 networkId);
    // The "gas" of a checked transaction; none without one.
    static std::optional<boost::multiprecision::cpp_int> gasLimit(const QVariantMap& checked);
    // A message or typed data may name the account that signs; any other is refused.
    static void account(const QVariant& named, const QString& walletAddress);
    // Typed data (version 3 or 4) whose domain names a chain must name this one.
    static void typedDataChain(const QString& json, qint64 networkId);
    // A chain id as a request writes it: a quantity text or a whole JSON number.
    static std::optional<qint64> chainIdOf(const QVariant& value);
    // A JSON number read as a whole qint64: none when it has a fraction, is
    // not finite or lies outside qint64 (a page or a peer may send 1e30).
    static std::optional<qint64> wholeNumber(double value);
    static bool isAddress(const QVariant& value);
};
