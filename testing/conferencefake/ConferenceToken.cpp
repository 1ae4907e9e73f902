#include "ConferenceToken.h"

#include <QJsonDocument>
#include <QMessageAuthenticationCode>

namespace fakeconference {

namespace {
constexpr auto kEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray mac(const QByteArray& payload, const QByteArray& secret)
{
    return QMessageAuthenticationCode::hash(payload, secret, QCryptographicHash::Sha256).toBase64(kEncoding);
}
} // namespace

QString signToken(const TokenClaims& claims, const QByteArray& secret)
{
    const QJsonObject object { { QStringLiteral("room"), claims.room }, { QStringLiteral("sub"), claims.userId },
        { QStringLiteral("name"), claims.userName }, { QStringLiteral("email"), claims.email },
        { QStringLiteral("moderator"), claims.moderator } };
    const QByteArray payload = QJsonDocument(object).toJson(QJsonDocument::Compact).toBase64(kEncoding);
    return QString::fromLatin1(payload + '.' + mac(payload, secret));
}

std::optional<TokenClaims> verifyToken(const QString& token, const QByteArray& secret)
{
    const QByteArray raw = token.toLatin1();
    const qsizetype dot = raw.indexOf('.');
    if (dot <= 0 || secret.isEmpty())
        return std::nullopt;
    const QByteArray payload = raw.left(dot);
    const QByteArray expected = mac(payload, secret);
    const QByteArray given = raw.mid(dot + 1);
    if (expected.size() != given.size())
        return std::nullopt;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < expected.size(); ++i)
        diff |= static_cast<unsigned char>(expected[i] ^ given[i]);
    if (diff != 0)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromBase64(payload, kEncoding));
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    TokenClaims claims;
    claims.room = o.value(QLatin1String("room")).toString();
    claims.userId = o.value(QLatin1String("sub")).toString();
    claims.userName = o.value(QLatin1String("name")).toString();
    claims.email = o.value(QLatin1String("email")).toString();
    claims.moderator = o.value(QLatin1String("moderator")).toBool();
    return claims;
}

} // namespace fakeconference
