#pragma once
// The content of a keep-alive response (never read).
#include <QJsonObject>
#include <QString>
#include <optional>

struct PKeepAliveResponse {
    QJsonObject toJsonObject() const;
    // Nothing (and *error says why) when a field has the wrong kind.
    static std::optional<PKeepAliveResponse> fromJsonObject(const QJsonObject& object, QString* error = nullptr);
};
