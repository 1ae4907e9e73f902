#include "Jwt.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QStringList>
#include <cmath>

namespace shellapi {

std::optional<QJsonObject> Jwt::payload(const QString& token, QString* error)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3) {
        if (error)
            *error = QStringLiteral("not a JWT");
        return std::nullopt;
    }
    QByteArray middle = parts.at(1).toLatin1();
    if (middle.size() % 4 == 2)
        middle += "==";
    else if (middle.size() % 4 == 3)
        middle += "=";
    const auto decoded = QByteArray::fromBase64Encoding(
        middle, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        if (error)
            *error = QStringLiteral("payload is not base64url");
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(*decoded, &parseError);
    if (!doc.isObject()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                   : QStringLiteral("payload is not an object");
        return std::nullopt;
    }
    return doc.object();
}

std::optional<qint64> Jwt::expirySeconds(const QString& token)
{
    const auto object = payload(token);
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
    return QStringLiteral("%1%2分%3秒").arg(seconds < 0 ? QStringLiteral("-") : QString()).arg(magnitude / 60).arg(magnitude % 60);
}

} // namespace shellapi
