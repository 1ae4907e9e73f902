#pragma once
// JSON written straight into bytes, byte for byte as Qt's JSON document
// writes the same values, for the texts made once per message (packets and
// message bodies), where building a document cost more than the rest.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace JsonText {

// Appends text as a JSON string: quotes, backslashes and control characters
// escaped, the rest as UTF-8. False for a text that is not valid UTF-16 (a
// lone surrogate), which Qt's writer escapes its own way: the caller falls
// back to it (what was appended is then of no use).
bool appendString(QByteArray& out, const QString& text);

// The compact form of an object whose values are texts, booleans, nulls and
// whole numbers below 2^53; none for any other object (the caller falls back
// to the document).
std::optional<QByteArray> compactObject(const QJsonObject& object);

} // namespace JsonText
