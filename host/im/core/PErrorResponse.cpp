#include "PErrorResponse.h"

#include "JsonFields.h"

QJsonObject PErrorResponse::toJsonObject() const
{
    QJsonObject o;
    o.insert(QStringLiteral("errorCode"), errorCode);
    if (errorMsg)
        o.insert(QStringLiteral("errorMsg"), *errorMsg);
    return o;
}

std::optional<PErrorResponse> PErrorResponse::fromJsonObject(const QJsonObject& object, QString* error)
{
    PErrorResponse r;
    JsonFields f(object, QStringLiteral("PErrorResponse"), { QStringLiteral("errorCode"), QStringLiteral("errorMsg") });
    f.int32(QStringLiteral("errorCode"), r.errorCode);
    f.text(QStringLiteral("errorMsg"), r.errorMsg);
    return f.result(r, error);
}
