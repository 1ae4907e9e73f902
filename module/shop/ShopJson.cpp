#include "ShopJson.h"

#include "os/JsonRead.h"

namespace shop {
namespace {

template <typename T> T required(const std::optional<T>& read, const char* key, const char* what)
{
    if (!read)
        throw ShopJson::TypeError(std::string("\"") + key + "\" is not " + what);
    return *read;
}

} // namespace

QJsonValue ShopJson::value(const char* key) const
{
    return object_.value(QLatin1String(key));
}

bool ShopJson::present(const char* key) const
{
    return JsonRead::present(value(key));
}

std::optional<QString> ShopJson::text(const char* key) const
{
    if (!present(key))
        return std::nullopt;
    return required(JsonRead::text(value(key), JsonRead::Strings), key, "a text");
}

std::optional<QString> ShopJson::idText(const char* key) const
{
    return JsonRead::text(value(key));
}

std::optional<double> ShopJson::real(const char* key) const
{
    if (!present(key))
        return std::nullopt;
    return required(JsonRead::real(value(key)), key, "a number");
}

std::optional<qint64> ShopJson::integer(const char* key) const
{
    if (!present(key))
        return std::nullopt;
    return required(JsonRead::int64(value(key)), key, "an integer");
}

std::optional<QJsonArray> ShopJson::list(const char* key) const
{
    if (!present(key))
        return std::nullopt;
    return required(JsonRead::array(value(key)), key, "a list");
}

QJsonObject ShopJson::object(const QJsonValue& element, const char* what)
{
    if (const std::optional<QJsonObject> o = JsonRead::object(element))
        return *o;
    throw TypeError(std::string("an element of ") + what + " is not an object");
}

} // namespace shop
