#pragma once
// How the bridge API's answers are read: each field under the first of its
// key aliases (from the committed key table) and the lenient value readers
// the bridge needs, since its answers mix camel and snake case, numbers and
// texts.
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace bridgejson {

// The alias keys of a record's field, in the order they are tried.
const QStringList& keysOf(const char* record, const char* field);
// The bridge chain name of a network id ("ETH", "BSC", ...); empty for others.
QString chainNameOf(qint64 networkId);

// The first present key's value; undefined when none is present.
QJsonValue firstValue(const QJsonObject& json, const QStringList& keys);
// A value as text (JsonText::of): texts as they are, numbers in decimal,
// booleans as "true"/"false"; none for null.
std::optional<QString> textOf(const QJsonValue& value);
// The text of the first present key; the default when none gives a text.
QString text(const QJsonObject& json, const QStringList& keys, const QString& fallback = {});
// A JSON integer, a number (truncated) or a text holding an integer.
std::optional<qint64> integerOf(const QJsonValue& value);
// A boolean, a number (true unless 0) or "true"/"1"/"false"/"0" (trimmed, any case).
std::optional<bool> flagOf(const QJsonValue& value);

} // namespace bridgejson
