#pragma once
// Notice that a group was renamed.
#include <QJsonObject>
#include <QString>
#include <optional>

class CMDBody4GroupNameChangedNotification {
public:
    QString changedByUid;
    QString nnewGroupName;
    QString notificationContent;
    QString gid;

    QJsonObject toJsonObject() const;
    void readFrom(const QJsonObject& object);
    QString toJSON() const;
    static std::optional<CMDBody4GroupNameChangedNotification> fromJSON(const QString& json);
};
