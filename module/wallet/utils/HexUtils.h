#pragma once
// Hexadecimal texts, quantities, colours and 64-bit integers as the chain
// services and screens read them. The hexadecimal readers throw WalletCoreError on bad
// input; their callers decide what that means.
#include <QByteArray>
#include <QColor>
#include <QJsonValue>
#include <QString>
#include <boost/multiprecision/cpp_int.hpp>
#include <optional>

// The text without a leading "0x" (only at the start).
QString strip0x(const QString& text);
QByteArray hexToBytes(const QString& text);
boost::multiprecision::cpp_int hexToInt(const QString& text);
// The one reader of amounts, gas figures and other quantities, whether a
// node, a page or a stored row wrote them: decimal digits, or "0x" and hex
// digits ("0x" alone is 0). Nothing else: no sign, blank, other prefix or
// fraction, and a leading 0 is decimal, never octal. Values of 2^256 or more
// are refused. Throws WalletCoreError, so that what a check reads is what the
// signer signs.
boost::multiprecision::cpp_int parseQuantity(const QString& text);
// A node's count or balance as an exact non-negative integer: a JSON number
// held as a whole number (never one a double may have rounded: beyond 2^53
// only what the parser kept as a 64-bit integer), or a text parseQuantity
// takes. None for anything else: negative, fractional, too large, another type.
std::optional<boost::multiprecision::cpp_int> quantityOf(const QJsonValue& value);
// The same, refused with "The node gave ... where a number belongs"
// (WalletCoreError) when it is no such count.
boost::multiprecision::cpp_int nodeQuantity(const QJsonValue& value);
// nodeQuantity within a signed 64-bit integer, refused the same way beyond it.
qint64 nodeInt64(const QJsonValue& value);
// A non-negative JSON integer that 64 bits hold exactly, for nodes that
// write their numbers as JSON numbers only: a text, a fraction or a number
// beyond the range is refused as nodeQuantity refuses.
qint64 nodeCount(const QJsonValue& value);
// Pairs of hex digits read as UTF-8 bytes; a "0x" prefix is not removed.
QString hexToText(const QString& text);
// The value as a signed 64-bit integer. A value outside that range is refused
// (WalletCoreError) rather than clamped, so that no caller ever signs or
// shows an amount other than the one it was given.
qint64 bigIntToInt64(const boost::multiprecision::cpp_int& value);
// The same for the unsigned 64-bit amounts of some chains.
quint64 bigIntToUint64(const boost::multiprecision::cpp_int& value);
// "#RRGGBB" as an opaque colour; opaque black for anything else.
QColor hexToColor(const QString& text);
