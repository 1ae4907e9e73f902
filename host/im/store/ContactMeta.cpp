#include "im/store/ContactMeta.h"

#include "im/store/BodyJson.h"

using namespace bodyjson;

ContactMeta ContactMeta::initWith(int type, const QString& uid, const QString& nickname, const QString& desc)
{
    ContactMeta meta;
    meta.type = type;
    meta.uid = uid;
    meta.nickName = nickname;
    meta.desc = desc;
    return meta;
}

QJsonObject ContactMeta::toJsonObject() const
{
    QJsonObject o;
    putInt(o, "type", type);
    putText(o, "uid", uid);
    putText(o, "nickName", nickName);
    putText(o, "desc", desc);
    return o;
}

void ContactMeta::readFrom(const QJsonObject& o)
{
    type = JsonRead::int32(o, "type", bodyjson::kNumberTakes).value_or(0);
    uid = JsonRead::text(o, "uid", bodyjson::kTextKinds).value_or(QString());
    nickName = JsonRead::text(o, "nickName", bodyjson::kTextKinds).value_or(QString());
    desc = JsonRead::text(o, "desc", bodyjson::kTextKinds).value_or(QString());
}

QString ContactMeta::toJSON() const
{
    return compact(toJsonObject());
}

std::optional<ContactMeta> ContactMeta::fromJSON(const QString& json)
{
    return bodyjson::parseRecord<ContactMeta>(json);
}
