#pragma once
// Content of the answer (agree or reject) to a friend request.
#include <QJsonObject>
#include <QString>
#include <optional>

class CMDBody4ProcessFriendRequest {
public:
    QString srcUserUid;
    QString localUserUid;
    QString localUserNickName;

    QJsonObject toJsonObject() const;
    void readFrom(const QJsonObject& object);
    QString toJSON() const;
    static std::optional<CMDBody4ProcessFriendRequest> fromJSON(const QString& json);
};
