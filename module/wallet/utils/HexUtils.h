#pragma once
// Hexadecimal texts, colours and 64-bit integers as the chain services and
// screens read them. The hexadecimal readers throw WalletCoreError on bad
// input; their callers decide what that means.
#include <QByteArray>
#include <QColor>
#include <QString>
#include <boost/multiprecision/cpp_int.hpp>

// The text without a leading "0x" (only at the start).
QString strip0x(const QString& text);
QByteArray hexToBytes(const QString& text);
boost::multiprecision::cpp_int hexToInt(const QString& text);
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
