#pragma once
// Reading the payload of a JWT-shaped token (header.payload.signature with a
// base64url payload) without verifying it: the host and the module only use it
// to know when a token they hold runs out. Never logs the token. Any thread.
#include <QJsonObject>
#include <QString>
#include <optional>

class JwtPayload {
public:
    // The payload object, or nothing when the token has not exactly three parts
    // or its middle part is not base64url (padded or not) JSON of an object.
    // `error` says why, in English, without any of the token.
    static std::optional<QJsonObject> decode(const QString& token, QString* error = nullptr);
};
