#pragma once
// UTF-8 and JSON bytes. Stateless; safe from any thread.
#include "im/base/RecordField.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>

class ORUCharsetHelper {
public:
    static QString getString(const QByteArray& bytes);
    static QByteArray getBytesWithString(const QString& text);
    // Compact JSON; a null QByteArray (and a log line) when the value holds
    // something JSON cannot carry.
    static QByteArray getJSONBytesWithDictionary(const QVariantMap& map);
    static QByteArray getJSONBytesWithArray(const QVariantList& list);
    // Each record as its property map, then as getJSONBytesWithArray.
    template <MappedRecord T> static QByteArray getJSONBytesWithObjectsArray(const QList<std::shared_ptr<T>>& records);

    // Compact JSON of a map or list, with the reason in *error when it cannot be made.
    static QByteArray compactJson(const QVariant& value, QString* error);

private:
    static QByteArray objectsArrayBytes(const QVariantList& maps);
};

#include "im/base/ORUToolKits.h"

template <MappedRecord T>
QByteArray ORUCharsetHelper::getJSONBytesWithObjectsArray(const QList<std::shared_ptr<T>>& records)
{
    QVariantList maps;
    for (const auto& r : records)
        maps.append(r ? QVariant(ORUToolKits::toMutableDictionary(*r)) : QVariant());
    return objectsArrayBytes(maps);
}
