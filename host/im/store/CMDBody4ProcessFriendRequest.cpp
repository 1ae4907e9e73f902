#include "im/store/CMDBody4ProcessFriendRequest.h"

#include "im/store/BodyJson.h"

using namespace bodyjson;

QJsonObject CMDBody4ProcessFriendRequest::toJsonObject() const
{
    QJsonObject o;
    putText(o, "srcUserUid", srcUserUid);
    putText(o, "localUserUid", localUserUid);
    putText(o, "localUserNickName", localUserNickName);
    return o;
}

void CMDBody4ProcessFriendRequest::readFrom(const QJsonObject& o)
{
    srcUserUid = JsonRead::text(o, "srcUserUid", bodyjson::kTextKinds).value_or(QString());
    localUserUid = JsonRead::text(o, "localUserUid", bodyjson::kTextKinds).value_or(QString());
    localUserNickName = JsonRead::text(o, "localUserNickName", bodyjson::kTextKinds).value_or(QString());
}

QString CMDBody4ProcessFriendRequest::toJSON() const
{
    return compact(toJsonObject());
}

std::optional<CMDBody4ProcessFriendRequest> CMDBody4ProcessFriendRequest::fromJSON(const QString& json)
{
    return bodyjson::parseRecord<CMDBody4ProcessFriendRequest>(json);
}
