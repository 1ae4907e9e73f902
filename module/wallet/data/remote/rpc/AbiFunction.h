#pragma once
// One contract function of an ABI table, with the few static and dynamic
// types the wallet reads and writes: address, bool, uintN and intN (as
// unsigned words), string and bytes. Amounts are exact big integers.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <boost/multiprecision/cpp_int.hpp>

// parseQuantity, the reader of every quantity text, is shared with the screens.
#include "wallet/utils/HexUtils.h"

using BigInt = boost::multiprecision::cpp_int;

class AbiFunction {
public:
    AbiFunction() = default;
    AbiFunction(QString name, QStringList inputTypes, QStringList outputTypes);

    // The functions of a JSON ABI list, by name (the first of a name wins).
    static QHash<QString, AbiFunction> parseTable(const QByteArray& json);

    QString name() const { return name_; }
    QStringList inputTypes() const { return inputs_; }
    QStringList outputTypes() const { return outputs_; }
    // The first four bytes of the Keccak-256 of "name(type,...)".
    QByteArray selector() const;

    // Selector and arguments; arguments are texts: addresses in hex, numbers in
    // decimal or "0x" hex, strings as they are, bytes in "0x" hex.
    QByteArray encodeCall(const QStringList& args) const;
    // Outputs as texts: numbers in decimal, bool "true"/"false", addresses
    // "0x" + 40 lower-case hex, strings as they are, bytes "0x" hex. Throws
    // WalletCoreError when the data is too short or malformed.
    QStringList decodeOutput(const QByteArray& data) const;

    // Word helpers shared with hand-built calls.
    static QByteArray word(const BigInt& value);
    static QByteArray addressWord(const QString& address);
    // A dynamic bytes value: its length word, then the bytes padded to whole words.
    static QByteArray dynamicBytes(const QByteArray& bytes);
    static BigInt readWord(const QByteArray& data, qsizetype offset);
    static QByteArray readBytes(const QByteArray& data, qsizetype offset);

private:
    QString name_;
    QStringList inputs_;
    QStringList outputs_;
};

// "0x" + lower-case hexadecimal without leading zeros ("0x0" for zero); a
// negative value has no such form and is refused (WalletCoreError).
QString toHexQuantity(const BigInt& value);
QString toDecimal(const BigInt& value);
