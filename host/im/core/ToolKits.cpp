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
    auto packet = fromJSONBytesToDictionary(body);
    if (!packet)
        return Log::redact(body);
    const QJsonValue content = packet->value(QStringLiteral("dataContent"));
    if (content.isString()) {
        if (auto inner = fromJSONBytesToDictionary(content.toString().toUtf8())) {
            const QString tokenKey = QStringLiteral("loginToken");
            if (inner->contains(tokenKey)) {
                inner->insert(tokenKey, Log::redact(inner->value(tokenKey).toString()));
                packet->insert(QStringLiteral("dataContent"),
                    QString::fromUtf8(QJsonDocument(*inner).toJson(QJsonDocument::Compact)));
            }
        }
    }
    return QString::fromUtf8(QJsonDocument(*packet).toJson(QJsonDocument::Compact));
}
