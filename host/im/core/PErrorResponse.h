#pragma once
// An error the server reports.
#include <QJsonObject>
#include <QString>
#include <optional>

struct PErrorResponse {
    // 301: not logged in.
    qint32 errorCode = -1;
    std::optional<QString> errorMsg;

    QJsonObject toJsonObject() const;
    // Nothing (and *error says why) when a field has the wrong kind.
    static std::optional<PErrorResponse> fromJsonObject(const QJsonObject& object, QString* error = nullptr);
};
