#include "im/store/VoipRecordMeta.h"

#include "im/store/BodyJson.h"

using namespace bodyjson;

VoipRecordMeta VoipRecordMeta::initWith(int voipType, int recordType, int duration)
{
    VoipRecordMeta meta;
    meta.voipType = voipType;
    meta.recordType = recordType;
    meta.duration = duration;
    return meta;
}

QJsonObject VoipRecordMeta::toJsonObject() const
{
    QJsonObject o;
    putInt(o, "voipType", voipType);
    putInt(o, "recordType", recordType);
    putInt(o, "duration", duration);
    return o;
}

void VoipRecordMeta::readFrom(const QJsonObject& o)
{
    voipType = JsonRead::int32(o, "voipType", bodyjson::kNumberTakes).value_or(1);
    recordType = JsonRead::int32(o, "recordType", bodyjson::kNumberTakes).value_or(3);
    duration = JsonRead::int32(o, "duration", bodyjson::kNumberTakes).value_or(0);
}

QString VoipRecordMeta::toJSON() const
{
    return compact(toJsonObject());
}

std::optional<VoipRecordMeta> VoipRecordMeta::fromJSON(const QString& json)
{
    return bodyjson::parseRecord<VoipRecordMeta>(json);
}
