#include "im/store/CMDBody4AddFriendRequest.h"

#include "im/store/BodyJson.h"

using namespace bodyjson;

QJsonObject CMDBody4AddFriendRequest::toJsonObject() const
{
    QJsonObject o;
    putText(o, "localUserUid", localUserUid);
    putText(o, "friendUserUid", friendUserUid);
    putText(o, "desc", desc);
    return o;
}

void CMDBody4AddFriendRequest::readFrom(const QJsonObject& o)
{
    localUserUid = JsonRead::text(o, "localUserUid", bodyjson::kTextKinds).value_or(QString());
    friendUserUid = JsonRead::text(o, "friendUserUid", bodyjson::kTextKinds).value_or(QString());
    desc = JsonRead::text(o, "desc", bodyjson::kTextKinds).value_or(QString());
}

QString CMDBody4AddFriendRequest::toJSON() const
{
    return compact(toJsonObject());
}

std::optional<CMDBody4AddFriendRequest> CMDBody4AddFriendRequest::fromJSON(const QString& json)
{
    return bodyjson::parseRecord<CMDBody4AddFriendRequest>(json);
}
