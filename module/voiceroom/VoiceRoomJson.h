#pragma once
// Lenient readings of the meeting server's JSON values, shared by every room
// record: the server mixes numbers and numeric texts, and records must take
// what they can rather than fail on a stray type.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace voiceroom::json {

// Whether the value was written as an integer (7, not 7.0 or "7").
bool isInteger(const QJsonValue& value);
// Absent or null gives the fallback; anything else its text form (7 gives "7").
QString text(const QJsonValue& value, const QString& fallback = {});
// Absent or null gives none; anything else its text form.
std::optional<QString> optionalText(const QJsonValue& value);
// An integer as is; anything else as text parsed as a decimal integer.
std::optional<qint64> optionalInteger(const QJsonValue& value);
qint64 integer(const QJsonValue& value, qint64 fallback);
// A number as a real; anything else as text parsed as a real.
std::optional<double> optionalReal(const QJsonValue& value);
double real(const QJsonValue& value, double fallback);
// True only for the boolean true or the number 1.
bool trueOrOne(const QJsonValue& value);
// False only for the boolean false (absent gives true).
bool notFalse(const QJsonValue& value);
// A list whose elements must all be objects; absent or null is empty. A value
// that is no list, or an element that is no object, fails (the reason names key).
bool objectList(const QJsonValue& value, const QString& key, QList<QJsonObject>* out, QString* error);
// The compact JSON form of a value, for log lines.
QString describe(const QJsonValue& value);

} // namespace voiceroom::json
