#pragma once
// Reply and data helpers shared by the HttpRestHelper calls.
#include "im/base/ORUToolKits.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace restparsing {

// The caller's text, or the empty text for none (the calls' stated default).
inline QString text(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// The text parsed as JSON (a map or a list); invalid when it is not JSON.
inline QVariant parseJson(const QString& value) { return ORUToolKits::fromJSONBytesToDictionary(value.toUtf8()); }

// The text parsed as a JSON object; invalid when it is not one.
inline QVariant parseObject(const QString& value)
{
    const QVariant v = parseJson(value);
    return v.typeId() == QMetaType::QVariantMap ? v : QVariant();
}

// The elements of a JSON array text that are objects; empty when the text is not an array.
inline QList<QVariantMap> parseMaps(const QString& value)
{
    QList<QVariantMap> out;
    const QVariant v = parseJson(value);
    if (v.typeId() != QMetaType::QVariantList)
        return out;
    for (const QVariant& e : v.toList())
        if (e.typeId() == QMetaType::QVariantMap)
            out.append(e.toMap());
    return out;
}

// "records of T": every object of a JSON array text mapped by field name.
template <MappedRecord T>
QList<std::shared_ptr<T>> parseRecords(const QString& value)
{
    QList<std::shared_ptr<T>> out;
    for (const QVariantMap& m : parseMaps(value))
        if (auto record = ORUToolKits::fromDictionaryToObject<T>(QVariant(m)))
            out.append(record);
    return out;
}

} // namespace restparsing
