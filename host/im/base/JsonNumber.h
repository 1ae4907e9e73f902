#pragma once
// Numbers from the servers' JSON, read into the fields that hold them. JSON
// numbers are doubles on the wire: a value no field can hold (1e30 for a
// 64-bit id, 4294967301 for a 32-bit kind) is refused rather than wrapped or
// cut, so that callers fall back to the field's default.
#include <QJsonValue>
#include <QString>
#include <optional>

class JsonNumber {
public:
    // The whole part of d when a 64-bit integer holds it; nothing for NaN,
    // infinities and numbers beyond the range.
    static std::optional<qint64> wholeOf(double d);
    // The whole value of a JSON number (exact beyond 2^53), the whole part of
    // a fraction; nothing when it is not a number or no 64-bit integer holds it.
    static std::optional<qint64> int64Of(const QJsonValue& v);
    // n when a 32-bit field holds it.
    static std::optional<qint32> int32Of(qint64 n);
    // A number as text: a whole number as its digits, any other in the shortest
    // form that reads back as the same double ("0.1", not "0.10000000000000001").
    static QString text(double d);
    static QString text(const QJsonValue& v);
};
