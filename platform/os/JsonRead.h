#pragma once
// The one set of readers for values and fields of the JSON that servers,
// channels and stored records hand the host and the module. A reader answers
// the value it can read or nothing: a missing key, a null and a value of a kind
// the caller does not take all give nothing, so the caller's own fallback
// applies. Servers are loose about kinds (numbers sent as texts, flags as
// numbers), so each call names what it takes besides the value's own kind.
// Pure functions; any thread.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace JsonRead {

// What a number, integer or flag reader takes besides its own JSON kind.
enum Take : unsigned {
    Strict = 0,
    // A number sent as a text (spaces around allowed): " 12 " for an integer,
    // "1.5" for a real. An integer reader takes digits only, no fraction.
    NumericText = 1u << 0,
    // true and false as 1 and 0.
    BoolAsNumber = 1u << 1,
    // A number with a fraction as its whole part (toward zero).
    WholePart = 1u << 2,
    // The integer a text starts with (spaces, a sign, digits; "12ab" is 12),
    // 0 when it starts with none, clamped to 64 bits.
    LeadingInteger = 1u << 3,
    // For flags: a number is true unless it is 0.
    NumberTruth = 1u << 4,
    // For flags: "true", "1", "false", "0" (spaces around, any case).
    FlagWords = 1u << 5,
    // For flags: a text is true when it starts (after spaces, a sign and
    // zeros) with y, t or a digit 1 to 9, false otherwise.
    LeadingTruth = 1u << 6,
    // For flags: the number 1 is true, any other number false.
    OneIsTrue = 1u << 7,
};

// Which kinds a text reader turns into text.
enum Kinds : unsigned {
    Strings = 1u << 0,
    Numbers = 1u << 1, // as numberText
    Bools = 1u << 2, // "true" and "false"
    BoolDigits = 1u << 3, // "1" and "0"
    Containers = 1u << 4, // objects and arrays as compact JSON
    // An array as its items' texts (by the other kinds taken; "" for an item
    // of no kind taken) joined with ",".
    JoinedList = 1u << 5,
    AnyKind = Strings | Numbers | Bools | Containers,
};

// Neither missing nor null.
bool present(const QJsonValue& value);
bool present(const QJsonObject& object, const QString& key);
// The value of the first key the object has (a null counts); undefined when it has none.
QJsonValue firstOf(const QJsonObject& object, const QStringList& keys);

// The whole part of d when a 64-bit integer holds it; nothing for NaN,
// infinities and numbers beyond the range.
std::optional<qint64> wholePart(double d);
// n when a 32-bit field holds it (never wrapped or clamped).
std::optional<qint32> narrow(qint64 n);

// The text of the first of the keys whose value gives one (a key that is
// missing, null or of a kind not taken is passed over).
std::optional<QString> firstText(const QJsonObject& object, const QStringList& keys, unsigned kinds = AnyKind);

// A JSON number as text: an integer's digits exactly (beyond 2^53 too), any
// other number in the shortest form that reads back as the same double ("0.1",
// not "0.10000000000000001"; "1e+21").
QString numberText(const QJsonValue& number);
QString numberText(double number);

// The text form of a value of the kinds taken; nothing for missing, null and other kinds.
std::optional<QString> text(const QJsonValue& value, unsigned kinds = AnyKind);
// An array whose items are all objects (a missing or null value is an empty
// one); nothing for another kind or an item that is no object.
std::optional<QList<QJsonObject>> objectList(const QJsonValue& value);
// An array's items as texts by the kinds taken ("" for an item of no kind
// taken), or a lone text as a list of one; nothing for anything else.
std::optional<QStringList> textList(const QJsonValue& value, unsigned kinds = Strings | Numbers | Bools);
// A 64-bit integer: a whole JSON number exactly (one the parser kept as an
// integer, or a whole double up to 2^53); nothing for a fraction, a double
// beyond 2^53 (it may be a rounded neighbour of what was written), a number no
// 64-bit integer holds, NaN and infinities, unless `take` says otherwise.
std::optional<qint64> int64(const QJsonValue& value, unsigned take = Strict);
// As int64, and nothing for a value beyond 32 bits (never wrapped).
std::optional<qint32> int32(const QJsonValue& value, unsigned take = Strict);
std::optional<double> real(const QJsonValue& value, unsigned take = Strict);
std::optional<bool> boolean(const QJsonValue& value, unsigned take = Strict);
// A number as the decimal it was written as, for an exact decimal type to
// read: an integer's digits, any other number its shortest round-trip text;
// with NumericText also a text holding a decimal number ("-12.50", as written).
// Never goes through a double's digits beyond what the double held.
std::optional<QString> exactNumber(const QJsonValue& value, unsigned take = Strict);
std::optional<QJsonObject> object(const QJsonValue& value);
std::optional<QJsonArray> array(const QJsonValue& value);

// The same readers for a field of an object.
inline std::optional<QString> text(const QJsonObject& o, const QString& key, unsigned kinds = AnyKind)
{
    return text(o.value(key), kinds);
}
inline std::optional<qint64> int64(const QJsonObject& o, const QString& key, unsigned take = Strict)
{
    return int64(o.value(key), take);
}
inline std::optional<qint32> int32(const QJsonObject& o, const QString& key, unsigned take = Strict)
{
    return int32(o.value(key), take);
}
inline std::optional<double> real(const QJsonObject& o, const QString& key, unsigned take = Strict)
{
    return real(o.value(key), take);
}
inline std::optional<bool> boolean(const QJsonObject& o, const QString& key, unsigned take = Strict)
{
    return boolean(o.value(key), take);
}
inline std::optional<QString> exactNumber(const QJsonObject& o, const QString& key, unsigned take = Strict)
{
    return exactNumber(o.value(key), take);
}
inline std::optional<QJsonObject> object(const QJsonObject& o, const QString& key)
{
    return object(o.value(key));
}
inline std::optional<QJsonArray> array(const QJsonObject& o, const QString& key)
{
    return array(o.value(key));
}

} // namespace JsonRead
