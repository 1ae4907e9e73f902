#include "PLoginInfoResponse.h"

#include "JsonFields.h"

QJsonObject PLoginInfoResponse::toJsonObject() const
{
    QJsonObject o;
    o.insert(QStringLiteral("code"), code);
    o.insert(QStringLiteral("firstLoginTime"), firstLoginTime);
    return o;
}

std::optional<PLoginInfoResponse> PLoginInfoResponse::fromJsonObject(const QJsonObject& object, QString* error)
{
    PLoginInfoResponse r;
    JsonFields f(
        object, QStringLiteral("PLoginInfoResponse"), { QStringLiteral("code"), QStringLiteral("firstLoginTime") });
    f.int32(QStringLiteral("code"), r.code);
    f.int64(QStringLiteral("firstLoginTime"), r.firstLoginTime);
    return f.result(r, error);
}
