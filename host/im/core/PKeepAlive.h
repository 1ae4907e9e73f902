#pragma once
// The content of a keep-alive: an empty object.
#include <QJsonObject>
#include <QString>
#include <optional>

struct PKeepAlive {
    QJsonObject toJsonObject() const;
    // Nothing (and *error says why) when a field has the wrong kind.
    static std::optional<PKeepAlive> fromJsonObject(const QJsonObject& object, QString* error = nullptr);
};
