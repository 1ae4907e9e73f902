#include "im/store/MsgBody4Group.h"

#include "im/store/BodyJson.h"
#include "im/store/ImTypes.h"

QJsonObject MsgBody4Group::toJsonObject() const
{
    QJsonObject o = MsgBody4Guest::toJsonObject();
    bodyjson::putText(o, "parentFp", parentFp);
    bodyjson::putTextList(o, "at", at);
    return o;
}

void MsgBody4Group::readFrom(const QJsonObject& o)
{
    MsgBody4Guest::readFrom(o);
    parentFp = JsonRead::text(o, "parentFp", bodyjson::kTextKinds).value_or(QString());
    at = JsonRead::textList(o.value(QLatin1String("at")), bodyjson::kTextKinds & ~JsonRead::JoinedList)
             .value_or(QStringList());
}

MsgBody4Group MsgBody4Group::constructGroupChatMsgBody(int ty, const QString& srcUserUid, const QString& srcNickName,
    const QString& toGid, const QString& msg, const QString& parentFp, const QStringList& at)
{
    MsgBody4Group body;
    static_cast<MsgBody4Guest&>(body) = constructGuestChatMsgBody(ty, srcUserUid, srcNickName, toGid, msg);
    body.parentFp = parentFp;
    body.at = at;
    body.cy = imtypes::CHAT_TYPE_GROUP;
    return body;
}

MsgBody4Group MsgBody4Group::constructGroupSystenMsgBody(const QString& toGid, const QString& msg)
{
    return constructGroupChatMsgBody(
        imtypes::TM_TYPE_SYSTEM_INFO, QStringLiteral("0"), QStringLiteral(""), toGid, msg, QString(), {});
}

std::optional<MsgBody4Group> MsgBody4Group::fromJSON(const QString& json)
{
    return bodyjson::parseRecord<MsgBody4Group>(json);
}
