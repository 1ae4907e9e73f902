#include "VoiceRoomJson.h"

#include <QJsonDocument>
#include <QVariant>

namespace voiceroom::json {

bool isInteger(const QJsonValue& value)
{
    return value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong;
}

QString text(const QJsonValue& value, const QString& fallback)
{
    return optionalText(value).value_or(fallback);
}

std::optional<QString> optionalText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null:
        return std::nullopt;
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        if (isInteger(value))
            return QString::number(value.toInteger());
        return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return std::nullopt;
}

std::optional<qint64> optionalInteger(const QJsonValue& value)
{
    if (isInteger(value))
        return value.toInteger();
    bool ok = false;
    const qint64 parsed = text(value).trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return parsed;
}

qint64 integer(const QJsonValue& value, qint64 fallback)
{
    return optionalInteger(value).value_or(fallback);
}

std::optional<double> optionalReal(const QJsonValue& value)
{
    if (value.isDouble())
        return value.toDouble();
    bool ok = false;
    const double parsed = text(value).trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return parsed;
}

double real(const QJsonValue& value, double fallback)
{
    return optionalReal(value).value_or(fallback);
}

bool trueOrOne(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool();
    return value.isDouble() && value.toDouble() == 1.0;
}

bool notFalse(const QJsonValue& value)
{
    return !(value.isBool() && !value.toBool());
}

bool objectList(const QJsonValue& value, const QString& key, QList<QJsonObject>* out, QString* error)
{
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isArray()) {
        *error = QStringLiteral("\"%1\" is not a list").arg(key);
        return false;
    }
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isObject()) {
            *error = QStringLiteral("an element of \"%1\" is not an object").arg(key);
            return false;
        }
        out->append(element.toObject());
    }
    return true;
}

QString describe(const QJsonValue& value)
{
    return text(value, QStringLiteral("null"));
}

} // namespace voiceroom::json
