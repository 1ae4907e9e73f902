#pragma once
// Strict reads of the shop's JSON records, over os/JsonRead: a present value
// of the wrong kind throws ShopJson::TypeError (the caller treats the whole
// record as missing); absent and null give the fallback. Lenient reads (a
// value as its text, digits sent as text) use os/JsonRead directly.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace shop {

class ShopJson {
public:
    struct TypeError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    explicit ShopJson(const QJsonObject& object)
        : object_(object)
    {
    }

    bool present(const char* key) const;
    // A string when present.
    std::optional<QString> text(const char* key) const;
    QString text(const char* key, const QString& fallback) const { return text(key).value_or(fallback); }
    // Any present value as its text (the number 12 gives "12").
    std::optional<QString> idText(const char* key) const;
    // A number when present.
    std::optional<double> real(const char* key) const;
    double real(const char* key, double fallback) const { return real(key).value_or(fallback); }
    // A whole number when present.
    std::optional<qint64> integer(const char* key) const;
    qint64 integer(const char* key, qint64 fallback) const { return integer(key).value_or(fallback); }
    // An array when present.
    std::optional<QJsonArray> list(const char* key) const;

    // An element of a record list: must be an object.
    static QJsonObject object(const QJsonValue& element, const char* what);

private:
    QJsonValue value(const char* key) const;
    QJsonObject object_;
};

} // namespace shop
