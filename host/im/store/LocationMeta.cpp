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
    locationTitle = JsonRead::text(o, "locationTitle", bodyjson::kTextKinds).value_or(QString());
    locationContent = JsonRead::text(o, "locationContent", bodyjson::kTextKinds).value_or(QString());
    longitude = JsonRead::real(o, "longitude", JsonRead::NumericText).value_or(0);
    latitude = JsonRead::real(o, "latitude", JsonRead::NumericText).value_or(0);
    prewviewImgFileName = JsonRead::text(o, "prewviewImgFileName", bodyjson::kTextKinds).value_or(QString());
}

QString LocationMeta::toJSON() const
{
    return compact(toJsonObject());
}

std::optional<LocationMeta> LocationMeta::fromJSON(const QString& json)
{
    return bodyjson::parseRecord<LocationMeta>(json);
}
