#pragma once
// JSON values of the back end's replies kept as texts: the reply records hold
// every value as its text form, whatever JSON type the server sent.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <boost/multiprecision/cpp_int.hpp>
#include <initializer_list>
#include <optional>

namespace JsonText {
// The text form of a value: strings as they are, numbers in decimal (whole
// numbers without a fraction), true/false, objects and lists as compact JSON;
// null and undefined give none.
std::optional<QString> of(const QJsonValue& value);
// The value of the first key present (null counts as present and gives none).
std::optional<QString> firstOf(const QJsonObject& json, std::initializer_list<QString> keys);
// The whole number a text value holds (blanks around it allowed); none for
// anything else.
std::optional<qint64> digitsOf(const QJsonValue& value);
// A node's count or balance as an exact non-negative integer: a JSON number
// held as a whole number (never one a double may have rounded: beyond 2^53
// only what the parser kept as a 64-bit integer), or a text the quantity
// reader takes. None for anything else: negative, fractional, too large,
// another type.
std::optional<boost::multiprecision::cpp_int> quantityOf(const QJsonValue& value);
// The whole part of a JSON number (exact beyond 2^53 where the text had no
// fraction); none for another type, infinity, or a number outside 64 bits,
// which a plain cast would turn into anything.
std::optional<qint64> integerOf(const QJsonValue& value);
void put(QJsonObject& json, const QString& key, const std::optional<QString>& value);
} // namespace JsonText
