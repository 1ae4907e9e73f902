#pragma once
// What a login packet carries: the IM user, its token and the first login time.
#include <QJsonObject>
#include <QString>
#include <optional>

struct PLoginInfo {
    QString loginUserId;
    // A secret: never logged except through Log::redact.
    QString loginToken;
    std::optional<QString> extra;
    qint64 firstLoginTime = 0;

    QJsonObject toJsonObject() const;
    // Nothing (and *error says why) when a field has the wrong kind.
    static std::optional<PLoginInfo> fromJsonObject(const QJsonObject& object, QString* error = nullptr);
};
