#include "PKickoutInfo.h"

#include "JsonFields.h"

QJsonObject PKickoutInfo::toJsonObject() const
{
    QJsonObject o;
    o.insert(QStringLiteral("code"), code);
    if (reason)
        o.insert(QStringLiteral("reason"), *reason);
    return o;
}

std::optional<PKickoutInfo> PKickoutInfo::fromJsonObject(const QJsonObject& object, QString* error)
{
    PKickoutInfo r;
    JsonFields f(object, QStringLiteral("PKickoutInfo"), { QStringLiteral("code"), QStringLiteral("reason") });
    f.int32(QStringLiteral("code"), r.code);
    f.text(QStringLiteral("reason"), r.reason);
    return f.result(r, error);
}
