#pragma once
// Field-by-field JSON reading and writing shared by the message bodies, metas
// and command records: a text without a value is left out, numbers are always
// written, unknown keys are ignored on reading and a missing key keeps the
// field's default. 64-bit integers keep their full value.
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace bodyjson {

void putText(QJsonObject& object, const char* key, const QString& value);
void putInt(QJsonObject& object, const char* key, qint64 value);
void putDouble(QJsonObject& object, const char* key, double value);
void putTextList(QJsonObject& object, const char* key, const QStringList& value);

// A text field: strings as they are, an array joined with ",", a number as its
// decimal text; absent or null keep fallback.
QString readText(const QJsonObject& object, const char* key, const QString& fallback = QString());
qint64 readInt(const QJsonObject& object, const char* key, qint64 fallback);
// A 32-bit field: a number beyond its range counts as absent rather than wrapping.
qint32 readInt32(const QJsonObject& object, const char* key, qint32 fallback);
double readDouble(const QJsonObject& object, const char* key, double fallback);
QStringList readTextList(const QJsonObject& object, const char* key);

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
