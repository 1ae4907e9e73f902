#include "JwtPayload.h"

#include <QJsonDocument>
#include <QStringList>

std::optional<QJsonObject> JwtPayload::decode(const QString& token, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return fail(QStringLiteral("not a JWT"));
    QByteArray middle = parts.at(1).toLatin1();
    if (middle.size() % 4 == 2)
        middle += "==";
    else if (middle.size() % 4 == 3)
        middle += "=";
    const auto decoded = QByteArray::fromBase64Encoding(
        middle, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return fail(QStringLiteral("payload is not base64url"));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(*decoded, &parseError);
    if (!doc.isObject())
        return fail(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                 : QStringLiteral("payload is not an object"));
    return doc.object();
}
