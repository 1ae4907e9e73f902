#pragma once
// Notice to a member that was invited into a group: the group's record plus
// who invited them.
#include "im/base/GroupEntity.h"

#include <QJsonObject>
#include <optional>

class CMDBody4MyselfBeInvitedGroupResponse : public GroupEntity {
public:
    QString inviteBeUid;
    QString initveBeNickName;

    QJsonObject toJsonObject() const;
    void readFrom(const QJsonObject& object);
    QString toJSON() const;
    static std::optional<CMDBody4MyselfBeInvitedGroupResponse> fromJSON(const QString& json);
};
