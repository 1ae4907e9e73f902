#pragma once
// Content of an add-friend request sent to the server.
#include <QJsonObject>
#include <QString>
#include <optional>

class CMDBody4AddFriendRequest {
public:
    QString localUserUid;
    QString friendUserUid;
    QString desc;

    QJsonObject toJsonObject() const;
    void readFrom(const QJsonObject& object);
    QString toJSON() const;
    static std::optional<CMDBody4AddFriendRequest> fromJSON(const QString& json);
};
