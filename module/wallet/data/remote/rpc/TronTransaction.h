#pragma once
// Tron transactions the node builds and the wallet signs: the raw data read
// from the node's answer, checked against what the wallet asked for, given
// its fee limit, and signed with secp256k1 over its SHA-256. The raw data is
// kept as its protobuf bytes, which the signing library writes and reads. Any
// thread.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// What the wallet asked the node to build: one contract of this kind, with
// exactly these fields.
struct TronExpectation {
    enum class Kind { Transfer, Trigger };
    Kind kind = Kind::Transfer;
    QByteArray owner; // 21 bytes
    QByteArray to; // transfer: the recipient; trigger: the contract (21 bytes)
    qint64 amount = 0; // transfer: sun; trigger: the call value
    QByteArray callData; // trigger only
};

namespace TronTransaction {

// The raw data of an unsigned transaction answer: its "raw_data_hex" when the
// node sent one (the bytes are what gets signed), else its "raw_data" object
// written as protobuf. Throws WalletCoreError for an answer that has neither
// or cannot be read.
QByteArray rawFromNode(const QJsonObject& transaction);
// Throws WalletCoreError naming the first field that differs, so that a node
// cannot swap the recipient, amount, contract or call of what is signed.
void check(const QByteArray& raw, const TronExpectation& expected);
// Throws WalletCoreError unless every contract of the raw data is owned by
// `owner` (21 bytes): a page's transaction is signed only for its own account.
void checkOwner(const QByteArray& raw, const QByteArray& owner);
// The raw data with the fee limit set, signed by the 32-byte key: the hex of
// the whole transaction, ready for "wallet/broadcasthex".
QString sign(const QByteArray& raw, qint64 feeLimit, const QByteArray& key);

} // namespace TronTransaction
