#include "im/store/CMDBody4MyselfBeInvitedGroupResponse.h"

#include "im/base/ORUToolKits.h"
#include "im/store/BodyJson.h"

QJsonObject CMDBody4MyselfBeInvitedGroupResponse::toJsonObject() const
{
    // The group's own keys follow the group record's mapping.
    QJsonObject o = QJsonObject::fromVariantMap(ORUToolKits::toMutableDictionary<GroupEntity>(*this));
    bodyjson::putText(o, "inviteBeUid", inviteBeUid);
    bodyjson::putText(o, "initveBeNickName", initveBeNickName);
    return o;
}

void CMDBody4MyselfBeInvitedGroupResponse::readFrom(const QJsonObject& o)
{
    if (const auto group = ORUToolKits::fromDictionaryToObject<GroupEntity>(o.toVariantMap()))
        static_cast<GroupEntity&>(*this) = *group;
    inviteBeUid = JsonRead::text(o, "inviteBeUid", bodyjson::kTextKinds).value_or(QString());
    initveBeNickName = JsonRead::text(o, "initveBeNickName", bodyjson::kTextKinds).value_or(QString());
}

QString CMDBody4MyselfBeInvitedGroupResponse::toJSON() const
{
    return bodyjson::compact(toJsonObject());
}

std::optional<CMDBody4MyselfBeInvitedGroupResponse> CMDBody4MyselfBeInvitedGroupResponse::fromJSON(const QString& json)
{
    return bodyjson::parseRecord<CMDBody4MyselfBeInvitedGroupResponse>(json);
}
