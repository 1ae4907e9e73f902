#pragma once
// Reply and data helpers shared by the HttpRestHelper calls.
#include "im/base/ORUToolKits.h"
#include "im/rest/HttpService.h"
#include "im/rest/RestOutcome.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace restparsing {

// The caller's text, or the empty text for none (the calls' stated default).
inline QString text(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// The text parsed as JSON (a map or a list); invalid when it is not JSON.
inline QVariant parseJson(const QString& value)
{
    return ORUToolKits::fromJSONBytesToDictionary(value.toUtf8());
}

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

// Whether the text is a JSON array: a list reply that is anything else was
// not understood, which is not the same as a list without entries.
inline bool isJsonArray(const QString& value)
{
    return parseJson(value).typeId() == QMetaType::QVariantList;
}

// "records of T": every object of a JSON array text mapped by field name.
template <MappedRecord T> QList<std::shared_ptr<T>> parseRecords(const QString& value)
{
    QList<std::shared_ptr<T>> out;
    for (const QVariantMap& m : parseMaps(value))
        if (auto record = ORUToolKits::fromDictionaryToObject<T>(QVariant(m)))
            out.append(record);
    return out;
}

// The "records of T" reply: (true, records) when the call succeeded with a
// JSON array, even if no record could be read from it; (false, empty)
// otherwise, a value that is no array included (told as a refusal).
template <MappedRecord T>
HttpService::Complete recordsReply(std::function<void(bool, QList<std::shared_ptr<T>>, RestOutcome)> complete)
{
    return [complete](bool ok, const QString& value, RestOutcome outcome) {
        if (!complete)
            return;
        if (ok && !value.isEmpty() && isJsonArray(value))
            complete(true, parseRecords<T>(value), outcome);
        else
            complete(false, {}, ok && !value.isEmpty() ? RestOutcome::Refused : outcome);
    };
}

// The "value parsed into one T" reply: (true, record or nullptr when the value
// is none or not an object) on success; (false, nullptr) otherwise.
template <MappedRecord T>
HttpService::Complete recordReply(std::function<void(bool, std::shared_ptr<T>, RestOutcome)> complete)
{
    return [complete](bool ok, const QString& value, RestOutcome outcome) {
        if (!complete)
            return;
        if (ok)
            complete(true, ORUToolKits::fromJSON<T>(value), outcome);
        else
            complete(false, nullptr, outcome);
    };
}

} // namespace restparsing
