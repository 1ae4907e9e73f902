#pragma once
// JSON text to and from records, and the set-up of requests that reach the IM
// server's servlets. Stateless; safe from any thread.
//
// Records (see RecordField.h) map to JSON objects whose keys are exactly their
// property names: a missing key leaves a text property null, a null text is left
// out when written, unknown keys are ignored, and a JSON number given to a text
// property is read as its text.
#include "im/base/RecordField.h"

#include <QJsonDocument>
#include <QVariant>
#include <memory>

namespace net {
class Request;
}

class ORUToolKits {
public:
    // Nothing (a null text) for an invalid value; a text as it is; a map or list
    // as compact JSON; bytes as their UTF-8 text.
    static QString toJSON(const QVariant& value);
    template <MappedRecord T> static QString toJSON(const T& record)
    {
        return toJSON(QVariant(toMutableDictionary(record)));
    }
    template <MappedRecord T> static QString toJSON(const std::shared_ptr<T>& record)
    {
        return record ? toJSON(*record) : QString();
    }
    template <MappedRecord T> static QString toJSONForObjectsArray(const QList<std::shared_ptr<T>>& records);

    static QString toJSONString(const QByteArray& bytes);
    static QByteArray toJSONBytesWithDictionary(const QVariantMap& map);
    static QByteArray toJSONBytesWithArray(const QVariantList& list);
    template <MappedRecord T> static QByteArray toJSONBytesWithObjectsArray(const QList<std::shared_ptr<T>>& records);

    template <MappedRecord T> static QVariantMap toMutableDictionary(const T& record);

    // The parsed map or list; an invalid QVariant for empty bytes or a parse error.
    static QVariant fromJSONBytesToDictionary(const QByteArray& bytes);
    // A new record with every property whose name is a key of the map; nullptr
    // when the value is not a map.
    template <MappedRecord T> static std::shared_ptr<T> fromDictionaryToObject(const QVariant& map);
    // nullptr when the text is null or not a JSON object.
    template <MappedRecord T> static std::shared_ptr<T> fromJSON(const QString& text);

    static bool isString(const QVariant& value);
    static bool isHttps(const QString& url);

    // Standard server-trust evaluation: a valid chain that matches the host name
    // (what every request of the network layer gets).
    static void setupHttps(net::Request* request);
    // "Authorization" set to the logged-in IM user's token as it is (no scheme word).
    static void setupAuthorization(net::Request* request);

    // Value conversions of the record mapping (shared by the templates). A number
    // the field cannot hold reads as 0, as an unreadable value does.
    static QString textFromJsonValue(const QVariant& v);
    static int intFromJsonValue(const QVariant& v);
    static qint64 longFromJsonValue(const QVariant& v);
    static double doubleFromJsonValue(const QVariant& v);
    static bool boolFromJsonValue(const QVariant& v);
    static QDateTime dateFromJsonValue(const QVariant& v);
};

template <MappedRecord T> QVariantMap ORUToolKits::toMutableDictionary(const T& record)
{
    QVariantMap map;
    for (const RecordField<T>& f : T::recordFields()) {
        const QString key = QString::fromLatin1(f.key);
        std::visit(
            [&](auto member) {
                const auto& value = record.*member;
                using V = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<V, QString>) {
                    if (!value.isNull())
                        map.insert(key, value);
                } else if constexpr (std::is_same_v<V, QDateTime>) {
                    if (value.isValid())
                        map.insert(key, value.toMSecsSinceEpoch());
                } else if constexpr (std::is_same_v<V, qint64>) {
                    map.insert(key, qlonglong(value));
                } else {
                    map.insert(key, value);
                }
            },
            f.member);
    }
    return map;
}

template <MappedRecord T> std::shared_ptr<T> ORUToolKits::fromDictionaryToObject(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap map = value.toMap();
    auto record = std::make_shared<T>();
    for (const RecordField<T>& f : T::recordFields()) {
        const auto it = map.constFind(QString::fromLatin1(f.key));
        if (it == map.constEnd())
            continue;
        std::visit(
            [&](auto member) {
                auto& target = (*record).*member;
                using V = std::decay_t<decltype(target)>;
                if constexpr (std::is_same_v<V, QString>)
                    target = textFromJsonValue(*it);
                else if constexpr (std::is_same_v<V, int>)
                    target = intFromJsonValue(*it);
                else if constexpr (std::is_same_v<V, qint64>)
                    target = longFromJsonValue(*it);
                else if constexpr (std::is_same_v<V, double>)
                    target = doubleFromJsonValue(*it);
                else if constexpr (std::is_same_v<V, bool>)
                    target = boolFromJsonValue(*it);
                else
                    target = dateFromJsonValue(*it);
            },
            f.member);
    }
    return record;
}

template <MappedRecord T> std::shared_ptr<T> ORUToolKits::fromJSON(const QString& text)
{
    if (text.isNull())
        return nullptr;
    return fromDictionaryToObject<T>(fromJSONBytesToDictionary(text.toUtf8()));
}

template <MappedRecord T> QString ORUToolKits::toJSONForObjectsArray(const QList<std::shared_ptr<T>>& records)
{
    QVariantList maps;
    for (const auto& r : records)
        maps.append(r ? QVariant(toMutableDictionary(*r)) : QVariant());
    return toJSON(QVariant(maps));
}

#include "im/base/ORUCharsetHelper.h"

template <MappedRecord T> QByteArray ORUToolKits::toJSONBytesWithObjectsArray(const QList<std::shared_ptr<T>>& records)
{
    return ORUCharsetHelper::getJSONBytesWithObjectsArray(records);
}
