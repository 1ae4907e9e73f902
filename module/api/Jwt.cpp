#include "Jwt.h"

#include "os/JwtPayload.h"

#include <QDateTime>
#include <cmath>

namespace shellapi {

std::optional<qint64> Jwt::expirySeconds(const QString& token)
{
    const auto object = JwtPayload::decode(token);
    if (!object)
        return std::nullopt;
    return secondsField(*object, QStringLiteral("exp"));
}

std::optional<qint64> Jwt::secondsField(const QJsonObject& payload, const QString& key)
{
    const QJsonValue field = payload.value(key);
    if (!field.isDouble())
        return std::nullopt;
    const double value = field.toDouble();
    if (std::floor(value) != value || std::abs(value) > 9.0e15)
        return std::nullopt;
    return qint64(value);
}

QString Jwt::clockText(qint64 msSinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch).toLocalTime().toString(QStringLiteral("HH:mm:ss"));
}

QString Jwt::spanText(qint64 ms)
{
    const qint64 seconds = ms / 1000;
    const qint64 magnitude = std::abs(seconds);
    // text-check: allow (log text)
    return QStringLiteral("%1%2分%3秒")
        .arg(seconds < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 60)
        .arg(magnitude % 60);
}

} // namespace shellapi
