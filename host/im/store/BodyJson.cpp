#include "im/store/BodyJson.h"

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
    if (v.isDouble()) {
        const qint64 whole = v.toInteger(std::numeric_limits<qint64>::min());
        if (whole != std::numeric_limits<qint64>::min())
            return QString::number(whole);
        return QString::number(v.toDouble(), 'g', 17);
    }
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
    if (v.isDouble()) {
        const qint64 whole = v.toInteger(std::numeric_limits<qint64>::min());
        if (whole != std::numeric_limits<qint64>::min())
            return whole;
        // A fraction is dropped; a number no 64-bit integer can hold counts as absent.
        const double d = v.toDouble();
        return (d > -9.2e18 && d < 9.2e18) ? qint64(d) : fallback;
    }
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? n : fallback;
    }
    return fallback;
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
    QJsonParseError error{};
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
