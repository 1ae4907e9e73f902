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
    f = readText(o, "f");
    t = readText(o, "t");
    m = readText(o, "m");
    cy = readInt32(o, "cy", 0);
    ty = readInt32(o, "ty", 0);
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
