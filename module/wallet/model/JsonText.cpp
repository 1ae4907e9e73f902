#include "wallet/model/JsonText.h"

#include "wallet/core/WalletCoreError.h"
#include "wallet/utils/HexUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>
#include <cmath>

namespace JsonText {

std::optional<QString> of(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        // Whole numbers within 64 bits are kept exactly (amounts beyond 2^53 included).
        const QVariant exact = value.toVariant();
        if (exact.typeId() == QMetaType::LongLong)
            return QString::number(exact.toLongLong());
        const double d = value.toDouble();
        if (std::trunc(d) == d && std::fabs(d) < 9.007199254740992e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    default:
        return std::nullopt;
    }
}

std::optional<QString> firstOf(const QJsonObject& json, std::initializer_list<QString> keys)
{
    for (const QString& key : keys)
        if (json.contains(key))
            return of(json.value(key));
    return std::nullopt;
}

std::optional<qint64> digitsOf(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    const qint64 n = value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<boost::multiprecision::cpp_int> quantityOf(const QJsonValue& value)
{
    if (value.isString()) {
        try {
            return parseQuantity(value.toString());
        } catch (const WalletCoreError&) {
            return std::nullopt;
        }
    }
    if (!value.isDouble())
        return std::nullopt;
    const QVariant exact = value.toVariant();
    if (exact.typeId() == QMetaType::LongLong)
        return exact.toLongLong() < 0 ? std::nullopt
                                      : std::optional<boost::multiprecision::cpp_int>(exact.toLongLong());
    const double d = value.toDouble();
    if (!(d >= 0 && d <= 9.007199254740992e15) || std::trunc(d) != d)
        return std::nullopt;
    return boost::multiprecision::cpp_int(qint64(d));
}

std::optional<qint64> integerOf(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const QVariant exact = value.toVariant();
    if (exact.typeId() == QMetaType::LongLong)
        return exact.toLongLong();
    const double whole = std::trunc(value.toDouble());
    // -2^63 is the lowest qint64 and 2^63 the first double past the highest; NaN fails both.
    if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0))
        return std::nullopt;
    return qint64(whole);
}

void put(QJsonObject& json, const QString& key, const std::optional<QString>& value)
{
    json.insert(key, value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null));
}

} // namespace JsonText
