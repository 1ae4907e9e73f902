#include "im/store/RevokedMeta.h"

#include "im/store/BodyJson.h"

using namespace bodyjson;

RevokedMeta RevokedMeta::initWith(const QString& uid, const QString& nickname, const QString& fp)
{
    RevokedMeta meta;
    meta.uid = uid;
    meta.nickName = nickname;
    meta.fpForMessage = fp;
    return meta;
}

QJsonObject RevokedMeta::toJsonObject() const
{
    QJsonObject o;
    putText(o, "uid", uid);
    putText(o, "nickName", nickName);
    putText(o, "beUid", beUid);
    putText(o, "beNickName", beNickName);
    putText(o, "fpForMessage", fpForMessage);
    putText(o, "originalContent", originalContent);
    return o;
}

void RevokedMeta::readFrom(const QJsonObject& o)
{
    uid = readText(o, "uid");
    nickName = readText(o, "nickName");
    beUid = readText(o, "beUid");
    beNickName = readText(o, "beNickName");
    fpForMessage = readText(o, "fpForMessage");
    originalContent = readText(o, "originalContent");
}

QString RevokedMeta::toJSON() const
{
    return compact(toJsonObject());
}

std::optional<RevokedMeta> RevokedMeta::fromJSON(const QString& json)
{
    return bodyjson::parseRecord<RevokedMeta>(json);
}
