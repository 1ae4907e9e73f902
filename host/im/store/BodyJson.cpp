#include "im/store/BodyJson.h"

#include "im/base/JsonNumber.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace bodyjson {

void putText(QJsonObject& object, const char* key, const QString& value)
{
    if (!value.isNull())
        object.insert(QLatin1String(key), value);
}

void putInt(QJsonObject& object, const char* key, qint64 value)
{
    object.insert(QLatin1String(key), QJsonValue(value));
}

void putDouble(QJsonObject& object, const char* key, double value)
{
    object.insert(QLatin1String(key), value);
}

void putTextList(QJsonObject& object, const char* key, const QStringList& value)
{
    if (!value.isEmpty())
        object.insert(QLatin1String(key), QJsonArray::fromStringList(value));
}

static QString scalarText(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return JsonNumber::text(v);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return QString();
}

QString readText(const QJsonObject& object, const char* key, const QString& fallback)
{
    const QJsonValue v = object.value(QLatin1String(key));
    if (v.isArray()) {
        QStringList parts;
        for (const QJsonValue& item : v.toArray())
            parts << scalarText(item);
        return parts.join(QLatin1Char(','));
    }
    if (v.isString() || v.isDouble() || v.isBool())
        return scalarText(v);
    return fallback;
}

qint64 readInt(const QJsonObject& object, const char* key, qint64 fallback)
{
    const QJsonValue v = object.value(QLatin1String(key));
    // A fraction is dropped; a number no 64-bit integer can hold counts as absent.
    if (v.isDouble())
        return JsonNumber::int64Of(v).value_or(fallback);
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? n : fallback;
    }
    return fallback;
}

qint32 readInt32(const QJsonObject& object, const char* key, qint32 fallback)
{
    return JsonNumber::int32Of(readInt(object, key, fallback)).value_or(fallback);
}

double readDouble(const QJsonObject& object, const char* key, double fallback)
{
    const QJsonValue v = object.value(QLatin1String(key));
    if (v.isDouble())
        return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? d : fallback;
    }
    return fallback;
}

QStringList readTextList(const QJsonObject& object, const char* key)
{
    QStringList out;
    const QJsonValue v = object.value(QLatin1String(key));
    if (v.isArray()) {
        for (const QJsonValue& item : v.toArray())
            out << scalarText(item);
    } else if (v.isString()) {
        out << v.toString();
    }
    return out;
}

std::optional<QJsonObject> parseObject(const QString& text)
{
    if (text.isNull())
        return std::nullopt;
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace bodyjson
