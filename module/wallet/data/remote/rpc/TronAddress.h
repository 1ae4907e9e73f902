#pragma once
// Tron addresses: 21 bytes, the first 0x41, written either in Base58Check
// ("T...") or as 42 hex digits. Any thread.
#include <QByteArray>
#include <QString>

namespace TronAddress {

// The 21 bytes of a Base58Check or hex address (a "0x" before the hex is
// taken too); throws WalletCoreError "invalid tron address" for anything else.
QByteArray toBytes(const QString& address);
// Whether toBytes takes the text.
bool isValid(const QString& address);
QString toBase58(const QByteArray& bytes21);
// Lower-case hex of the 21 bytes, without "0x".
QString toHex(const QByteArray& bytes21);
// "0x" + the last 20 bytes: the form contract arguments are written in.
QString toAbiHex(const QByteArray& bytes21);

} // namespace TronAddress
