#pragma once
// Field-by-field JSON writing shared by the message bodies, metas and command
// records, and how they read (through os/JsonRead): a text without a value is
// left out, numbers are always written, unknown keys are ignored on reading and
// a missing key keeps the field's default. 64-bit integers keep their full value.
#include "os/JsonRead.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace bodyjson {

void putText(QJsonObject& object, const char* key, const QString& value);
void putInt(QJsonObject& object, const char* key, qint64 value);
void putDouble(QJsonObject& object, const char* key, double value);
void putTextList(QJsonObject& object, const char* key, const QStringList& value);

// How the readers of os/JsonRead take a body's fields: a text field takes
// strings as they are, numbers as their decimal text, booleans as "1" and "0"
// and an array as its items joined with ","; an integer field takes a number's
// whole part, a boolean as 1 or 0 and digits sent as a text (a number beyond
// the field's range counts as absent rather than wrapping).
constexpr unsigned kTextKinds = JsonRead::Strings | JsonRead::Numbers | JsonRead::BoolDigits | JsonRead::JoinedList;
constexpr unsigned kNumberTakes = JsonRead::WholePart | JsonRead::BoolAsNumber | JsonRead::NumericText;

// The object a text holds, or none when the text is missing or not a JSON object.
std::optional<QJsonObject> parseObject(const QString& text);
QString compact(const QJsonObject& object);

// The record a text holds, read field by field with Record::readFrom; none
// when the text is not a JSON object.
template <typename Record> std::optional<Record> parseRecord(const QString& text)
{
    const auto object = parseObject(text);
    if (!object)
        return std::nullopt;
    Record record;
    record.readFrom(*object);
    return record;
}

} // namespace bodyjson
