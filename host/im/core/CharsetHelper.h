#pragma once
// Text and JSON byte conversions of the wire format (UTF-8 throughout).
#include <QByteArray>
#include <QJsonObject>
#include <QString>

class CharsetHelper {
public:
    static QString getString(const QByteArray& bytes);
    static QByteArray getBytesWithString(const QString& text);
    // The object in the indented layout; empty when it cannot be written.
    static QByteArray getJSONBytesWithDictionary(const QJsonObject& object);
};
