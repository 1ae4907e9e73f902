#include "ShopJson.h"

#include "wallet/model/JsonText.h"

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
    return JsonText::of(v).value_or(QString());
}

QString ShopJson::textOf(const QJsonObject& object, const char* key)
{
    return textOf(object.value(QLatin1String(key)));
}

std::optional<qint64> ShopJson::wholeOf(const QJsonValue& value)
{
    if (value.isDouble() && value.toDouble() == double(value.toInteger()))
        return value.toInteger();
    return std::nullopt;
}

std::optional<qint64> ShopJson::wholeOrDigitsOf(const QJsonValue& value)
{
    if (const auto n = wholeOf(value))
        return n;
    return JsonText::digitsOf(value);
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
