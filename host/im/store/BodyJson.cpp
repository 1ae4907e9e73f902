#include "im/store/BodyJson.h"

#include "os/JsonText.h"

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
    // Every message's body is made on the main thread: written directly
    // where it can be, byte for byte as the document would.
    if (const auto bytes = JsonText::compactObject(object))
        return QString::fromUtf8(*bytes);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace bodyjson
