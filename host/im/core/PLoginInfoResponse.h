#pragma once
// The server's answer to a login.
#include <QJsonObject>
#include <QString>
#include <optional>

struct PLoginInfoResponse {
    // 0: accepted; anything else: refused.
    qint32 code = 0;
    qint64 firstLoginTime = 0;

    QJsonObject toJsonObject() const;
    // Nothing (and *error says why) when a field has the wrong kind.
    static std::optional<PLoginInfoResponse> fromJsonObject(const QJsonObject& object, QString* error = nullptr);
};
