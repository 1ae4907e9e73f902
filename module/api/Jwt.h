#pragma once
// Reading the payload of a JWT-shaped token (header.payload.signature with a
// base64url payload) without verifying it: the module only uses it to know
// when a token it holds runs out. Never logs the token.
#include <QJsonObject>
#include <QString>
#include <optional>

namespace shellapi {

struct Jwt {
    // The payload object, or nothing when the token has not exactly three parts
    // or its middle part is not base64url JSON of an object. `error` says why.
    static std::optional<QJsonObject> payload(const QString& token, QString* error = nullptr);
    // "exp" in whole seconds since 1970 when it is an integer.
    static std::optional<qint64> expirySeconds(const QString& token);
    // A payload field holding a whole number of seconds, within a range that
    // milliseconds arithmetic cannot overflow; nothing for any other value.
    static std::optional<qint64> secondsField(const QJsonObject& payload, const QString& key);
    // "HH:MM:SS" of a time in local time.
    static QString clockText(qint64 msSinceEpoch);
    // "M分S秒" of a span (seconds counted within the minute; a minus sign in front when negative).
    static QString spanText(qint64 ms);
};

} // namespace shellapi
