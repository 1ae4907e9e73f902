#include "ToolKits.h"

#include "CharsetHelper.h"
#include "os/Clock.h"
#include "os/Log.h"

#include <QJsonDocument>
#include <QUuid>

QString ToolKits::generateUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

double ToolKits::getTimeStampWithMillisecond()
{
    return double(Clock::current().nowMs());
}

qint64 ToolKits::getTimeStampWithMillisecond_l()
{
    return Clock::current().nowMs();
}

QString ToolKits::toJSONString(const QByteArray& bytes)
{
    return CharsetHelper::getString(bytes);
}

QByteArray ToolKits::toJSONBytesWithDictionary(const QJsonObject& object)
{
    return CharsetHelper::getJSONBytesWithDictionary(object);
}

std::optional<QJsonObject> ToolKits::fromJSONBytesToDictionary(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QString ToolKits::bodyForLog(const QByteArray& body)
{
    // The content is a chat message, a login token or a user's data: never logged.
    auto packet = fromJSONBytesToDictionary(body);
    if (!packet)
        return Log::redact(body);
    return QStringLiteral("{type=%1, fp=%2, %3}")
        .arg(packet->value(QStringLiteral("type")).toInt())
        .arg(packet->value(QStringLiteral("fp")).toString(), Log::redact(body));
}
