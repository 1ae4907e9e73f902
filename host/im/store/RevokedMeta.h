#pragma once
// Content of a revoke or delete-for-everyone command, and the stored content
// of a revoked message. fpForMessage is the parent fingerprint in a group.
#include <QJsonObject>
#include <QString>
#include <optional>

class RevokedMeta {
public:
    QString uid;
    QString nickName;
    QString beUid;
    QString beNickName;
    QString fpForMessage;
    QString originalContent; // kept locally only

    static RevokedMeta initWith(const QString& uid, const QString& nickname, const QString& fp);
    QJsonObject toJsonObject() const;
    void readFrom(const QJsonObject& object);
    QString toJSON() const;
    static std::optional<RevokedMeta> fromJSON(const QString& json);
};
