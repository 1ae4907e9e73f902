#pragma once
// How the host's meeting records read the meeting server's loosely typed
// values: texts that may come as numbers, integers that may come as numeric
// texts, and flags that may come as numbers, booleans or texts.
#include <QJsonValue>
#include <QString>
#include <optional>

namespace MeetingJson {
// A text, or a number as its decimal text; none for null, a missing key and
// any other kind.
std::optional<QString> textOf(const QJsonValue& v);
// The integer a value holds: a JSON number (whole part), a boolean as 0 or 1,
// or the integer at the start of a text; none for null, a missing key and
// values that hold none.
std::optional<qint64> integerOf(const QJsonValue& v);
// The integer at the start of a text (spaces, then an optional sign, then
// digits); 0 when the text starts with none, clamped to 64 bits.
qint64 leadingInteger(const QString& text);
// A value's truth: booleans as they are, numbers when not 0, texts that start
// (after spaces, a sign and zeros) with y, t or a digit 1 to 9.
bool truthOf(const QJsonValue& v);
}
