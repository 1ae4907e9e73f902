#include "im/store/LocationMeta.h"

#include "im/store/BodyJson.h"

using namespace bodyjson;

QJsonObject LocationMeta::toJsonObject() const
{
    QJsonObject o;
    putText(o, "locationTitle", locationTitle);
    putText(o, "locationContent", locationContent);
    putDouble(o, "longitude", longitude);
    putDouble(o, "latitude", latitude);
    putText(o, "prewviewImgFileName", prewviewImgFileName);
    return o;
}

void LocationMeta::readFrom(const QJsonObject& o)
{
    locationTitle = readText(o, "locationTitle");
    locationContent = readText(o, "locationContent");
    longitude = readDouble(o, "longitude", 0);
    latitude = readDouble(o, "latitude", 0);
    prewviewImgFileName = readText(o, "prewviewImgFileName");
}

QString LocationMeta::toJSON() const
{
    return compact(toJsonObject());
}

std::optional<LocationMeta> LocationMeta::fromJSON(const QString& json)
{
    return bodyjson::parseRecord<LocationMeta>(json);
}
