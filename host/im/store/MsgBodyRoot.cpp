#include "im/store/MsgBodyRoot.h"

#include "im/store/BodyJson.h"

QJsonObject MsgBodyRoot::toJsonObject() const
{
    using namespace bodyjson;
    QJsonObject o;
    putText(o, "f", f);
    putText(o, "t", t);
    putText(o, "m", m);
    putInt(o, "cy", cy);
    putInt(o, "ty", ty);
    writeQuoteFields(o);
    return o;
}

void MsgBodyRoot::readFrom(const QJsonObject& o)
{
    using namespace bodyjson;
    f = JsonRead::text(o, "f", bodyjson::kTextKinds).value_or(QString());
    t = JsonRead::text(o, "t", bodyjson::kTextKinds).value_or(QString());
    m = JsonRead::text(o, "m", bodyjson::kTextKinds).value_or(QString());
    cy = JsonRead::int32(o, "cy", bodyjson::kNumberTakes).value_or(0);
    ty = JsonRead::int32(o, "ty", bodyjson::kNumberTakes).value_or(0);
    readQuoteFields(o);
}

QString MsgBodyRoot::toJSON() const
{
    return bodyjson::compact(toJsonObject());
}

std::optional<MsgBodyRoot> MsgBodyRoot::parseFromSender(const QString& json)
{
    return bodyjson::parseRecord<MsgBodyRoot>(json);
}
