#pragma once
// Why the server ended the session.
#include <QJsonObject>
#include <QString>
#include <optional>

struct PKickoutInfo {
    // 1: logged in on another device; 2: removed by an administrator.
    qint32 code = -1;
    std::optional<QString> reason;

    QJsonObject toJsonObject() const;
    // Nothing (and *error says why) when a field has the wrong kind.
    static std::optional<PKickoutInfo> fromJsonObject(const QJsonObject& object, QString* error = nullptr);
};
