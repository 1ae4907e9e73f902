#include "ShopJson.h"

#include <QJsonDocument>
#include <cmath>

namespace shop {

QJsonValue ShopJson::value(const char* key) const
{
    return object_.value(QLatin1String(key));
}

bool ShopJson::present(const char* key) const
{
    const QJsonValue v = value(key);
    return !v.isUndefined() && !v.isNull();
}

std::optional<QString> ShopJson::text(const char* key) const
{
    if (!present(key))
        return std::nullopt;
    const QJsonValue v = value(key);
    if (!v.isString())
        throw TypeError(std::string("\"") + key + "\" is not a text");
    return v.toString();
}

QString ShopJson::textOf(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        return d == std::floor(d) && std::abs(d) < 9e15 ? QString::number(qint64(d)) : QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    default:
        return QString();
    }
}

std::optional<QString> ShopJson::idText(const char* key) const
{
    if (!present(key))
        return std::nullopt;
    return textOf(value(key));
}

std::optional<double> ShopJson::real(const char* key) const
{
    if (!present(key))
        return std::nullopt;
    const QJsonValue v = value(key);
    if (!v.isDouble())
        throw TypeError(std::string("\"") + key + "\" is not a number");
    return v.toDouble();
}

std::optional<qint64> ShopJson::integer(const char* key) const
{
    if (!present(key))
        return std::nullopt;
    const QJsonValue v = value(key);
    const double d = v.toDouble();
    if (!v.isDouble() || d != std::floor(d) || std::abs(d) > 9e15)
        throw TypeError(std::string("\"") + key + "\" is not an integer");
    return qint64(d);
}

std::optional<QJsonArray> ShopJson::list(const char* key) const
{
    if (!present(key))
        return std::nullopt;
    const QJsonValue v = value(key);
    if (!v.isArray())
        throw TypeError(std::string("\"") + key + "\" is not a list");
    return v.toArray();
}

QJsonObject ShopJson::object(const QJsonValue& element, const char* what)
{
    if (!element.isObject())
        throw TypeError(std::string("an element of ") + what + " is not an object");
    return element.toObject();
}

} // namespace shop
