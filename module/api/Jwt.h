#pragma once
// The module's readings of a JWT-shaped token's payload (decoded by the
// platform's JwtPayload, without verifying it): when a token it holds runs
// out, and the log texts of times. Never logs the token.
#include <QJsonObject>
#include <QString>
#include <optional>

namespace shellapi {

struct Jwt {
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
