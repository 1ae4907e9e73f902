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
    type = readInt32(o, "type", 0);
    uid = readText(o, "uid");
    nickName = readText(o, "nickName");
    desc = readText(o, "desc");
}

QString ContactMeta::toJSON() const
{
    return compact(toJsonObject());
}

std::optional<ContactMeta> ContactMeta::fromJSON(const QString& json)
{
    return bodyjson::parseRecord<ContactMeta>(json);
}
