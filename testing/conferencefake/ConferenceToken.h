#pragma once
// Conference join tokens as the loopback servers make and check them: the
// claims as base64url JSON, a dot, and their HMAC-SHA256 under a secret both
// servers share ("conference.tokenSecret" for the executables).
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace fakeconference {

// What both loopback servers use unless told otherwise (never a product secret).
inline constexpr const char* kLoopbackTokenSecret = "loopback-conference-secret";

struct TokenClaims {
    QString room;
    QString userId;
    QString userName;
    QString email;
    bool moderator = false;
};

QString signToken(const TokenClaims& claims, const QByteArray& secret);
// The claims when the signature holds; none otherwise.
std::optional<TokenClaims> verifyToken(const QString& token, const QByteArray& secret);

} // namespace fakeconference
