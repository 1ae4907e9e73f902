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
    uid = JsonRead::text(o, "uid", bodyjson::kTextKinds).value_or(QString());
    nickName = JsonRead::text(o, "nickName", bodyjson::kTextKinds).value_or(QString());
    beUid = JsonRead::text(o, "beUid", bodyjson::kTextKinds).value_or(QString());
    beNickName = JsonRead::text(o, "beNickName", bodyjson::kTextKinds).value_or(QString());
    fpForMessage = JsonRead::text(o, "fpForMessage", bodyjson::kTextKinds).value_or(QString());
    originalContent = JsonRead::text(o, "originalContent", bodyjson::kTextKinds).value_or(QString());
}

QString RevokedMeta::toJSON() const
{
    return compact(toJsonObject());
}

std::optional<RevokedMeta> RevokedMeta::fromJSON(const QString& json)
{
    return bodyjson::parseRecord<RevokedMeta>(json);
}
